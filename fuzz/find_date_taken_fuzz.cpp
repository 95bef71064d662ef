// Fuzz target: the Exif walks over an arbitrary file head in memory. Every read must stay inside
// the bytes given (the fuzzer's buffer holds exactly `size` bytes), a date found must be a real
// calendar moment, and a date found in a first part of the head must be the date of the whole
// head, as a read that ends early relies on. Likewise the dates' reach: one that a first part gives
// within itself is the reach of the whole head.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/exif_date.h"

namespace {

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsRealMoment(const tokivo::DateStamp& s) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (s.year < 1 || s.year > 9999 || s.month < 1 || s.month > 12 || s.day < 1) return false;
  const int32_t days = s.month == 2 && IsLeapYear(s.year) ? 29 : kDays[s.month - 1];
  return s.day <= days && s.hour >= 0 && s.hour <= 23 && s.minute >= 0 && s.minute <= 59 &&
         s.second >= 0 && s.second <= 59;
}

bool Same(const tokivo::DateStamp& a, const tokivo::DateStamp& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::optional<tokivo::DateStamp> whole = tokivo::FindDateTaken(bytes, size);
  if (whole && !IsRealMoment(*whole)) std::abort();
  const std::size_t wholeReach = tokivo::ExifDatesReach(bytes, size);
  for (std::size_t part = 0; part < size; part += 1 + part / 8) {
    const std::vector<char> first(bytes, bytes + part);
    const std::optional<tokivo::DateStamp> found = tokivo::FindDateTaken(first.data(), part);
    if (found && (!whole || !Same(*found, *whole))) std::abort();
    const std::size_t reach = tokivo::ExifDatesReach(first.data(), part);
    if (reach != 0 && reach <= part && reach != wholeReach) std::abort();
  }
  return 0;
}
