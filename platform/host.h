// Host conventions that paths and text lines are composed with: the one place where the two
// hosts differ in a constant.
#pragma once

#include <cstddef>
#include <string_view>

namespace tokivo {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr char kOtherSeparator = '/';  // also a separator in a path split
inline constexpr bool kHasDriveLetters = true;
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr char kOtherSeparator = '/';
inline constexpr bool kHasDriveLetters = false;
inline constexpr std::string_view kLineEnd = "\n";
#endif

// Longest path text an entry holds: a path of this many bytes or more is refused, never cut. On
// Windows every path the system can reach: 32,767 UTF-16 units, each at most three bytes of the
// program's UTF-8.
#ifdef _WIN32
inline constexpr std::size_t kMaxPathBytes = 32767 * 3;
#else
inline constexpr std::size_t kMaxPathBytes = 1023;
#endif

}  // namespace tokivo
