// Host conventions that the engine composes paths and text lines with.
#pragma once

#include <cstddef>
#include <string_view>

namespace tokivo {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kLineEnd = "\n";
#endif

// Longest path text an entry holds: a path of this many bytes or more is refused, never cut.
inline constexpr std::size_t kMaxPathBytes = 1023;

}  // namespace tokivo
