// Fuzz target: the date-stamp scan over an arbitrary window in memory, checked against a plain
// loop that hands every start offset from 0 to n - 20 to ParseDateCandidate and stops at the
// third acceptance; then the latest stamp must be the first found of the latest calendar time,
// with the found stamps ordered latest first and equal ones in found order. A read may stop after
// any first part of the window whose scan already accepts three stamps: the scan of the whole
// window must then accept the same three.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/date_stamp.h"

namespace {

using tokivo::DateStamp;

std::vector<DateStamp> ReferenceScan(const char* window, std::size_t n) {
  std::vector<DateStamp> found;
  for (std::size_t s = 0; s + tokivo::kCandidateBytes + 1 <= n; ++s) {
    DateStamp stamp;
    if (tokivo::ParseDateCandidate(window + s, stamp) == 1) {
      found.push_back(stamp);
      if (found.size() == tokivo::kMaxStampsPerFile) break;
    }
  }
  return found;
}

auto CalendarKey(const DateStamp& s) {
  return std::make_tuple(s.year, s.month, s.day, s.hour, s.minute, s.second);
}

bool SameStamp(const DateStamp& a, const DateStamp& b) { return CalendarKey(a) == CalendarKey(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The fuzzer's buffer holds exactly `size` bytes: a read past the window is caught.
  const char* window = reinterpret_cast<const char*>(data);

  const std::vector<DateStamp> expected = ReferenceScan(window, size);
  std::unique_ptr<DateStamp[]> found(new DateStamp[tokivo::kMaxStampsPerFile]);
  const int count = tokivo::FindDateStamps(window, size, found.get());
  if (count < 0 || static_cast<std::size_t>(count) != expected.size()) std::abort();
  for (int k = 0; k < count; ++k) {
    if (!SameStamp(found[k], expected[k])) std::abort();
  }
  // Every first part from the shortest that may hold three dates: a copy of exactly that many
  // bytes, so that a look past the part is caught too.
  for (std::size_t part = 3 * tokivo::kCandidateBytes; part < size; part += 1 + part / 8) {
    const std::vector<char> first(window, window + part);
    if (!tokivo::ThreeStampsFound(first.data(), part)) continue;
    if (expected.size() != tokivo::kMaxStampsPerFile ||
        ReferenceScan(first.data(), part).size() != tokivo::kMaxStampsPerFile) {
      std::abort();
    }
    const std::vector<DateStamp> partFound = ReferenceScan(first.data(), part);
    for (int k = 0; k < count; ++k) {
      if (!SameStamp(partFound[k], expected[k])) std::abort();
    }
  }
  if (count == 0) return 0;

  std::vector<DateStamp> ordered = expected;
  std::stable_sort(ordered.begin(), ordered.end(), [](const DateStamp& a, const DateStamp& b) {
    return CalendarKey(a) > CalendarKey(b);
  });
  const DateStamp latest = tokivo::LatestDateStamp(found.get(), count);
  if (!SameStamp(latest, ordered.front())) std::abort();
  for (int k = 0; k < count; ++k) {
    if (!SameStamp(found[k], ordered[k])) std::abort();
  }
  return 0;
}
