// One drop as the batch takes it.
#include "engine/drop.h"

#include <utility>

#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

// Length of the root at the start of the path ("/", "\", "C:\"), which keeps its separator.
std::size_t RootLength(const std::string& path) {
  if (kHasDriveLetters && path.size() >= 3 && path[1] == ':') {
    return 3;
  }
  return 1;
}

}  // namespace

Drop MakeDrop(std::vector<std::string> paths, std::function<void()> release) {
  for (std::string& path : paths) {
    const std::size_t root = RootLength(path);
    while (path.size() > root && EndsWithSeparator(path)) {
      path.pop_back();
    }
  }
  return Drop{std::move(paths), std::move(release)};
}

}  // namespace tokivo
