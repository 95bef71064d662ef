// The local clock through the C library's reentrant conversion.
#include "platform/local_time.h"

#include <ctime>

namespace tokivo {

LocalTime LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm broken{};
  if (localtime_r(&now, &broken) == nullptr) return {};
  return LocalTime{broken.tm_year + 1900, broken.tm_mon + 1, broken.tm_mday,
                   broken.tm_hour,        broken.tm_min,     broken.tm_sec};
}

}  // namespace tokivo
