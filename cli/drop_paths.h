// Command-line PATH arguments made into paths as a drop gives them: resolved by the file system
// as the kernel does, or told why they cannot be.
#pragma once

#include <string>

namespace tokivo {

struct DroppedPath {
  std::string path;   // absolute, the folders on the way resolved; empty on failure
  std::string error;  // what to tell the user when the path cannot be taken, in both languages
};

// ".." after a link goes to the link target's parent, as in a shell's `cd -P`; a PATH that does
// not exist, or a file named with a trailing separator, cannot be taken. A link given as the
// last name stays that link.
DroppedPath DroppedPathFrom(const std::string& argument);

}  // namespace tokivo
