// How many processors the program may run on.
#pragma once

namespace tokivo {

// The processors that this process may run on: those its affinity allows (a `taskset`, a
// container's or a job's limit), not all the machine has; at least 1.
unsigned ProcessorsToRunOn();

}  // namespace tokivo
