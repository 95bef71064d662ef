// The process environment through the C library, the same on every host.
#include "platform/environment.h"

#include <cstdlib>

namespace tokivo {

std::optional<std::string> EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

}  // namespace tokivo
