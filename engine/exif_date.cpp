// The date taken: a bounded walk from the JPEG's start marker to the Exif DateTimeOriginal. Every
// offset read from the file is checked against the bytes at hand before it is followed.
#include "engine/exif_date.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tokivo {

namespace {

constexpr uint16_t kExifIfdTag = 0x8769;
constexpr uint16_t kDateTimeOriginalTag = 0x9003;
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

// The date in a TIFF block (from its byte-order mark on).
std::optional<DateStamp> DateInTiffBlock(const unsigned char* start, std::size_t size) {
  if (size < 8) {
    return std::nullopt;
  }
  bool bigEndian = false;
  if (std::memcmp(start, "II\x2A\x00", 4) == 0) {
    bigEndian = false;
  } else if (std::memcmp(start, "MM\x00\x2A", 4) == 0) {
    bigEndian = true;
  } else {
    return std::nullopt;
  }
  const TiffBlock block(start, size, bigEndian);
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

}  // namespace

std::optional<DateStamp> FindDateTaken(const char* bytes, std::size_t count) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  if (count < 4 || data[0] != 0xFF || data[1] != 0xD8) {
    return std::nullopt;
  }
  std::size_t at = 2;
  for (int step = 0; step < kMaxSegmentsWalked; ++step) {
    if (count - at < 4 || data[at] != 0xFF) {
      return std::nullopt;
    }
    const unsigned char marker = data[at + 1];
    if (marker == 0xDA || marker == 0xD9) {
      return std::nullopt;  // the picture data or its end: no metadata segment follows
    }
    const std::size_t length = static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
    if (length < 2) {
      return std::nullopt;
    }
    const std::size_t body = at + 4;
    const std::size_t bodySize = length - 2;
    if (marker == 0xE1 && bodySize >= 6 && count - body >= 6 &&
        std::memcmp(data + body, "Exif\0\0", 6) == 0) {
      // A segment cut by the end of the bytes at hand is walked as far as it goes.
      const std::size_t available = std::min(bodySize, count - body) - 6;
      return DateInTiffBlock(data + body + 6, available);
    }
    if (bodySize > count - body) {
      return std::nullopt;
    }
    at = body + bodySize;
  }
  return std::nullopt;
}

bool DateTakenFound(const char* bytes, std::size_t count) {
  return FindDateTaken(bytes, count).has_value();
}

}  // namespace tokivo
