// Test fixtures shared by both hosts: the temp folder's paths and the JPEG-like file bodies.
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace tokivo::test_support {

std::string TempFolder::Join(std::string_view relative) const {
  // With the host's separator, so that a joined path reads as the paths the program composes.
  return path_ + kPathSeparator + HostPath(relative);
}

std::string HostPath(std::string_view slashed) {
  std::string path(slashed);
  std::replace(path.begin(), path.end(), '/', kPathSeparator);
  return path;
}

std::string HostLines(std::string_view text) {
  std::string lines;
  for (const char byte : text) {
    // The text must hold bare "\n": a CR already before it is copied too, and would be doubled
    // where kLineEnd is CR LF.
    if (byte == '\n') {
      lines += kLineEnd;
    } else {
      lines += byte;
    }
  }
  return lines;
}

std::string FolderOfLength(const TempFolder& temp, std::size_t length) {
  std::string path = temp.path();
  // Goes on while a separator and 200 bytes still leave the path short of `length`, so no name
  // exceeds 200 bytes. From a temp path of 30 bytes to 500: 231, 432, then a last name of 67.
  // `length` must be greater than the temp path's, as the subtraction below is unsigned.
  while (path.size() + 1 + 200 < length) {
    path += kPathSeparator + std::string(200, 'd');
  }
  path += kPathSeparator + std::string(length - path.size() - 1, 'e');
  MakeFolders(path);
  return path;
}

namespace {

// A JPEG segment: its marker, its length (which counts itself, not the marker), its body.
std::string Segment(char marker, std::string_view body) {
  // The length is written high byte first: a body of 300 bytes gives 302, the bytes 01 2E. Two
  // bytes hold no more than 65535, so a body may have at most 65533.
  const std::size_t length = body.size() + 2;
  std::string segment{'\xFF', marker, static_cast<char>(length >> 8 & 0xFF),
                      static_cast<char>(length & 0xFF)};
  return segment.append(body);
}

// The file padded to `size` bytes (where it is shorter) and ended by EOI.
std::string PaddedAndEnded(std::string file, std::size_t size) {
  // Keeps two bytes for EOI: 100 bytes padded to 2048 get 1946 of filler. A file already too long
  // is not cut and ends up longer than `size`.
  if (file.size() + 2 < size) file.append(size - file.size() - 2, '\x55');
  return file + "\xFF\xD9";
}

// A directory is a two-byte entry count, 12 bytes for each entry and a four-byte offset of the
// next directory: 30 bytes for two entries.
constexpr std::size_t kIfd0Bytes = 2 + 2 * 12 + 4;
constexpr std::size_t kExifIfdBytes = 2 + 2 * 12 + 4;

std::size_t ValuesStart(const DatesLayout& layout) {
  // Counted from the start of the TIFF block, whose header takes 8 bytes: 68 when both gaps are
  // zero.
  return 8 + kIfd0Bytes + layout.gapBeforeExifIfd + kExifIfdBytes + layout.gapBeforeValues;
}

void PutLittle(std::string& out, uint32_t value, int bytes) {
  // The shift binds tighter than the mask, so byte k is taken out whole: 0x8769 in two bytes gives
  // 69 87.
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>(value >> 8 * k & 0xFF));
}

// `value` is the data itself when it fits in four bytes, otherwise its offset in the TIFF block,
// as for the 20-byte dates.
void PutEntry(std::string& out, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  PutLittle(out, tag, 2);
  PutLittle(out, type, 2);
  PutLittle(out, count, 4);
  PutLittle(out, value, 4);
}

}  // namespace

std::string JpegWithDates(const std::vector<std::string>& dateTexts, std::size_t size) {
  // No directory points to these dates; they simply follow eight zero bytes.
  std::string exif = std::string("Exif\0\0", 6) + "II*\0" + std::string(8, '\0');
  for (const auto& text : dateTexts) {
    exif += text;
    exif.push_back('\0');
  }
  return PaddedAndEnded("\xFF\xD8" + Segment('\xE1', exif), size);
}

std::string JpegWithDateTaken(const std::string& original, bool bigEndian,
                              const std::vector<std::string>& otherTexts) {
  const auto put16 = [bigEndian](std::string& out, uint32_t value) {
    const char high = static_cast<char>(value >> 8 & 0xFF), low = static_cast<char>(value & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  };
  const auto put32 = [bigEndian, &put16](std::string& out, uint32_t value) {
    // Swaps the halves as put16 swaps the bytes: 26 becomes 00 00 00 1A in big-endian order and 1A
    // 00 00 00 in little-endian.
    put16(out, bigEndian ? value >> 16 : value & 0xFFFF);
    put16(out, bigEndian ? value & 0xFFFF : value >> 16);
  };
  // The explicit length keeps the zero byte, which would otherwise end the literal.
  std::string tiff = bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
  put32(tiff, 8);
  put16(tiff, 1);  // IFD0: the Exif IFD pointer
  put16(tiff, 0x8769);
  put16(tiff, 4);
  put32(tiff, 1);
  // 8 + 2 + 12 + 4 = 26, just past IFD0; the Exif IFD takes 18 bytes more, which puts the date at
  // 44. Another entry in IFD0 would move both offsets.
  put32(tiff, 26);
  put32(tiff, 0);
  put16(tiff, 1);  // the Exif IFD: DateTimeOriginal
  put16(tiff, 0x9003);
  put16(tiff, 2);
  put32(tiff, 20);
  put32(tiff, 44);
  put32(tiff, 0);
  tiff += original;
  // The date's field is exactly 20 bytes whatever the length of `original`, so the other texts
  // start at 64.
  tiff.resize(44 + 20, '\0');
  for (const std::string& text : otherTexts) {
    tiff += text;
    tiff.push_back('\0');
  }
  std::string file = "\xFF\xD8" + Segment('\xE1', std::string("Exif\0\0", 6) + tiff);
  file += "\xFF\xDB";
  file.append(600, '\x55');
  file += "\xFF\xD9";
  return file;
}

std::size_t JpegDatesEnd(const DatesLayout& layout) {
  // With an all-zero layout this is 12 + 68 + 60 = 140, the offset just past the last date's zero.
  return layout.segmentBefore + kTiffStartInJpeg + ValuesStart(layout) + 3 * 20;
}

std::string JpegWithLaidOutDates(const DatesLayout& layout, const std::string& dateTime,
                                 const std::string& original, const std::string& digitized,
                                 std::size_t size) {
  const std::size_t values = ValuesStart(layout);
  const uint32_t exifIfd = static_cast<uint32_t>(8 + kIfd0Bytes + layout.gapBeforeExifIfd);
  std::string tiff("II*\0", 4);
  PutLittle(tiff, 8, 4);
  PutLittle(tiff, 2, 2);
  // TIFF wants a directory's entries in ascending tag order, here and in the Exif IFD.
  PutEntry(tiff, 0x0132, 2, 20, static_cast<uint32_t>(values));
  PutEntry(tiff, 0x8769, 4, 1, exifIfd);
  PutLittle(tiff, 0, 4);
  tiff.append(layout.gapBeforeExifIfd, '\x3C');
  PutLittle(tiff, 2, 2);
  PutEntry(tiff, 0x9003, 2, 20, static_cast<uint32_t>(values + 20));
  PutEntry(tiff, 0x9004, 2, 20, static_cast<uint32_t>(values + 40));
  PutLittle(tiff, 0, 4);
  tiff.append(layout.gapBeforeValues, '\x4D');
  for (const std::string* text : {&dateTime, &original, &digitized}) {
    tiff += *text;
    // Brings each value to 20 bytes: a 19-byte date gains one zero, a longer text is cut. The next
    // one then starts where its entry points.
    tiff.resize(tiff.size() + 20 - text->size(), '\0');
  }
  std::string file = "\xFF\xD8";
  if (layout.segmentBefore > 0) {
    // segmentBefore counts the marker and length bytes too, so it must be 0 or at least 4: 1000
    // gives a body of 996.
    file += Segment('\xED', std::string(layout.segmentBefore - 4, '\x2E'));
  }
  file += Segment('\xE1', std::string("Exif\0\0", 6) + tiff);
  return PaddedAndEnded(file, size);
}

}  // namespace tokivo::test_support
