// Command-line PATH arguments made into paths as a drop would give them.
#include "cli/drop_paths.h"

#include <filesystem>

namespace tokivo {

std::string DroppedPathFrom(const std::string& path, const std::string& currentFolder) {
  if (path.empty()) {
    return path;
  }
  std::filesystem::path full(path);
  if (full.is_relative()) {
    full = std::filesystem::path(currentFolder) / full;
  }
  return full.lexically_normal().string();
}

}  // namespace tokivo
