// Test fixtures on real files: a fresh temp folder removed at the end, and small files written
// with exactly the bytes a case needs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace tokivo::test_support {

// A fresh folder under the system's temp folder, removed with everything in it on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // path(), a separator and `relative`, whose slashes become the host's separator
  std::string Join(std::string_view relative) const;

 private:
  std::string path_;
};

// Writes a file with these bytes (creating missing parent folders).
void WriteFile(const std::string& path, std::string_view bytes);
// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Names in a folder, sorted, "." and ".." left out.
std::vector<std::string> ListNames(const std::string& folder);
void MakeFolders(const std::string& path);
// A path written with slashes, in the host's separators (on Windows every "/" becomes "\"), as
// the program composes paths.
std::string HostPath(std::string_view slashed);
// A text whose lines end in "\n", with the host's line ends (CR LF on Windows), as the rename
// listing and the rename log end their lines.
std::string HostLines(std::string_view text);
// Makes `link` a symbolic link to `target` (relative to the link's folder, or absolute). False
// where the host makes none (Wine's links do nothing): the test then has nothing to show. On POSIX
// a failure also fails the test.
bool MakeSymbolicLink(const std::string& target, const std::string& link);
// Makes a folder below `temp` whose path is exactly `length` bytes long (folders of 200 bytes and
// one of the rest), and returns its path.
std::string FolderOfLength(const TempFolder& temp, std::size_t length);

// Whether the host's calls reach a path longer than an entry's 1023 bytes. On Windows an entry
// takes every path the system can reach (32,767 UTF-16 units): no longer path can be made to be
// refused, and the Windows tests cover long paths instead.
inline constexpr bool kOverlongPathsReachable = !kHasDriveLetters;
inline constexpr const char* kOverlongPathsUnreachable =
    "an entry on Windows takes every path the system can reach";

// A small JPEG-like file body: SOI, an APP1 "Exif" segment holding the given date texts (each
// 19 bytes, NUL-terminated as a camera writes them), padding to `size` bytes, EOI.
std::string JpegWithDates(const std::vector<std::string>& dateTexts, std::size_t size = 2048);

// A JPEG-like file whose APP1 Exif segment is a real TIFF structure: IFD0 with one entry, the
// pointer to the Exif IFD, and there DateTimeOriginal (tag 0x9003, ASCII, 20 bytes) holding
// `original` and its terminating zero, in either byte order. `otherTexts` follow the TIFF block
// inside the segment, as a camera's or an editor's DateTime and other dates would.
// Byte offsets inside the TIFF block: IFD0 at 8, the Exif IFD at 26, the date at 44.
std::string JpegWithDateTaken(const std::string& original, bool bigEndian,
                              const std::vector<std::string>& otherTexts = {});
// Where the TIFF block of a JpegWithDateTaken file begins.
inline constexpr std::size_t kTiffStartInJpeg = 12;

// Where a camera's dates may stand in its photo: how many bytes come before them, and where.
struct DatesLayout {
  std::size_t segmentBefore = 0;  // an APP13 segment of this size (a preview) before the Exif one
  std::size_t gapBeforeExifIfd = 0;  // a value of IFD0 (an XMP packet) before the Exif IFD
  std::size_t gapBeforeValues = 0;   // a maker note between the directories and the dates
};
// A JPEG-like file of `size` bytes laid out as `layout` says: SOI, the APP13 segment if any, the
// APP1 Exif segment (little-endian TIFF: IFD0 at 8 with DateTime and the Exif IFD pointer, the gap,
// the Exif IFD with DateTimeOriginal and DateTimeDigitized, the gap, the three values in that
// order, 20 bytes each with their zero), padding, EOI. The dates end at JpegDatesEnd(layout).
std::string JpegWithLaidOutDates(const DatesLayout& layout, const std::string& dateTime,
                                 const std::string& original, const std::string& digitized,
                                 std::size_t size);
std::size_t JpegDatesEnd(const DatesLayout& layout);

}  // namespace tokivo::test_support
