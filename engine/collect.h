// The collection walk: turns one dropped path into entries of the batch's list.
#pragma once

#include <string>
#include <string_view>

#include "engine/batch_progress.h"
#include "engine/file_system.h"
#include "engine/rename_list.h"

namespace tokivo {

// Folder levels walked below a dropped path: a call with this depth or more does nothing.
inline constexpr int kDepthLimit = 5;

// The .jpg test on the extension of the name's last component: at least four bytes, the second to
// fourth being j/J, p/P, g/G (later bytes are not looked at).
bool IsJpgName(std::string_view path);

// Adds the path itself when it is a .jpg file, or every .jpg file in the folder it names and in
// its sub-folders, depth first, in the listing's order, down to the depth limit. Names beginning
// with a full stop inside a walked folder are skipped; a folder that is already being walked
// higher up on the same branch (a link cycle) is not entered again. A .jpg path too long for an
// entry is refused by AppendPath (errorFlag). The walk ends early once a stop is requested.
void CollectPath(const std::string& path, int depth, RenameBatch& batch, FileSystem& files,
                 BatchProgress& progress);

// Where a walk puts the .jpg paths it finds.
class CollectedPaths {
 public:
  virtual ~CollectedPaths() = default;
  // The next path found, in walk order.
  virtual void Add(std::string path) = 0;
  // The walk is about to list a folder, which may take a while (a share, a slow card).
  virtual void BeforeListing() {}
};

// The same walk, each path found given to `into` rather than added to a list.
void CollectPath(const std::string& path, int depth, FileSystem& files, BatchProgress& progress,
                 CollectedPaths& into);

}  // namespace tokivo
