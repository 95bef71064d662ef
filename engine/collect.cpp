// The collection walk: dropped files and folders become entries of the batch's list.
#include "engine/collect.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

bool IsJpgLetters(std::string_view extension) {
  auto is = [](char byte, char lower) { return byte == lower || byte == lower - ('a' - 'A'); };
  return extension.size() >= 4 && is(extension[1], 'j') && is(extension[2], 'p') &&
         is(extension[3], 'g');
}

// A name as a folder's listing gives it, which holds no separator.
bool IsJpgFileName(std::string_view name) { return IsJpgLetters(SplitPath(name).extension); }

// parent + separator + name, composed in one string.
std::string ChildPath(const std::string& parent, std::string_view name) {
  std::string child;
  child.reserve(parent.size() + 1 + name.size());
  child += parent;
  child += kPathSeparator;
  child += name;
  return child;
}

// Adds each path to the batch's list at once.
class IntoList : public CollectedPaths {
 public:
  IntoList(RenameBatch& batch, BatchProgress& progress) : batch_(batch), progress_(progress) {}
  void Add(std::string path) override {
    AppendPath(batch_, path);
    progress_.Progress(BatchStage::kCollect, batch_.entryCount, 0);
  }

 private:
  RenameBatch& batch_;
  BatchProgress& progress_;
};

// One walk from a dropped path. `branch` holds the folders being walked above the current one, so
// that a folder reached again through a link below itself is not entered: a cycle of links ends
// at once. A folder reached twice on different branches is walked twice, as the walk keeps no
// other record.
class Walk {
 public:
  Walk(FileSystem& files, BatchProgress& progress, CollectedPaths& into)
      : files_(files), progress_(progress), into_(into) {}

  // `listedAsFolder`: the parent's listing already said that the path is a folder (links followed,
  // as the folder test follows them), so it is not asked again.
  void Path(const std::string& path, int depth, bool listedAsFolder = false) {
    if (depth >= kDepthLimit || progress_.StopRequested()) {
      return;
    }
    if (!listedAsFolder && !files_.IsFolderOrUnreadable(path)) {
      if (IsJpgName(path)) {
        into_.Add(path);  // a dropped file: no leading full stop test
      }
      return;
    }
    // A folder, or a path that cannot be read: its listing then does not start and adds nothing.
    const std::optional<FileIdentity> folder = files_.IdentityOf(path);
    if (folder && std::find(branch_.begin(), branch_.end(), *folder) != branch_.end()) {
      return;  // already being walked higher up on this branch
    }
    if (folder) branch_.push_back(*folder);
    into_.BeforeListing();
    files_.ListFolder(path, [&](std::string_view name, bool isFolder) {
      if (name.empty() || name.front() == '.' || progress_.StopRequested()) {
        return;  // ".", ".." and every hidden name; nothing more once a stop is asked for
      }
      if (isFolder) {
        Path(ChildPath(path, name), depth + 1, true);
      } else if (IsJpgFileName(name)) {
        into_.Add(ChildPath(path, name));
      }
    });
    if (folder) branch_.pop_back();
  }

 private:
  FileSystem& files_;
  BatchProgress& progress_;
  CollectedPaths& into_;
  std::vector<FileIdentity> branch_;
};

}  // namespace

bool IsJpgName(std::string_view path) {
  // Only the name counts: a long folder part never hides a .jpg that has to be refused.
  return IsJpgFileName(LastComponent(path));
}

void CollectPath(const std::string& path, int depth, RenameBatch& batch, FileSystem& files,
                 BatchProgress& progress) {
  IntoList into(batch, progress);
  Walk(files, progress, into).Path(path, depth);
}

void CollectPath(const std::string& path, int depth, FileSystem& files, BatchProgress& progress,
                 CollectedPaths& into) {
  Walk(files, progress, into).Path(path, depth);
}

}  // namespace tokivo
