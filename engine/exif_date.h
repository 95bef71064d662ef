// The Exif dates of a JPEG, by walking the file's own structure (the APP1 Exif segment, its TIFF
// header, IFD0, the Exif IFD) within the bytes at hand: the date taken, and how far into the file
// the dates reach.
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

// How far into the file its Exif date texts reach (IFD0's DateTime, the Exif IFD's
// DateTimeOriginal and DateTimeDigitized), as far as its first `count` bytes tell: the offset just
// past the last of them whose place these bytes give, or past a page (4096 bytes) beyond the first
// step of the walk that lies outside them (a segment, a directory or an entry: a camera's dates
// follow their directories closely). 0 when the bytes tell nothing: not a JPEG, no Exif segment,
// no date entry, a walk that breaks off. Every byte read lies inside the given bytes. Only a guide
// to how far a read should go: whatever it says, the dates are looked for in the bytes read.
std::size_t ExifDatesReach(const char* bytes, std::size_t count);

}  // namespace tokivo
