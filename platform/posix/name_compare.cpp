// Names compare as bytes on POSIX file systems.
#include "platform/name_compare.h"

namespace tokivo {

std::string NameCompareKey(std::string_view name) { return std::string(name); }

}  // namespace tokivo
