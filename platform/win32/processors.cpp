// The processors a Windows process may run on.
#include "platform/processors.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

namespace tokivo {

unsigned ProcessorsToRunOn() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  }
  // Not told (a process on several processor groups has no mask): all of the machine's.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace tokivo
