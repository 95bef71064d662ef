// The date-stamp scan: a loose match of "YYYY:MM:DD HH:MM:SS" over the raw bytes of a file's head,
// the latest of the first three matches, and the target path named after it.
#include "engine/date_stamp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/clock_offset.h"
#include "engine/exif_date.h"
#include "engine/read_ahead.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

// Byte offsets of the six fields inside a candidate, and their widths.
struct FieldCut {
  std::size_t offset;
  std::size_t width;
};
constexpr FieldCut kYearCut{0, 4};
constexpr FieldCut kMonthCut{5, 2};
constexpr FieldCut kDayCut{8, 2};
constexpr FieldCut kHourCut{11, 2};
constexpr FieldCut kMinuteCut{14, 2};
constexpr FieldCut kSecondCut{17, 2};

// One matching separator position is enough for a candidate to be read at all.
bool AnySeparatorMatches(const char* bytes) {
  return bytes[4] == ':' || bytes[7] == ':' || bytes[10] == ' ' || bytes[13] == ':' ||
         bytes[16] == ':';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLeadingSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a field of at most `width` bytes as atol would read it from a text holding only those
// bytes: leading white space, one optional sign, then digits; a zero byte ends the field.
int32_t ReadField(const char* bytes, FieldCut cut) {
  const char* p = bytes + cut.offset;
  const char* const end = p + cut.width;
  while (p < end && IsLeadingSpace(*p)) {
    ++p;
  }
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  int32_t value = 0;  // at most four digits: no overflow
  while (p < end && *p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    ++p;
  }
  return negative ? -value : value;
}

// A negative value wraps to a large unsigned one and fails, as the range tests intend.
bool InRange(int32_t value, uint32_t low, uint32_t high) {
  const auto asUnsigned = static_cast<uint32_t>(value);
  return asUnsigned >= low && asUnsigned <= high;
}

// "%04d%02d%02d%02d%02d%02d" of year to second; room for six ints of any value.
struct StampText {
  char text[6 * 11 + 1 + 16];
};

StampText RenderStamp(const DateStamp& stamp) {
  StampText rendered{};
  std::snprintf(rendered.text, sizeof rendered.text, "%04d%02d%02d%02d%02d%02d", stamp.year,
                stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second);
  return rendered;
}

// True when "%04d" of the year and "%02d" of the other fields print exactly their widths: every
// value that a scan can accept, and then the digits are written here without a format.
bool FitsFixedWidths(const DateStamp& stamp) {
  const auto twoDigits = [](int32_t value) { return value >= 0 && value <= 99; };
  return stamp.year >= 0 && stamp.year <= 9999 && twoDigits(stamp.month) && twoDigits(stamp.day) &&
         twoDigits(stamp.hour) && twoDigits(stamp.minute) && twoDigits(stamp.second);
}

// Two digits of a value from 0 to 99.
void PutTwoDigits(char* at, int32_t value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
}

// "%04d%02d%02d_%02d%02d%02d" of year to second.
void AppendTimeText(std::string& out, const DateStamp& stamp) {
  if (FitsFixedWidths(stamp)) {
    char text[15];
    PutTwoDigits(text, stamp.year / 100);
    PutTwoDigits(text + 2, stamp.year % 100);
    PutTwoDigits(text + 4, stamp.month);
    PutTwoDigits(text + 6, stamp.day);
    text[8] = '_';
    PutTwoDigits(text + 9, stamp.hour);
    PutTwoDigits(text + 11, stamp.minute);
    PutTwoDigits(text + 13, stamp.second);
    out.append(text, sizeof text);
    return;
  }
  char timeText[6 * 11 + 2 + 16];
  std::snprintf(timeText, sizeof timeText, "%04d%02d%02d_%02d%02d%02d", stamp.year, stamp.month,
                stamp.day, stamp.hour, stamp.minute, stamp.second);
  out += timeText;
}

}  // namespace

int ParseDateCandidate(const char* bytes, DateStamp& stamp) {
  if (!AnySeparatorMatches(bytes)) {
    return 0;
  }
  const int32_t year = ReadField(bytes, kYearCut);
  const int32_t month = ReadField(bytes, kMonthCut);
  const int32_t day = ReadField(bytes, kDayCut);
  const int32_t hour = ReadField(bytes, kHourCut);
  const int32_t minute = ReadField(bytes, kMinuteCut);
  const int32_t second = ReadField(bytes, kSecondCut);
  if (!InRange(year, 1997, 2099) || !InRange(month, 1, 12) || !InRange(day, 1, 31) ||
      !InRange(hour, 0, 24) || !InRange(minute, 0, 59) || !InRange(second, 0, 59)) {
    return 0;
  }
  stamp.second = second;
  stamp.minute = minute;
  stamp.hour = hour;
  stamp.day = day;
  stamp.month = month;
  stamp.year = year;
  return 1;
}

int CompareDateStamps(const DateStamp& a, const DateStamp& b) {
  if (a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
      a.month == b.month && a.year == b.year) {
    return 0;
  }
  if (FitsFixedWidths(a) && FitsFixedWidths(b)) {
    // Fixed-width renderings compare as the numbers do, field by field from the year.
    const auto key = [](const DateStamp& s) {
      return std::tuple(s.year, s.month, s.day, s.hour, s.minute, s.second);
    };
    return key(a) < key(b) ? 1 : -1;
  }
  const StampText textA = RenderStamp(a);
  const StampText textB = RenderStamp(b);
  // strcmp compares as unsigned bytes.
  return std::strcmp(textA.text, textB.text) < 0 ? 1 : -1;
}

int FindDateStamps(const char* window, std::size_t n, DateStamp* found) {
  if (n <= kCandidateBytes) {
    return 0;
  }
  int count = 0;
  const std::size_t lastStart = n - (kCandidateBytes + 1);
  // An accepted year is read from exactly four digits (1997 to 2099 leaves no room for white
  // space or a sign in four bytes), the first being '1' or '2'. A byte that cannot stand at a
  // year position refuses every candidate whose year covers it, so the scan moves past it at
  // once: testing the year's last byte first skips four offsets at a time over bytes that are
  // not digits, which is nearly all of a picture. Every offset not skipped this way is tried in
  // order, as a one-byte step would try it.
  std::size_t s = 0;
  while (s <= lastStart) {
    const char* candidate = window + s;
    if (!IsDigit(candidate[3])) {
      s += 4;
    } else if (!IsDigit(candidate[2])) {
      s += 3;
    } else if (!IsDigit(candidate[1])) {
      s += 2;
    } else if ((candidate[0] != '1' && candidate[0] != '2') || !AnySeparatorMatches(candidate)) {
      s += 1;
    } else {
      if (ParseDateCandidate(candidate, found[count]) == 1) {
        ++count;
        if (count == kMaxStampsPerFile) {
          break;
        }
      }
      s += 1;  // accepted candidates may overlap
    }
  }
  return count;
}

bool ThreeStampsFound(const char* bytes, std::size_t count) {
  DateStamp found[kMaxStampsPerFile];
  return FindDateStamps(bytes, count, found) == kMaxStampsPerFile;
}

DateStamp LatestDateStamp(DateStamp* found, int count) {
  if (count <= 0) {
    return DateStamp{};
  }
  // Latest first; the walk restarts after every swap, so equal stamps keep their found order.
  int k = 0;
  while (k + 1 < count) {
    if (CompareDateStamps(found[k], found[k + 1]) > 0) {
      std::swap(found[k], found[k + 1]);
      k = 0;
    } else {
      ++k;
    }
  }
  return found[0];
}

std::string PlanTargetPath(const std::string& sourcePath, const DateStamp& stamp) {
  const PathParts parts = SplitPath(sourcePath);
  if (!sourcePath.empty() && parts.drive.empty() && parts.folder.empty() &&
      parts.baseName.empty() && parts.extension.empty()) {
    return std::string();  // a part over its limit: never plan a name relative to the cwd
  }
  std::string target;
  target.reserve(parts.drive.size() + parts.folder.size() + 15 + parts.extension.size());
  target += parts.drive;
  target += parts.folder;
  AppendTimeText(target, stamp);
  target += parts.extension;
  return target;
}

void ScanDateStamps(RenameBatch& batch, FileSystem& files, BatchProgress& progress) {
  const std::span<RenameEntry> entries = FilledEntries(batch);
  const std::size_t total = entries.size();
  if (total == 0 || progress.StopRequested()) {
    return;  // no reader is started for nothing
  }

  // Readers read the heads ahead, several at once; the scan meets them in order, here. Without
  // memory or a thread for them, the heads are read here, one after another, into one window;
  // without even that window, no file can be read.
  std::optional<HeadReadAhead> readAhead;
  std::vector<char> window;
  try {
    readAhead.emplace(files, std::span<const RenameEntry>(entries), kReadsInFlight,
                      EnoughBytesFor(batch.options));
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error&) {
  }
  if (!readAhead) {
    try {
      window.resize(kReadWindowBytes);
    } catch (const std::bad_alloc&) {
    }
  }

  for (std::size_t i = 0; i < total; ++i) {
    if (progress.StopRequested()) {
      return;
    }
    RenameEntry& entry = entries[i];
    if (readAhead) {
      // While a head is slow to come (a failing card, a dead share), the host shows its progress
      // and takes a stop: the reads still in flight are then abandoned.
      const std::optional<ReadHead> read = readAhead->Take(i, [&] {
        progress.Progress(BatchStage::kScan, static_cast<int64_t>(i), static_cast<int64_t>(total));
        return progress.StopRequested();
      });
      if (!read) {
        return;
      }
      PlanFromHead(entry, read->head, read->window, batch.options);
    } else if (!window.empty()) {
      PlanFromHead(entry,
                   files.ReadFileHead(entry.sourcePath, window.data(), window.size(),
                                      EnoughBytesFor(batch.options)),
                   window.data(), batch.options);
    } else {
      PlanFromHead(entry, std::nullopt, nullptr);
    }
    progress.Progress(BatchStage::kScan, static_cast<int64_t>(i + 1), static_cast<int64_t>(total));
  }
}

EnoughBytes EnoughBytesFor(const PhotoOptions& options) {
  // A date taken found in the first bytes decides; without one the whole window is read, for the
  // date taken further on or for the date texts that stand in for it.
  return options.dateRule == DateRule::kTaken ? &DateTakenFound : &ThreeStampsFound;
}

void PlanFromHead(RenameEntry& entry, const std::optional<FileHead>& head, const char* window,
                  const PhotoOptions& options) {
  entry.ready = false;
  entry.scannedFile.reset();
  if (!head) {
    return;
  }
  entry.scannedFile = head->identity;
  if (!head->identity.indexLasts) {
    entry.scannedFile->contentHash = ContentHash(window, head->bytes);
    entry.scannedFile->contentBytes = head->bytes;
  }
  std::optional<DateStamp> chosen;
  if (options.dateRule == DateRule::kTaken) {
    chosen = FindDateTaken(window, head->bytes);
  }
  if (!chosen) {
    DateStamp found[kMaxStampsPerFile];
    const int count = FindDateStamps(window, head->bytes, found);
    if (count > 0) {
      chosen = LatestDateStamp(found, count);
    }
  }
  if (chosen && options.offsetMinutes != 0) {
    chosen = ShiftDateStamp(*chosen, options.offsetMinutes);
  }
  if (chosen) {
    std::string target = PlanTargetPath(entry.sourcePath, *chosen);
    if (!target.empty()) {
      entry.targetPath = std::move(target);
      entry.ready = true;
    }
  }
}

}  // namespace tokivo
