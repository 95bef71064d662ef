// The worker threads Linux has started for this process's io_uring rings: a request the kernel
// cannot carry out in the call that hands it over goes to one of them.
#pragma once

namespace tokivo::test_support {

// How many there are now (their names begin "iou-wrk-").
int KernelWorkerThreads();

}  // namespace tokivo::test_support
