// The local clock through the C runtime's 64-bit conversion.
#include "platform/local_time.h"

#include <time.h>

namespace tokivo {

std::tm LocalTimeNow() {
  const __time64_t now = _time64(nullptr);
  // The runtime's own buffer, one per thread: copied out at once.
  const std::tm* broken = _localtime64(&now);
  return broken == nullptr ? std::tm{} : *broken;
}

}  // namespace tokivo
