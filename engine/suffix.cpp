// Target ordering and same-time suffixes: the planned paths are sorted so that files of the same
// folder and second stand side by side, then each member of such a run gets its own suffix.
#include "engine/suffix.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/path_split.h"

namespace tokivo {

namespace {

constexpr uint32_t kLastSingleLetter = 25;        // _a .. _z
constexpr uint32_t kLastDoubleLetter = 51;        // _za .. _zz
constexpr uint32_t kLastAlphabeticNumber = 1050;  // _z1 .. _z999
constexpr uint32_t kLastNumeric = 998;            // _001 .. _999

}  // namespace

void SortByTarget(RenameBatch& batch) {
  if (!batch.list || batch.entryCount <= 1) {
    return;
  }
  std::vector<RenameEntry>& entries = batch.list->entries;
  const auto count = std::min(static_cast<std::size_t>(batch.entryCount), entries.size());
  // std::string compares through char_traits<char>, i.e. as unsigned bytes, like memcmp; the
  // blank end entry stays where it is.
  std::stable_sort(
      entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
      [](const RenameEntry& a, const RenameEntry& b) { return a.targetPath < b.targetPath; });
}

std::string MakeSuffix(int32_t counter, int32_t suffixMode) {
  // The range tests take the counter as unsigned, so a negative one falls past every range.
  const auto value = static_cast<uint32_t>(counter);
  char text[16];
  if (suffixMode != 0) {
    if (value <= kLastSingleLetter) {
      return std::string{'_', static_cast<char>('a' + value)};
    }
    if (value <= kLastDoubleLetter) {
      return std::string{'_', 'z', static_cast<char>('a' + (value - kLastSingleLetter - 1))};
    }
    if (value <= kLastAlphabeticNumber) {
      std::snprintf(text, sizeof text, "_z%d", static_cast<int>(value - kLastDoubleLetter));
      return text;
    }
    return std::string();
  }
  if (value <= kLastNumeric) {
    std::snprintf(text, sizeof text, "_%03d", static_cast<int>(value + 1));
    return text;
  }
  return std::string();
}

std::string InsertSuffix(const std::string& path, const std::string& suffix) {
  // A path that does not split gives four empty parts, and so the suffix alone.
  const PathParts parts = SplitPath(path);
  return parts.drive + parts.folder + parts.baseName + suffix + parts.extension;
}

void ApplySameTimeSuffixes(RenameBatch& batch) {
  if (!batch.list || batch.list->entries.empty()) {
    return;
  }
  std::vector<RenameEntry>& entries = batch.list->entries;
  // The run name keeps the bare target, so every member is compared with it, not with the
  // suffixed path of the member before.
  std::string runName = entries.front().targetPath;
  int32_t counter = 0;
  if (batch.entryCount <= 0) {
    return;
  }
  const std::string blankTarget;
  const auto count = static_cast<std::size_t>(batch.entryCount);
  for (std::size_t j = 0; j < count && j < entries.size(); ++j) {
    // The successor of the last filled entry is the blank end entry: an empty target there
    // continues a run of undated entries.
    const bool successorIsFilled = j + 1 < count && j + 1 < entries.size();
    const std::string& successorTarget =
        j + 1 < entries.size() ? entries[j + 1].targetPath : blankTarget;
    if (runName != successorTarget) {
      counter = 0;
      runName = successorTarget;
      continue;
    }
    std::string suffix = MakeSuffix(counter, batch.suffixMode);
    if (batch.suffixMode == 0 && counter == 0) {
      entries[j].targetPath = InsertSuffix(entries[j].targetPath, suffix);
      ++counter;
      suffix = MakeSuffix(counter, batch.suffixMode);
    }
    // The blank end entry is never listed or renamed; it stays blank.
    if (!suffix.empty() && successorIsFilled) {
      entries[j + 1].targetPath = InsertSuffix(entries[j + 1].targetPath, suffix);
    }
    ++counter;
  }
}

}  // namespace tokivo
