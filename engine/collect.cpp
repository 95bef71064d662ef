// The collection walk: dropped files and folders become entries of the batch's list.
#include "engine/collect.h"

#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

bool IsJpgLetters(std::string_view extension) {
  auto is = [](char byte, char lower) { return byte == lower || byte == lower - ('a' - 'A'); };
  return extension.size() >= 4 && is(extension[1], 'j') && is(extension[2], 'p') &&
         is(extension[3], 'g');
}

// parent + separator + name, composed in one string.
std::string ChildPath(const std::string& parent, std::string_view name) {
  std::string child;
  child.reserve(parent.size() + 1 + name.size());
  child += parent;
  child += kPathSeparator;
  child += name;
  return child;
}

void AppendCollected(RenameBatch& batch, const std::string& path, BatchProgress& progress) {
  AppendPath(batch, path);
  progress.Progress(BatchStage::kCollect, batch.entryCount, 0);
}

}  // namespace

bool IsJpgName(std::string_view path) { return IsJpgLetters(SplitPath(path).extension); }

void CollectPath(const std::string& path, int depth, RenameBatch& batch, FileSystem& files,
                 BatchProgress& progress) {
  if (depth >= kDepthLimit) {
    return;
  }
  if (path.size() > kMaxPathBytes) {
    batch.errorFlag = 1;  // refused whole: a shortened path would name another file
    return;
  }
  if (!files.IsFolderOrUnreadable(path)) {
    if (IsJpgName(path)) {
      AppendCollected(batch, path, progress);  // a dropped file: no test for a leading full stop
    }
    return;
  }
  // A folder, or a path that cannot be read: its listing then does not start and adds nothing.
  files.ListFolder(path, [&](std::string_view name, bool isFolder) {
    if (name.empty() || name.front() == '.') {
      return;  // ".", ".." and every hidden name
    }
    if (isFolder) {
      CollectPath(ChildPath(path, name), depth + 1, batch, files, progress);
    } else if (IsJpgName(name)) {
      AppendCollected(batch, ChildPath(path, name), progress);
    }
  });
}

}  // namespace tokivo
