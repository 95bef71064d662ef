// Date texts in raw bytes: the loose match of "YYYY:MM:DD HH:MM:SS", the first three matches in a
// file's head and the latest of them. Pure functions of the bytes given, nothing else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tokivo {

// A date and time read from a file, in this field order.
struct DateStamp {
  int32_t second = 0;
  int32_t minute = 0;
  int32_t hour = 0;
  int32_t day = 0;
  int32_t month = 0;
  int32_t year = 0;
};

inline constexpr std::size_t kCandidateBytes = 19;  // "2009:01:18 10:22:23"
inline constexpr std::size_t kReadWindowBytes = 32760;
inline constexpr int kMaxStampsPerFile = 3;

// Reads a candidate of 19 bytes. Returns 1 and fills `stamp` when the bytes hold an acceptable
// date; 0 otherwise, with `stamp` untouched.
int ParseDateCandidate(const char* bytes, DateStamp& stamp);

// 0 when equal in all six fields, 1 when a is earlier than b, -1 when a is later.
int CompareDateStamps(const DateStamp& a, const DateStamp& b);

// True when "%04d" of the year and "%02d" of the other fields print exactly their widths: every
// value that a scan can accept.
bool FitsFixedWidths(const DateStamp& stamp);

// Scans a read window: candidates start at offsets 0 to n - 20 (never at a text that ends on the
// last byte), stopping at the third acceptance. Writes the stamps in found order into `found`
// (room for three) and returns how many were found.
int FindDateStamps(const char* window, std::size_t n, DateStamp* found);

// True when the scan of these first bytes of a window already accepts three stamps. Then the
// scan of the whole window accepts the same three and stops: every candidate it tries before the
// third lies within these bytes. A read may end there.
bool ThreeStampsFound(const char* bytes, std::size_t count);

// The latest of the found stamps, ordered as the scan orders them.
DateStamp LatestDateStamp(DateStamp* found, int count);

}  // namespace tokivo
