// The clock offset: its text in both directions, and the calendar it is added on.
#include "engine/clock_offset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tokivo {
namespace {

// Checks reading and writing of an offset in minutes, and then adding such an offset to a date.
// Each test runs a table of rows, and a refused text or an unreachable date shows as an empty
// optional. The limit is 48 hours either way, inclusive: "-48:00" gives -2880 and "+48:01" is
// refused.
TEST(ClockOffsetTest, ReadsSignedHoursAndMinutes) {
  const struct {
    const char* text;
    std::optional<int32_t> minutes;
  } rows[] = {
      {"+9:00", 540},
      {"-1:30", -90},
      {"0:00", 0},
      {"+09:05", 545},
      {"-48:00", -2880},
      {"+48:01", std::nullopt},
      {"+1:60", std::nullopt},
      {"+1:5", std::nullopt},
      {"1", std::nullopt},
      {"+:30", std::nullopt},
      {"+123:00", std::nullopt},
      {"", std::nullopt},
      {"+1:00 ", std::nullopt},
      {"++1:00", std::nullopt},
      {"+1:0x", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ParseClockOffset(row.text), row.minutes);
    // The round trip compares minutes, not text, because "+09:05" need not come back with its
    // leading zero. Zero has its exact text checked below.
    if (row.minutes && *row.minutes != 0) {
      EXPECT_EQ(ParseClockOffset(FormatClockOffset(*row.minutes)), row.minutes);
    }
  }
  EXPECT_EQ(FormatClockOffset(540), "+9:00");
  // The hour part is 0 and cannot carry a sign, so the minus must come from the whole value.
  EXPECT_EQ(FormatClockOffset(-5), "-0:05");
  EXPECT_EQ(FormatClockOffset(0), "0:00");
}

TEST(ClockOffsetTest, CrossesDaysMonthsAndYearsOnTheCalendar) {
  const struct {
    const char* name;
    DateStamp from;  // second, minute, hour, day, month, year
    int32_t minutes;
    const char* expected;
  } rows[] = {
      {"into the new year", {15, 30, 23, 31, 12, 2023}, 60, "2024-01-01 00:30:15"},
      {"back into the old year", {0, 10, 0, 1, 1, 2024}, -30, "2023-12-31 23:40:00"},
      {"onto a leap day", {5, 0, 23, 28, 2, 2024}, 120, "2024-02-29 01:00:05"},
      {"past February in a common year", {5, 0, 23, 28, 2, 2023}, 120, "2023-03-01 01:00:05"},
      {"back onto a leap day", {0, 0, 0, 1, 3, 2024}, -1, "2024-02-29 23:59:00"},
      {"no leap day in 2100", {0, 0, 23, 28, 2, 2100}, 60, "2100-03-01 00:00:00"},
      {"a leap day in 2000", {0, 0, 23, 28, 2, 2000}, 60, "2000-02-29 00:00:00"},
      {"into the next month", {0, 0, 22, 30, 4, 2023}, 9 * 60, "2023-05-01 07:00:00"},
      {"two days back", {0, 0, 12, 1, 3, 2023}, -48 * 60, "2023-02-27 12:00:00"},
      {"hour 24 as the scan accepts it", {0, 0, 24, 31, 1, 2023}, 30, "2023-02-01 00:30:00"},
      {"31 February as the scan accepts it", {0, 0, 10, 31, 2, 2023}, 1, "2023-03-03 10:01:00"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The first row takes 23:30:15 to 24:30:15, which is 00:30:15 on the next day. Dates off the
    // calendar roll forward: 31 February 2023 is three days past the 28th, so it counts as 3
    // March.
    const std::optional<DateStamp> shifted = ShiftDateStamp(row.from, row.minutes);
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(shifted);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", shifted->year, shifted->month,
                  shifted->day, shifted->hour, shifted->minute, shifted->second);
    EXPECT_STREQ(text, row.expected);
  }
  // An hour later the year would be 10000, so no date is given.
  EXPECT_FALSE(ShiftDateStamp(DateStamp{0, 30, 23, 31, 12, 9999}, 60));
}

}  // namespace
}  // namespace tokivo
