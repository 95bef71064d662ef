// The local clock, broken down as the rename log writes it.
#pragma once

namespace tokivo {

struct LocalTime {
  int year = 0;    // full year, e.g. 2009
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 60
};

// The current local time.
LocalTime LocalTimeNow();

}  // namespace tokivo
