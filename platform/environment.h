// The process environment, read at start-up to find a user's own folders.
#pragma once

#include <optional>
#include <string>

namespace tokivo {

// The value of an environment variable, in the host's code page as every path is; nothing when
// it is not set.
std::optional<std::string> EnvironmentVariable(const char* name);

}  // namespace tokivo
