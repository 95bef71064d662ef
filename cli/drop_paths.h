// Command-line PATH arguments made into paths as a drop would give them.
#pragma once

#include <string>

namespace tokivo {

// Makes `path` absolute against `currentFolder` and removes "." and ".." components and doubled
// separators lexically (symbolic links are not resolved); the drop made of it drops a trailing
// separator. An empty path stays empty: a dropped path that could not be read.
std::string DroppedPathFrom(const std::string& path, const std::string& currentFolder);

}  // namespace tokivo
