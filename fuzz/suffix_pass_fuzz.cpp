// Fuzz target: target ordering and the same-time suffixes on arbitrary lists of targets. The input
// gives the suffix mode, a small pool of target texts and a list of entries, each naming a pool
// text, its ready flag and how often it repeats (long runs reach the last suffixes). Every entry
// has its own source path. After SortByTarget and ApplySameTimeSuffixes every source still has its
// own ready flag, the entries stand in the stable order of their bare targets, every member of a
// run within the suffix limits has a target of its own, and each target is the bare one with the
// suffix of its place in the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/rename_batch.h"
#include "engine/suffix.h"
#include "platform/path_split.h"

namespace {

constexpr std::size_t kMaxEntries = 1100;         // room for a run past the last alphabetic suffix
constexpr std::size_t kNumericMembers = 999;      // _001 .. _999
constexpr std::size_t kAlphabeticMembers = 1052;  // bare, _a .. _z, _za .. _zz, _z1 .. _z999

struct Planned {
  std::string source;
  bool ready = false;
  std::string bareTarget;
};

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Text(std::size_t length) {
    std::string text;
    while (text.size() < length && !empty()) {
      const char c = static_cast<char>(Byte());
      text.push_back(c == '\0' ? '\x01' : c);  // a path never holds a NUL
    }
    return text;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The suffix of member k of a run, written out plainly.
std::string SuffixOfMember(std::size_t k, bool numeric) {
  char text[16];
  if (numeric) {
    std::snprintf(text, sizeof text, "_%03d", static_cast<int>(k + 1));
    return text;
  }
  const std::size_t n = k - 1;  // member 0 keeps the bare target
  if (n < 26) return std::string{'_', static_cast<char>('a' + n)};
  if (n < 52) return std::string{'_', 'z', static_cast<char>('a' + (n - 26))};
  return "_z" + std::to_string(n - 51);
}

std::string WithSuffix(const std::string& target, const std::string& suffix) {
  const tokivo::PathParts parts = tokivo::SplitPath(target);
  return parts.drive + parts.folder + parts.baseName + suffix + parts.extension;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Input input(data, size);
  const uint8_t modeByte = input.Byte();
  const int32_t suffixMode = (modeByte & 1) != 0 ? static_cast<int8_t>(modeByte) : 0;
  const bool numeric = suffixMode == 0;

  std::vector<std::string> pool(1 + input.Byte() % 8);
  for (std::string& text : pool) text = input.Text(input.Byte());

  std::vector<Planned> planned;
  while (!input.empty() && planned.size() < kMaxEntries) {
    const uint8_t b = input.Byte();
    const std::size_t repeat = (b >> 4) == 15 ? 520 : 1 + (b >> 4);
    for (std::size_t r = 0; r < repeat && planned.size() < kMaxEntries; ++r) {
      Planned entry;
      entry.source = "/src/" + std::to_string(planned.size()) + ".jpg";
      entry.ready = (b & 8) != 0;
      entry.bareTarget = pool[(b & 7) % pool.size()];
      planned.push_back(std::move(entry));
    }
  }

  tokivo::RenameBatch batch;
  batch.suffixMode = suffixMode;
  tokivo::StartList(batch);
  for (const Planned& entry : planned) tokivo::AppendPath(batch, entry.source);
  if (batch.errorFlag != 0 || batch.entryCount != static_cast<int32_t>(planned.size()) ||
      batch.list->size() != planned.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < planned.size(); ++i) {
    tokivo::RenameEntry entry = batch.list->Entry(i);
    entry.ready = planned[i].ready;
    entry.targetPath = planned[i].bareTarget;
    batch.list->Store(i, entry);
  }

  tokivo::SortByTarget(batch);
  tokivo::ApplySameTimeSuffixes(batch);

  // Expected: the stable order of the bare targets as unsigned bytes, then each run's suffixes.
  std::vector<Planned> expected = planned;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Planned& a, const Planned& b) { return a.bareTarget < b.bareTarget; });
  if (batch.entryCount != static_cast<int32_t>(planned.size()) ||
      batch.list->size() != planned.size()) {
    std::abort();
  }

  for (std::size_t start = 0; start < expected.size();) {
    std::size_t length = 1;
    while (start + length < expected.size() &&
           expected[start + length].bareTarget == expected[start].bareTarget) {
      ++length;
    }
    const std::string& bare = expected[start].bareTarget;
    // Entries without a planned name are no run: their targets stay empty, never suffixed.
    const bool suffixed = length > 1 && !bare.empty();
    const std::size_t limit = numeric ? kNumericMembers : kAlphabeticMembers;

    std::set<std::string> distinct;
    for (std::size_t k = 0; k < length; ++k) {
      const Planned& want = expected[start + k];
      const tokivo::RenameEntry got = batch.list->Entry(start + k);
      if (got.sourcePath != want.source || got.ready != want.ready) std::abort();
      std::string target = bare;
      if (suffixed && k < limit && (numeric || k > 0)) {
        target = WithSuffix(bare, SuffixOfMember(k, numeric));
      }
      if (got.targetPath != target) std::abort();
      if (suffixed && k < limit && !distinct.insert(got.targetPath).second) std::abort();
    }
    start += length;
  }

  tokivo::ReleaseList(batch);
  if (batch.list) std::abort();
  return 0;
}
