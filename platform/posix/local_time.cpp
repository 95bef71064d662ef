// The local clock through the C library's reentrant conversion.
#include "platform/local_time.h"

namespace tokivo {

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm broken{};
  if (localtime_r(&now, &broken) == nullptr) return std::tm{};
  return broken;
}

}  // namespace tokivo
