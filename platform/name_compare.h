// How the host's file system compares file names: a key per name, equal for two names that the
// file system takes for one. POSIX compares the bytes; Windows ignores case.
#pragma once

#include <string>
#include <string_view>

namespace tokivo {

// The name's comparison key on this host (not a name: only for comparing).
std::string NameCompareKey(std::string_view name);

}  // namespace tokivo
