// The Exif dates: bounded walks from the JPEG's start marker to the Exif DateTimeOriginal, and to
// the places of all three date texts. Every offset read from the file is checked against the bytes
// at hand before it is followed.
#include "engine/exif_date.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tokivo {

namespace {

constexpr uint16_t kExifIfdTag = 0x8769;
constexpr uint16_t kDateTimeTag = 0x0132;
constexpr uint16_t kDateTimeOriginalTag = 0x9003;
constexpr uint16_t kDateTimeDigitizedTag = 0x9004;
constexpr uint16_t kAsciiType = 2;
constexpr uint16_t kLongType = 4;
constexpr std::size_t kDirectoryEntryBytes = 12;

// A byte range the walk may read, with the TIFF block's byte order.
class TiffBlock {
 public:
  TiffBlock(const unsigned char* start, std::size_t size, bool bigEndian)
      : start_(start), size_(size), bigEndian_(bigEndian) {}

  bool Holds(std::size_t offset, std::size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  uint16_t Read16(std::size_t offset) const {
    const unsigned char* p = start_ + offset;
    return bigEndian_ ? static_cast<uint16_t>(p[0] << 8 | p[1])
                      : static_cast<uint16_t>(p[1] << 8 | p[0]);
  }
  uint32_t Read32(std::size_t offset) const {
    const unsigned char* p = start_ + offset;
    return bigEndian_ ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                      : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
  }
  const unsigned char* At(std::size_t offset) const { return start_ + offset; }

 private:
  const unsigned char* start_;
  std::size_t size_;
  bool bigEndian_;
};

// The offset of the entry with `tag` in the directory at `directory`; nothing when the directory
// or the tag is not there.
std::optional<std::size_t> FindEntry(const TiffBlock& block, std::size_t directory, uint16_t tag) {
  if (!block.Holds(directory, 2)) {
    return std::nullopt;
  }
  const uint16_t entries = block.Read16(directory);
  for (uint16_t k = 0; k < entries && k < kMaxDirectoryEntries; ++k) {
    const std::size_t entry = directory + 2 + k * kDirectoryEntryBytes;
    if (!block.Holds(entry, kDirectoryEntryBytes)) {
      return std::nullopt;
    }
    if (block.Read16(entry) == tag) {
      return entry;
    }
  }
  return std::nullopt;
}

bool IsDigitByte(unsigned char c) { return c >= '0' && c <= '9'; }

int32_t Digits(const unsigned char* p, std::size_t n) {
  int32_t value = 0;
  for (std::size_t k = 0; k < n; ++k) value = value * 10 + (p[k] - '0');
  return value;
}

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// "YYYY:MM:DD HH:MM:SS" exactly, naming a real moment.
std::optional<DateStamp> ReadExifDate(const unsigned char* p) {
  static constexpr char kPattern[] = "dddd:dd:dd dd:dd:dd";
  for (std::size_t k = 0; k < kCandidateBytes; ++k) {
    if (kPattern[k] == 'd' ? !IsDigitByte(p[k]) : p[k] != static_cast<unsigned char>(kPattern[k])) {
      return std::nullopt;
    }
  }
  DateStamp stamp;
  stamp.year = Digits(p, 4);
  stamp.month = Digits(p + 5, 2);
  stamp.day = Digits(p + 8, 2);
  stamp.hour = Digits(p + 11, 2);
  stamp.minute = Digits(p + 14, 2);
  stamp.second = Digits(p + 17, 2);
  if (stamp.year < 1 || stamp.month < 1 || stamp.month > 12 || stamp.day < 1 ||
      stamp.day > DaysInMonth(stamp.year, stamp.month) || stamp.hour > 23 || stamp.minute > 59 ||
      stamp.second > 59) {
    return std::nullopt;
  }
  return stamp;
}

// The byte order that a TIFF block's first four bytes name (true: big-endian); nothing when they
// name none.
std::optional<bool> BigEndianOf(const unsigned char* start) {
  if (std::memcmp(start, "II\x2A\x00", 4) == 0) {
    return false;
  }
  if (std::memcmp(start, "MM\x00\x2A", 4) == 0) {
    return true;
  }
  return std::nullopt;
}

// The date in a TIFF block (from its byte-order mark on).
std::optional<DateStamp> DateInTiffBlock(const unsigned char* start, std::size_t size) {
  const std::optional<bool> bigEndian = size < 8 ? std::nullopt : BigEndianOf(start);
  if (!bigEndian) {
    return std::nullopt;
  }
  const TiffBlock block(start, size, *bigEndian);
  const std::optional<std::size_t> pointer = FindEntry(block, block.Read32(4), kExifIfdTag);
  if (!pointer || block.Read16(*pointer + 2) != kLongType || block.Read32(*pointer + 4) != 1) {
    return std::nullopt;
  }
  const std::optional<std::size_t> date =
      FindEntry(block, block.Read32(*pointer + 8), kDateTimeOriginalTag);
  if (!date || block.Read16(*date + 2) != kAsciiType || block.Read32(*date + 4) < kCandidateBytes) {
    return std::nullopt;
  }
  // Twenty bytes or more never fit in the entry: the value stands at its offset.
  const uint32_t valueOffset = block.Read32(*date + 8);
  if (!block.Holds(valueOffset, kCandidateBytes)) {
    return std::nullopt;
  }
  return ReadExifDate(block.At(valueOffset));
}

// Past a step of the walk that lies outside the bytes at hand, the bytes a read takes to see what
// follows it.
constexpr std::size_t kPageBeyond = 4096;

// A date's value: the text and its terminating zero (a count of 20 or more never fits in its
// entry).
constexpr std::size_t kDateValueBytes = kCandidateBytes + 1;

// How far the date values named in the directory at `directory` reach, from the block's start (0:
// none named); a directory or an entry outside the bytes at hand reaches a page past its start.
// With `exifDirectory`, the Exif IFD pointer's value goes there.
std::size_t DatesReachInDirectory(const TiffBlock& block, std::size_t directory, uint16_t firstTag,
                                  uint16_t secondTag, std::optional<std::size_t>* exifDirectory) {
  if (!block.Holds(directory, 2)) {
    return directory + kPageBeyond;
  }
  std::size_t reach = 0;
  const uint16_t entries = block.Read16(directory);
  for (uint16_t k = 0; k < entries && k < kMaxDirectoryEntries; ++k) {
    const std::size_t entry = directory + 2 + k * kDirectoryEntryBytes;
    if (!block.Holds(entry, kDirectoryEntryBytes)) {
      return std::max(reach, entry + kPageBeyond);
    }
    const uint16_t tag = block.Read16(entry);
    const uint16_t type = block.Read16(entry + 2);
    const uint32_t values = block.Read32(entry + 4);
    if ((tag == firstTag || tag == secondTag) && type == kAsciiType && values >= kDateValueBytes) {
      reach = std::max(reach, block.Read32(entry + 8) + kDateValueBytes);
    }
    if (exifDirectory && tag == kExifIfdTag && type == kLongType && values == 1) {
      *exifDirectory = block.Read32(entry + 8);
    }
  }
  return reach;
}

// How far the dates of a TIFF block (from its byte-order mark on) reach, from its start; `size`
// bytes of it are at hand.
std::size_t DatesReachInTiffBlock(const unsigned char* start, std::size_t size) {
  if (size < 8) {
    return kPageBeyond;
  }
  const std::optional<bool> bigEndian = BigEndianOf(start);
  if (!bigEndian) {
    return 0;
  }
  const TiffBlock block(start, size, *bigEndian);
  std::optional<std::size_t> exifDirectory;
  const std::size_t reach =
      DatesReachInDirectory(block, block.Read32(4), kDateTimeTag, kDateTimeTag, &exifDirectory);
  if (!exifDirectory) {
    return reach;
  }
  return std::max(reach, DatesReachInDirectory(block, *exifDirectory, kDateTimeOriginalTag,
                                               kDateTimeDigitizedTag, nullptr));
}

// Where the walk from the JPEG's start marker along its segments ends: at the Exif segment's TIFF
// block, at a step that lies outside the bytes at hand, or nowhere (not a JPEG, a broken walk, the
// picture before any Exif segment).
struct ExifSegmentWalk {
  bool found = false;         // at the TIFF block
  std::size_t tiff = 0;       // its offset in the file
  std::size_t available = 0;  // its bytes at hand: a block cut by their end goes as far as they go
  std::size_t outside = 0;    // not found: the offset of the step that lies outside (0: none)
};

ExifSegmentWalk WalkToExifSegment(const char* bytes, std::size_t count) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  ExifSegmentWalk walk;
  if (count < 4 || data[0] != 0xFF || data[1] != 0xD8) {
    return walk;
  }
  std::size_t at = 2;
  for (int step = 0; step < kMaxSegmentsWalked; ++step) {
    if (count - at < 4) {
      walk.outside = at;  // the next segment begins outside
      return walk;
    }
    if (data[at] != 0xFF) {
      return walk;
    }
    const unsigned char marker = data[at + 1];
    if (marker == 0xDA || marker == 0xD9) {
      return walk;  // the picture data or its end: no metadata segment follows
    }
    const std::size_t length = static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
    if (length < 2) {
      return walk;
    }
    const std::size_t body = at + 4;
    const std::size_t bodySize = length - 2;
    if (marker == 0xE1 && bodySize >= 6 && count - body < 6) {
      walk.outside = at;  // an APP1 segment whose name lies outside
      return walk;
    }
    if (marker == 0xE1 && bodySize >= 6 && std::memcmp(data + body, "Exif\0\0", 6) == 0) {
      walk.found = true;
      walk.tiff = body + 6;
      walk.available = std::min(bodySize, count - body) - 6;
      return walk;
    }
    if (bodySize > count - body) {
      walk.outside = body + bodySize;  // the next segment begins outside
      return walk;
    }
    at = body + bodySize;
  }
  return walk;
}

}  // namespace

std::optional<DateStamp> FindDateTaken(const char* bytes, std::size_t count) {
  const ExifSegmentWalk walk = WalkToExifSegment(bytes, count);
  if (!walk.found) {
    return std::nullopt;
  }
  return DateInTiffBlock(reinterpret_cast<const unsigned char*>(bytes) + walk.tiff, walk.available);
}

bool DateTakenFound(const char* bytes, std::size_t count) {
  return FindDateTaken(bytes, count).has_value();
}

std::size_t ExifDatesReach(const char* bytes, std::size_t count) {
  const ExifSegmentWalk walk = WalkToExifSegment(bytes, count);
  if (!walk.found) {
    return walk.outside == 0 ? 0 : walk.outside + kPageBeyond;
  }
  const std::size_t reach = DatesReachInTiffBlock(
      reinterpret_cast<const unsigned char*>(bytes) + walk.tiff, walk.available);
  return reach == 0 ? 0 : walk.tiff + reach;
}

}  // namespace tokivo
