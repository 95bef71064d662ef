// Target ordering and same-time suffixes: the planned paths are sorted so that files of the same
// folder and second stand side by side, then each member of such a run gets its own suffix.
#include "engine/suffix.h"

#include <algorithm>
#include <cstring>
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

// The ordering sorts positions, not entries, then moves each entry once. Each position
// carries the 24 bytes of its target that follow the prefix all planned targets share, as three
// big-endian numbers with zeros past the end of the text, so that most comparisons are settled
// inside the position array without reaching into the strings: 24 bytes hold a card's folder
// name and the whole date and time of a planned name ("100CANON/20090118_102223"), so that only
// the files of one second reach the strings. (32 bytes, which also hold the date and time where
// the cards of one drop differ before it, "2/DCIM/100CANON/20090118_102223", ordered 100,000 such
// files no faster, and took 8 MiB more at a million.) The numbers order as the bytes do
// (unsigned), and a zero is the lowest byte, so a text that ends inside the key never sorts after
// a longer one; equal keys are settled by comparing the targets themselves.
constexpr std::size_t kKeyWords = 3;
struct SortPosition {
  uint64_t key[kKeyWords] = {};
  uint32_t index = 0;
};

// Byte k of folder + name (below their sizes' sum), without composing the path.
unsigned char ByteOfPath(std::string_view folder, std::string_view name, std::size_t k) {
  return static_cast<unsigned char>(k < folder.size() ? folder[k] : name[k - folder.size()]);
}

// Length of the prefix shared by every non-empty target. An empty target (nothing planned) is
// lower than any other and has an all-zero key, which never sorts after another key.
std::size_t SharedPrefixOfTargets(const RenameList& list, std::size_t count) {
  std::string reference;
  bool found = false;
  std::size_t shared = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!list.HasTarget(i)) continue;
    const std::string_view folder = list.TargetFolder(i);
    const std::string_view name = list.TargetName(i);
    const std::size_t size = folder.size() + name.size();
    if (size == 0) continue;
    if (!found) {
      reference.assign(folder);
      reference.append(name);
      shared = size;
      found = true;
      continue;
    }
    const std::size_t limit = std::min(shared, size);
    // The folder part compares at once where it is the reference's own (most targets share it).
    std::size_t k = 0;
    const std::size_t inFolder = std::min(limit, folder.size());
    while (k < inFolder && folder[k] == reference[k]) ++k;
    if (k == inFolder) {
      while (k < limit && name[k - folder.size()] == reference[k]) ++k;
    }
    shared = k;
  }
  return shared;
}

SortPosition PositionOf(std::string_view folder, std::string_view name, std::size_t shared,
                        uint32_t index) {
  SortPosition position;
  position.index = index;
  const std::size_t size = folder.size() + name.size();
  for (std::size_t k = 0; k < 8 * kKeyWords && shared + k < size; ++k) {
    const uint64_t byte = ByteOfPath(folder, name, shared + k);
    position.key[k / 8] |= byte << (56 - 8 * (k % 8));
  }
  return position;
}

// Whether folder a + name a orders before folder b + name b, as unsigned bytes, without composing
// either path.
bool PathBefore(std::string_view folderA, std::string_view nameA, std::string_view folderB,
                std::string_view nameB) {
  const std::size_t sizeA = folderA.size() + nameA.size();
  const std::size_t sizeB = folderB.size() + nameB.size();
  const std::size_t common = std::min(sizeA, sizeB);
  // The folders compare as strings first where both reach that far.
  std::size_t k = 0;
  const std::size_t bothFolders = std::min(folderA.size(), folderB.size());
  if (folderA.data() != folderB.data()) {
    const int byFolder = folderA.substr(0, bothFolders).compare(folderB.substr(0, bothFolders));
    if (byFolder != 0) return byFolder < 0;
  }
  k = bothFolders;
  for (; k < common; ++k) {
    const unsigned char byteA = ByteOfPath(folderA, nameA, k);
    const unsigned char byteB = ByteOfPath(folderB, nameB, k);
    if (byteA != byteB) return byteA < byteB;
  }
  return sizeA < sizeB;
}

// Folder a + name a against folder b + name b, as unsigned bytes from byte `from` on (the bytes
// before it known to be equal): below, equal or above zero, without composing either path.
int ComparePathsFrom(std::string_view folderA, std::string_view nameA, std::string_view folderB,
                     std::string_view nameB, std::size_t from) {
  // What is left of each side, in two pieces.
  const auto after = [from](std::string_view folder, std::string_view name) {
    if (from < folder.size()) return std::pair{folder.substr(from), name};
    return std::pair{name.substr(std::min(from - folder.size(), name.size())), std::string_view()};
  };
  auto [a, nextA] = after(folderA, nameA);
  auto [b, nextB] = after(folderB, nameB);
  for (;;) {
    if (a.empty()) a = std::exchange(nextA, std::string_view());
    if (b.empty()) b = std::exchange(nextB, std::string_view());
    if (a.empty() || b.empty()) return a.empty() ? (b.empty() ? 0 : -1) : 1;
    const std::size_t both = std::min(a.size(), b.size());
    const int byBytes = std::memcmp(a.data(), b.data(), both);  // as unsigned bytes
    if (byBytes != 0) return byBytes;
    a.remove_prefix(both);
    b.remove_prefix(both);
  }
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
  const std::size_t count = FilledCount(batch);
  if (count <= 1) {
    return;
  }
  RenameList& list = *batch.list;
  // Targets compare as unsigned bytes, like memcmp.
  const auto byTarget = [&list](std::size_t a, std::size_t b) {
    return PathBefore(list.TargetFolder(a), list.TargetName(a), list.TargetFolder(b),
                      list.TargetName(b));
  };

  std::vector<SortPosition> order;
  std::vector<uint32_t> places;
  try {
    order.resize(count);
  } catch (const std::bad_alloc&) {
    // No room for the positions: sort the bare indices (stable_sort copes without a buffer of its
    // own).
    places.resize(count);
    for (std::size_t i = 0; i < count; ++i) places[i] = static_cast<uint32_t>(i);
    std::stable_sort(places.begin(), places.end(), byTarget);
    list.Reorder(places);
    return;
  }
  const std::size_t shared = SharedPrefixOfTargets(list, count);
  for (std::size_t i = 0; i < count; ++i) {
    order[i] =
        PositionOf(list.TargetFolder(i), list.TargetName(i), shared, static_cast<uint32_t>(i));
  }
  // Equal targets keep their collection order: the index settles them, so the order is total and
  // std::sort gives what a stable sort would, without the stable sort's buffer of half the
  // positions.
  // Two targets with equal keys that both hold the shared prefix (every target but an empty one)
  // hold equal bytes up to the key's end or, where a target ends inside its key, up to the end of
  // both (a path holds no NUL): they compare from there on. An empty target compares whole.
  const std::size_t keyEnd = shared + 8 * kKeyWords;
  std::sort(order.begin(), order.end(), [&](const SortPosition& a, const SortPosition& b) {
    for (std::size_t w = 0; w < kKeyWords; ++w) {
      if (a.key[w] != b.key[w]) return a.key[w] < b.key[w];
    }
    const std::string_view folderA = list.TargetFolder(a.index);
    const std::string_view nameA = list.TargetName(a.index);
    const std::string_view folderB = list.TargetFolder(b.index);
    const std::string_view nameB = list.TargetName(b.index);
    const bool bothHoldThePrefix =
        !(folderA.empty() && nameA.empty()) && !(folderB.empty() && nameB.empty());
    const int byTail =
        ComparePathsFrom(folderA, nameA, folderB, nameB, bothHoldThePrefix ? keyEnd : 0);
    if (byTail != 0) return byTail < 0;
    return a.index < b.index;
  });
  places.resize(count);
  for (std::size_t i = 0; i < count; ++i) places[i] = order[i].index;
  std::vector<SortPosition>().swap(order);
  list.Reorder(places);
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
  const std::size_t count = FilledCount(batch);
  if (count == 0) {
    return;
  }
  RenameList& list = *batch.list;
  // The run name keeps the bare target, so every member is compared with it, not with the
  // suffixed path of the member before. The targets compare as their folder and name, without
  // composing them: a path is made only for a member of a run.
  const auto isTarget = [&list](const std::string& path, std::size_t i) {
    const std::string_view folder = list.TargetFolder(i);
    const std::string_view name = list.TargetName(i);
    return path.size() == folder.size() + name.size() &&
           path.compare(0, folder.size(), folder) == 0 &&
           path.compare(folder.size(), name.size(), name) == 0;
  };
  const auto assignTarget = [&list](std::string& path, std::size_t i) {
    path.assign(list.TargetFolder(i));
    path.append(list.TargetName(i));
  };
  std::string runName;
  assignTarget(runName, 0);
  int32_t counter = 0;
  for (std::size_t j = 0; j < count; ++j) {
    // The successor of the last entry is blank: its empty target continues a run of undated
    // entries.
    const bool successorIsFilled = j + 1 < count;
    // Entries without a planned name are no run: they keep an empty target, shown as nothing
    // after the arrow and never renamed.
    if (runName.empty() || !successorIsFilled || !isTarget(runName, j + 1)) {
      counter = 0;
      if (successorIsFilled) {
        assignTarget(runName, j + 1);
      } else {
        runName.clear();
      }
      continue;
    }
    std::string suffix = MakeSuffix(counter, batch.suffixMode);
    if (batch.suffixMode == 0 && counter == 0) {
      list.SetTarget(j, InsertSuffix(list.TargetPath(j), suffix));
      ++counter;
      suffix = MakeSuffix(counter, batch.suffixMode);
    }
    // Past the last entry there is nothing to name.
    if (!suffix.empty()) {
      list.SetTarget(j + 1, InsertSuffix(runName, suffix));
    }
    ++counter;
  }
}

}  // namespace tokivo
