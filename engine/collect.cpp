// The collection walk: dropped files and folders become entries of the batch's list.
#include "engine/collect.h"

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

bool IsJpgLetters(std::string_view extension) {
  auto is = [](char byte, char lower) { return byte == lower || byte == lower - ('a' - 'A'); };
  return extension.size() >= 4 && is(extension[1], 'j') && is(extension[2], 'p') &&
         is(extension[3], 'g');
}

void AppendCollected(RenameBatch& batch, const std::string& path) {
  AppendPath(batch, path);
  if (batch.onProgress) {
    batch.onProgress(BatchStage::kCollect, batch.entryCount, 0);
  }
}

}  // namespace

bool IsJpgName(std::string_view path) { return IsJpgLetters(SplitPath(path).extension); }

void CollectPath(const std::string& path, int depth, RenameBatch& batch) {
  if (depth >= kDepthLimit) {
    return;
  }
  if (path.size() > kMaxPathBytes) {
    batch.errorFlag = 1;  // refused whole: a shortened path would name another file
    return;
  }
  if (!IsFolderOrUnreadable(path)) {
    if (IsJpgName(path)) {
      AppendCollected(batch, path);  // a dropped file: no test for a leading full stop
    }
    return;
  }
  // A folder, or a path that cannot be read: its listing then does not start and adds nothing.
  ListFolder(path, [&](std::string_view name, bool isFolder) {
    if (name.empty() || name.front() == '.') {
      return;  // ".", ".." and every hidden name
    }
    if (isFolder) {
      CollectPath(path + kPathSeparator + std::string(name), depth + 1, batch);
    } else if (IsJpgName(name)) {
      AppendCollected(batch, path + kPathSeparator + std::string(name));
    }
  });
}

}  // namespace tokivo
