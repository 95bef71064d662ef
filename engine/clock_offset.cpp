// The clock offset: parsing, showing and adding it on the calendar.
#include "engine/clock_offset.h"

namespace tokivo {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (month and day may run past their ends).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // The year is counted from March, so that a leap day falls at its very end; January and February
  // belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so a negative year is first lowered by 399: year -1 gives era
  // -1 and year 399 of it.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // With March as month 0, the fraction gives the days before the month: 31 for April, 61 for May.
  // A day past its month's end simply counts on.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
  int64_t year;
  int64_t month;
  int64_t day;
};

CivilDate CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // The divisions take the leap days out before dividing by 365: day 1460, a 29 February, becomes
  // 1459 and stays in year 3.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  return CivilDate{yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Rounds down where plain division rounds toward zero: -30 minutes is day -1, which leaves minute
// 1410, or 23:30.
int64_t FloorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::optional<int32_t> ParseClockOffset(std::string_view text) {
  int sign = 1;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  const std::size_t colon = text.find(':');
  // One or two hour digits and exactly two characters after the colon, which keeps the reads at
  // colon + 1 and colon + 2 inside the text.
  if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3) {
    return std::nullopt;
  }
  int32_t hours = 0;
  for (std::size_t k = 0; k < colon; ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    hours = hours * 10 + (text[k] - '0');
  }
  const char tens = text[colon + 1];
  const char units = text[colon + 2];
  if (tens < '0' || tens > '5' || units < '0' || units > '9') {
    return std::nullopt;
  }
  const int32_t minutes = hours * 60 + (tens - '0') * 10 + (units - '0');
  if (minutes > kMaxOffsetMinutes) {
    return std::nullopt;
  }
  return sign * minutes;
}

std::string FormatClockOffset(int32_t minutes) {
  // Widened before the sign is turned, as the lowest int32_t has no positive counterpart.
  const int64_t magnitude = minutes < 0 ? -static_cast<int64_t>(minutes) : minutes;
  std::string text = minutes > 0 ? "+" : minutes < 0 ? "-" : "";
  text += std::to_string(magnitude / 60);
  text += ':';
  text += static_cast<char>('0' + magnitude % 60 / 10);
  // 60 is a multiple of 10, so the last digit of the total is that of the minutes: 545 gives 9:05.
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

std::optional<DateStamp> ShiftDateStamp(const DateStamp& stamp, int32_t minutes) {
  const int64_t dayMinutes = 24 * 60;
  const int64_t total = (DaysFromCivil(stamp.year, stamp.month, stamp.day) * dayMinutes) +
                        int64_t{stamp.hour} * 60 + stamp.minute + minutes;
  const int64_t days = FloorDivide(total, dayMinutes);
  const int64_t minuteOfDay = total - days * dayMinutes;
  const CivilDate date = CivilFromDays(days);
  // Tested while still 64 bits wide, before the year is narrowed.
  if (date.year < 1 || date.year > 9999) {
    return std::nullopt;
  }
  DateStamp shifted;
  shifted.year = static_cast<int32_t>(date.year);
  shifted.month = static_cast<int32_t>(date.month);
  shifted.day = static_cast<int32_t>(date.day);
  shifted.hour = static_cast<int32_t>(minuteOfDay / 60);
  shifted.minute = static_cast<int32_t>(minuteOfDay % 60);
  shifted.second = stamp.second;
  return shifted;
}

}  // namespace tokivo
