// The local clock.
#pragma once

#include <ctime>

namespace tokivo {

// The current local time broken down as the C library does it (years since 1900, months from 0);
// all zero when it cannot be had.
std::tm LocalTimeNow();

}  // namespace tokivo
