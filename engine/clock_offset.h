// The clock offset: a fixed shift of the date a photo is named after, for a camera whose clock was
// set to another time zone or missed summer time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/date_text.h"

namespace tokivo {

// Offsets reach a little over a day either way: more than any time zone apart.
inline constexpr int32_t kMaxOffsetMinutes = 48 * 60;

// Reads "±H:MM" (or "±HH:MM"; "0:00" without a sign): minutes below 60, at most 48 hours.
// Nothing when the text is not such an offset.
std::optional<int32_t> ParseClockOffset(std::string_view text);

// "+9:00", "-0:30"; "0:00" for none.
std::string FormatClockOffset(int32_t minutes);

// The stamp shifted by `minutes` on the calendar: a day, a month or a year is crossed as the
// calendar crosses it, leap days included. A stamp the scan accepted with a day past its month's
// end or hour 24 is first read as the calendar would count it (31 February is 3 March). Nothing
// when the result falls outside the years 1 to 9999, which a name cannot show.
std::optional<DateStamp> ShiftDateStamp(const DateStamp& stamp, int32_t minutes);

}  // namespace tokivo
