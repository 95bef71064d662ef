// Date texts in raw bytes: a loose match of "YYYY:MM:DD HH:MM:SS", the first three matches of a
// file's head and the latest of them. Pure functions of the bytes given.
#include "engine/date_text.h"

#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tokivo {

namespace {

// Byte offsets of the six fields inside a candidate, and their widths.
struct FieldCut {
  std::size_t offset;
  std::size_t width;
};
constexpr FieldCut kYearCut{0, 4};
constexpr FieldCut kMonthCut{5, 2};
constexpr FieldCut kDayCut{8, 2};
constexpr FieldCut kHourCut{11, 2};
constexpr FieldCut kMinuteCut{14, 2};
constexpr FieldCut kSecondCut{17, 2};

// One matching separator position is enough for a candidate to be read at all.
bool AnySeparatorMatches(const char* bytes) {
  return bytes[4] == ':' || bytes[7] == ':' || bytes[10] == ' ' || bytes[13] == ':' ||
         bytes[16] == ':';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLeadingSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a field of at most `width` bytes as atol would read it from a text holding only those
// bytes: leading white space, one optional sign, then digits; a zero byte ends the field.
int32_t ReadField(const char* bytes, FieldCut cut) {
  const char* p = bytes + cut.offset;
  const char* const end = p + cut.width;
  while (p < end && IsLeadingSpace(*p)) {
    ++p;
  }
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  int32_t value = 0;  // at most four digits: no overflow
  while (p < end && *p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    ++p;
  }
  return negative ? -value : value;
}

// A negative value wraps to a large unsigned one and fails, as the range tests intend.
bool InRange(int32_t value, uint32_t low, uint32_t high) {
  const auto asUnsigned = static_cast<uint32_t>(value);
  return asUnsigned >= low && asUnsigned <= high;
}

// "%04d%02d%02d%02d%02d%02d" of year to second; room for six ints of any value.
struct StampText {
  char text[6 * 11 + 1 + 16];
};

StampText RenderStamp(const DateStamp& stamp) {
  StampText rendered{};
  std::snprintf(rendered.text, sizeof rendered.text, "%04d%02d%02d%02d%02d%02d", stamp.year,
                stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second);
  return rendered;
}

}  // namespace

bool FitsFixedWidths(const DateStamp& stamp) {
  const auto twoDigits = [](int32_t value) { return value >= 0 && value <= 99; };
  return stamp.year >= 0 && stamp.year <= 9999 && twoDigits(stamp.month) && twoDigits(stamp.day) &&
         twoDigits(stamp.hour) && twoDigits(stamp.minute) && twoDigits(stamp.second);
}

int ParseDateCandidate(const char* bytes, DateStamp& stamp) {
  if (!AnySeparatorMatches(bytes)) {
    return 0;
  }
  const int32_t year = ReadField(bytes, kYearCut);
  const int32_t month = ReadField(bytes, kMonthCut);
  const int32_t day = ReadField(bytes, kDayCut);
  const int32_t hour = ReadField(bytes, kHourCut);
  const int32_t minute = ReadField(bytes, kMinuteCut);
  const int32_t second = ReadField(bytes, kSecondCut);
  if (!InRange(year, 1997, 2099) || !InRange(month, 1, 12) || !InRange(day, 1, 31) ||
      !InRange(hour, 0, 24) || !InRange(minute, 0, 59) || !InRange(second, 0, 59)) {
    return 0;
  }
  stamp.second = second;
  stamp.minute = minute;
  stamp.hour = hour;
  stamp.day = day;
  stamp.month = month;
  stamp.year = year;
  return 1;
}

int CompareDateStamps(const DateStamp& a, const DateStamp& b) {
  if (a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
      a.month == b.month && a.year == b.year) {
    return 0;
  }
  if (FitsFixedWidths(a) && FitsFixedWidths(b)) {
    // Fixed-width renderings compare as the numbers do, field by field from the year.
    const auto key = [](const DateStamp& s) {
      return std::tuple(s.year, s.month, s.day, s.hour, s.minute, s.second);
    };
    return key(a) < key(b) ? 1 : -1;
  }
  const StampText textA = RenderStamp(a);
  const StampText textB = RenderStamp(b);
  // strcmp compares as unsigned bytes.
  return std::strcmp(textA.text, textB.text) < 0 ? 1 : -1;
}

namespace {

// Tries the candidate at `candidate`, whose second to fourth bytes are digits: it may start an
// accepted year where its first byte is '1' or '2'. True at the third acceptance.
bool TryCandidate(const char* candidate, DateStamp* found, int& count) {
  if ((candidate[0] != '1' && candidate[0] != '2') || !AnySeparatorMatches(candidate) ||
      ParseDateCandidate(candidate, found[count]) != 1) {
    return false;
  }
  return ++count == kMaxStampsPerFile;
}

#if defined(__SSE2__)
// Bit i set where byte i of the 64 at `bytes` is a digit: the bytes are moved so that '0' becomes
// the smallest signed value, then one signed compare tests all sixteen of a load.
uint64_t DigitMask(const char* bytes) {
  const __m128i moved = _mm_set1_epi8(static_cast<char>('0' + 128));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 10));
  uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const __m128i digit = _mm_cmplt_epi8(_mm_sub_epi8(v, moved), limit);
    mask |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(digit))} << (16 * part);
  }
  return mask;
}
#endif

}  // namespace

int FindDateStamps(const char* window, std::size_t n, DateStamp* found) {
  if (n <= kCandidateBytes) {
    return 0;
  }
  int count = 0;
  const std::size_t lastStart = n - (kCandidateBytes + 1);
  // An accepted year is read from exactly four digits (1997 to 2099 leaves no room for white
  // space or a sign in four bytes), the first being '1' or '2'. Only offsets that start so are
  // tried, in order, as a one-byte step would try them; every other offset is refused unread.
  std::size_t s = 0;
#if defined(__SSE2__)
  // Sixty-four offsets at a time while the next 64 bytes lie in the window too: only the starts of
  // four digits in a row are looked at, which a picture's bytes almost never hold.
  if (n >= 128) {
    uint64_t digits = DigitMask(window);
    for (; s + 128 <= n; s += 64) {
      const uint64_t next = DigitMask(window + s + 64);
      uint64_t starts = digits & (digits >> 1 | next << 63) & (digits >> 2 | next << 62) &
                        (digits >> 3 | next << 61);
      for (; starts != 0; starts &= starts - 1) {
        const char* candidate = window + s + static_cast<std::size_t>(__builtin_ctzll(starts));
        if (TryCandidate(candidate, found, count)) return count;
      }
      digits = next;
    }
  }
#endif
  // Testing the year's last byte first skips four offsets at a time over bytes that are not
  // digits, which is nearly all of a picture.
  while (s <= lastStart) {
    const char* candidate = window + s;
    if (!IsDigit(candidate[3])) {
      s += 4;
    } else if (!IsDigit(candidate[2])) {
      s += 3;
    } else if (!IsDigit(candidate[1])) {
      s += 2;
    } else {
      if (TryCandidate(candidate, found, count)) {
        break;
      }
      s += 1;  // accepted candidates may overlap
    }
  }
  return count;
}

bool ThreeStampsFound(const char* bytes, std::size_t count) {
  DateStamp found[kMaxStampsPerFile];
  return FindDateStamps(bytes, count, found) == kMaxStampsPerFile;
}

DateStamp LatestDateStamp(DateStamp* found, int count) {
  if (count <= 0) {
    return DateStamp{};
  }
  // Latest first; the walk restarts after every swap, so equal stamps keep their found order.
  int k = 0;
  while (k + 1 < count) {
    if (CompareDateStamps(found[k], found[k + 1]) > 0) {
      std::swap(found[k], found[k + 1]);
      k = 0;
    } else {
      ++k;
    }
  }
  return found[0];
}

}  // namespace tokivo
