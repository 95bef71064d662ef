// Target ordering and same-time suffixes: the planned paths are sorted so that files of the same
// folder and second stand side by side, then each member of such a run gets its own suffix.
#include "engine/suffix.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "platform/path_split.h"

namespace tokivo {

namespace {

constexpr uint32_t kLastSingleLetter = 25;        // _a .. _z
constexpr uint32_t kLastDoubleLetter = 51;        // _za .. _zz
constexpr uint32_t kLastAlphabeticNumber = 1050;  // _z1 .. _z999
constexpr uint32_t kLastNumeric = 998;            // _001 .. _999

// The ordering sorts positions, not entries: moving an entry moves two strings. Each position
// carries the 16 bytes of its target that follow the prefix all planned targets share, as two
// big-endian numbers with zeros past the end of the text, so that most comparisons are settled
// inside the position array without reaching into the strings. The numbers order as the bytes
// do (unsigned), and a zero is the lowest byte, so a text that ends inside the key never sorts
// after a longer one; equal keys are settled by comparing the targets themselves.
struct SortPosition {
  uint64_t head = 0;
  uint64_t tail = 0;
  uint32_t index = 0;
};

// Length of the prefix shared by every non-empty target. An empty target (nothing planned) is
// lower than any other and has an all-zero key, which never sorts after another key.
std::size_t SharedPrefixOfTargets(std::span<const RenameEntry> entries) {
  const std::string* reference = nullptr;
  std::size_t shared = 0;
  for (const RenameEntry& entry : entries) {
    const std::string& target = entry.targetPath;
    if (target.empty()) {
      continue;
    }
    if (reference == nullptr) {
      reference = &target;
      shared = target.size();
      continue;
    }
    const std::size_t limit = std::min(shared, target.size());
    std::size_t k = 0;
    while (k < limit && target[k] == (*reference)[k]) {
      ++k;
    }
    shared = k;
  }
  return shared;
}

SortPosition PositionOf(const std::string& target, std::size_t shared, uint32_t index) {
  SortPosition position;
  position.index = index;
  for (std::size_t k = 0; k < 16 && shared + k < target.size(); ++k) {
    const uint64_t byte = static_cast<unsigned char>(target[shared + k]);
    (k < 8 ? position.head : position.tail) |= byte << (56 - 8 * (k % 8));
  }
  return position;
}

// `head` and a number from 1 to 999 in decimal: three digits with leading zeros ("%03d"), or
// without them ("%d").
std::string NumberedSuffix(const char* head, uint32_t number, bool zeroPadded) {
  const char digits[3] = {static_cast<char>('0' + number / 100),
                          static_cast<char>('0' + number / 10 % 10),
                          static_cast<char>('0' + number % 10)};
  std::size_t skip = 0;
  while (!zeroPadded && skip < 2 && digits[skip] == '0') {
    ++skip;
  }
  std::string text(head);
  text.append(digits + skip, sizeof digits - skip);
  return text;
}

}  // namespace

void SortByTarget(RenameBatch& batch) {
  const std::span<RenameEntry> entries = FilledEntries(batch);
  const std::size_t count = entries.size();
  if (count <= 1) {
    return;
  }
  // std::string compares through char_traits<char>, i.e. as unsigned bytes, like memcmp; the
  // blank end entry stays where it is.
  const auto byTarget = [](const RenameEntry& a, const RenameEntry& b) {
    return a.targetPath < b.targetPath;
  };

  std::vector<SortPosition> order;
  try {
    order.resize(count);
  } catch (const std::bad_alloc&) {
    // No room for the positions: sort the entries themselves (stable_sort copes without a
    // buffer of its own).
    std::stable_sort(entries.begin(), entries.end(), byTarget);
    return;
  }
  const std::size_t shared = SharedPrefixOfTargets(entries);
  for (std::size_t i = 0; i < count; ++i) {
    order[i] = PositionOf(entries[i].targetPath, shared, static_cast<uint32_t>(i));
  }
  std::stable_sort(order.begin(), order.end(),
                   [entries, &byTarget](const SortPosition& a, const SortPosition& b) {
                     if (a.head != b.head) return a.head < b.head;
                     if (a.tail != b.tail) return a.tail < b.tail;
                     return byTarget(entries[a.index], entries[b.index]);
                   });

  // Every entry is moved once, cycle by cycle: order[i].index is where the entry that belongs at
  // i is now, and becomes i once that entry is in place.
  for (std::size_t start = 0; start < count; ++start) {
    if (order[start].index == start) {
      continue;
    }
    RenameEntry held = std::move(entries[start]);
    std::size_t at = start;
    while (order[at].index != start) {
      const std::size_t from = order[at].index;
      entries[at] = std::move(entries[from]);
      order[at].index = static_cast<uint32_t>(at);
      at = from;
    }
    entries[at] = std::move(held);
    order[at].index = static_cast<uint32_t>(at);
  }
}

std::string MakeSuffix(int32_t counter, int32_t suffixMode) {
  // The range tests take the counter as unsigned, so a negative one falls past every range.
  const auto value = static_cast<uint32_t>(counter);
  if (suffixMode != 0) {
    if (value <= kLastSingleLetter) {
      return std::string{'_', static_cast<char>('a' + value)};
    }
    if (value <= kLastDoubleLetter) {
      return std::string{'_', 'z', static_cast<char>('a' + (value - kLastSingleLetter - 1))};
    }
    if (value <= kLastAlphabeticNumber) {
      return NumberedSuffix("_z", value - kLastDoubleLetter, false);  // "_z%d"
    }
    return std::string();
  }
  if (value <= kLastNumeric) {
    return NumberedSuffix("_", value + 1, true);  // "_%03d"
  }
  return std::string();
}

std::string InsertSuffix(const std::string& path, const std::string& suffix) {
  // A path that does not split gives four empty parts, and so the suffix alone.
  const PathParts parts = SplitPath(path);
  std::string result;
  result.reserve(parts.drive.size() + parts.folder.size() + parts.baseName.size() + suffix.size() +
                 parts.extension.size());
  result += parts.drive;
  result += parts.folder;
  result += parts.baseName;
  result += suffix;
  result += parts.extension;
  return result;
}

void ApplySameTimeSuffixes(RenameBatch& batch) {
  const std::span<RenameEntry> entries = FilledEntries(batch);
  if (entries.empty()) {
    return;
  }
  // The run name keeps the bare target, so every member is compared with it, not with the
  // suffixed path of the member before.
  std::string runName = entries.front().targetPath;
  int32_t counter = 0;
  const std::string blankTarget;
  const std::size_t count = entries.size();
  for (std::size_t j = 0; j < count; ++j) {
    // The successor of the last filled entry is the blank end entry: its empty target continues
    // a run of undated entries.
    const bool successorIsFilled = j + 1 < count;
    const std::string& successorTarget =
        successorIsFilled ? entries[j + 1].targetPath : blankTarget;
    // Entries without a planned name are no run: they keep an empty target, shown as nothing
    // after the arrow and never renamed.
    if (runName != successorTarget || runName.empty()) {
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
