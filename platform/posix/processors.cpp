// The processors a POSIX process may run on.
#include "platform/processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace tokivo {

unsigned ProcessorsToRunOn() {
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return std::max(1, CPU_COUNT(&allowed));
  }
#endif
  // Not told (more processors than the set holds, or no such call): all of the machine's.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace tokivo
