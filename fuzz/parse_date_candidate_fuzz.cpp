// Fuzz target: ParseDateCandidate on arbitrary 19 bytes, checked against the rules read plainly
// (one separator position matching, each field read by the C library's atol from its own
// NUL-terminated copy, the ranges tested as unsigned). With 38 bytes or more the second 19 bytes
// are a second candidate, and CompareDateStamps on two accepted ones must give the calendar
// order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>

#include "engine/date_stamp.h"

namespace {

using tokivo::DateStamp;
using tokivo::kCandidateBytes;

struct Expected {
  bool accepted = false;
  DateStamp stamp;
};

long FieldValue(const char* bytes, std::size_t offset, std::size_t width) {
  char text[5] = {};
  std::memcpy(text, bytes + offset, width);
  return std::atol(text);
}

bool InRange(long value, unsigned long low, unsigned long high) {
  const auto asUnsigned = static_cast<uint32_t>(value);
  return asUnsigned >= low && asUnsigned <= high;
}

Expected Reference(const char* bytes) {
  Expected expected;
  if (bytes[4] != ':' && bytes[7] != ':' && bytes[10] != ' ' && bytes[13] != ':' &&
      bytes[16] != ':') {
    return expected;
  }
  const long year = FieldValue(bytes, 0, 4);
  const long month = FieldValue(bytes, 5, 2);
  const long day = FieldValue(bytes, 8, 2);
  const long hour = FieldValue(bytes, 11, 2);
  const long minute = FieldValue(bytes, 14, 2);
  const long second = FieldValue(bytes, 17, 2);
  if (!InRange(year, 1997, 2099) || !InRange(month, 1, 12) || !InRange(day, 1, 31) ||
      !InRange(hour, 0, 24) || !InRange(minute, 0, 59) || !InRange(second, 0, 59)) {
    return expected;
  }
  expected.accepted = true;
  expected.stamp.year = static_cast<int32_t>(year);
  expected.stamp.month = static_cast<int32_t>(month);
  expected.stamp.day = static_cast<int32_t>(day);
  expected.stamp.hour = static_cast<int32_t>(hour);
  expected.stamp.minute = static_cast<int32_t>(minute);
  expected.stamp.second = static_cast<int32_t>(second);
  return expected;
}

bool SameStamp(const DateStamp& a, const DateStamp& b) {
  return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
         a.month == b.month && a.year == b.year;
}

// Parses one candidate from a buffer of exactly 19 bytes, so that a read past it is caught.
bool CheckCandidate(const uint8_t* data, DateStamp& parsed) {
  std::unique_ptr<char[]> bytes(new char[kCandidateBytes]);
  std::memcpy(bytes.get(), data, kCandidateBytes);

  const DateStamp untouched{-11, -12, -13, -14, -15, -16};
  parsed = untouched;
  const int result = tokivo::ParseDateCandidate(bytes.get(), parsed);
  const Expected expected = Reference(bytes.get());
  if (result != (expected.accepted ? 1 : 0)) std::abort();
  if (!SameStamp(parsed, expected.accepted ? expected.stamp : untouched)) std::abort();
  return expected.accepted;
}

auto CalendarKey(const DateStamp& s) {
  return std::make_tuple(s.year, s.month, s.day, s.hour, s.minute, s.second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < kCandidateBytes) return 0;
  DateStamp a;
  const bool acceptedA = CheckCandidate(data, a);
  if (size < 2 * kCandidateBytes) return 0;
  DateStamp b;
  const bool acceptedB = CheckCandidate(data + kCandidateBytes, b);
  if (!acceptedA || !acceptedB) return 0;

  // 1 when a is the earlier one, -1 when it is the later one, 0 when equal.
  const int expected =
      CalendarKey(a) == CalendarKey(b) ? 0 : (CalendarKey(a) < CalendarKey(b) ? 1 : -1);
  if (tokivo::CompareDateStamps(a, b) != expected) std::abort();
  if (tokivo::CompareDateStamps(b, a) != -expected) std::abort();
  return 0;
}
