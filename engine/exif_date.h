// The date taken: the Exif DateTimeOriginal of a JPEG, read by walking the file's own structure
// (the APP1 Exif segment, its TIFF header, IFD0, the Exif IFD) within the bytes at hand.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/date_text.h"

namespace tokivo {

// Segments and directory entries looked at before the walk gives up: a file of any content is
// walked in a bounded number of steps, whatever its offsets and counts say.
inline constexpr int kMaxSegmentsWalked = 32;
inline constexpr int kMaxDirectoryEntries = 512;

// The DateTimeOriginal ("YYYY:MM:DD HH:MM:SS", a real calendar date, hour below 24) of the JPEG
// whose first `count` bytes are given. Nothing when the walk finds no such date within them: not
// a JPEG, no Exif segment, an offset or a count that points outside, a malformed or blank date.
// Every byte read lies inside the given bytes, and more bytes never change a date found in fewer.
std::optional<DateStamp> FindDateTaken(const char* bytes, std::size_t count);

// True when these first bytes of a window already hold the date taken; a read may end there.
bool DateTakenFound(const char* bytes, std::size_t count);

}  // namespace tokivo
