// One drop as the batch takes it: the dropped paths, and the release of the drop. Every front-end
// makes its drop here, so a path reaches the batch by one road.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tokivo {

// The paths in the drop's order (an empty path is one that could not be read) and the release
// of the drop, called once when the batch is done with it.
struct Drop {
  std::vector<std::string> paths;
  std::function<void()> release;
};

// A drop of these paths, bytes as the front-end has them: trailing separators are dropped, as the
// shell gives folders, but a root stays a root.
Drop MakeDrop(std::vector<std::string> paths, std::function<void()> release = {});

}  // namespace tokivo
