// The Exif walks on small hand-made Exif blocks: the date taken in both byte orders, and every
// broken offset, count and date that must give none without reading outside the bytes; and how far
// the dates reach, in the layouts that put them past a first read.
#include "engine/exif_date.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::DatesLayout;
using test_support::JpegDatesEnd;
using test_support::JpegWithDateTaken;
using test_support::JpegWithLaidOutDates;
using test_support::kTiffStartInJpeg;

std::string Stamp(const std::optional<DateStamp>& stamp) {
  if (!stamp) return "none";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", stamp->year, stamp->month,
                stamp->day, stamp->hour, stamp->minute, stamp->second);
  return text;
}

// Writes a 32-bit value at a TIFF offset in the file's byte order.
void Put32(std::string& file, bool bigEndian, std::size_t tiffOffset, uint32_t value) {
  for (int k = 0; k < 4; ++k) {
    const int shift = bigEndian ? 24 - 8 * k : 8 * k;
    file[kTiffStartInJpeg + tiffOffset + k] = static_cast<char>(value >> shift & 0xFF);
  }
}

struct Case {
  const char* name;
  const char* date;
  std::function<void(std::string& file, bool bigEndian)> change;
  const char* expected;
};

TEST(FindDateTakenTest, WalksBothByteOrdersAndRefusesWhatPointsOutside) {
  const auto none = [](std::string&, bool) {};
  const Case cases[] = {
      {"plain", "2022:12:24 18:30:00", none, "2022-12-24 18:30:00"},
      {"leap day", "2024:02:29 23:59:59", none, "2024-02-29 23:59:59"},
      {"no leap day in 2023", "2023:02:29 10:00:00", none, "none"},
      {"no leap day in 2100", "2100:02:29 10:00:00", none, "none"},
      {"31 April", "2023:04:31 10:00:00", none, "none"},
      {"blank date of an unset camera", "0000:00:00 00:00:00", none, "none"},
      {"hour 24", "2023:04:01 24:00:00", none, "none"},
      {"spaces for digits", "2023:04:01 10:  :00", none, "none"},
      {"dashes", "2023-04-01 10:00:00", none, "none"},
      {"IFD0 past the end", "2022:12:24 18:30:00",
       [](std::string& f, bool b) { Put32(f, b, 4, 0xFFFFFFF0u); }, "none"},
      {"Exif IFD past the end", "2022:12:24 18:30:00",
       [](std::string& f, bool b) { Put32(f, b, 18, 0x7FFFFFFFu); }, "none"},
      {"date past the end", "2022:12:24 18:30:00",
       [](std::string& f, bool b) { Put32(f, b, 36, 0xFFFFFFFFu); }, "none"},
      {"date straddles the end", "2022:12:24 18:30:00",
       [](std::string& f, bool b) { Put32(f, b, 36, 64 - 10); }, "none"},
      {"date shorter than a date", "2022:12:24 18:30:00",
       [](std::string& f, bool b) { Put32(f, b, 32, 4); }, "none"},
      {"directory counts beyond the block", "2022:12:24 18:30:00",
       [](std::string& f, bool) {
         f[kTiffStartInJpeg + 8] = f[kTiffStartInJpeg + 9] = '\xFF';    // 65535 entries
         f[kTiffStartInJpeg + 10] = f[kTiffStartInJpeg + 11] = '\x01';  // and not the pointer
       },
       "none"},
      {"the Exif IFD pointing at IFD0 (a loop)", "2022:12:24 18:30:00",
       [](std::string& f, bool b) { Put32(f, b, 18, 8); }, "none"},
      {"no TIFF mark", "2022:12:24 18:30:00",
       [](std::string& f, bool) { f[kTiffStartInJpeg] = 'X'; }, "none"},
      {"not a JPEG", "2022:12:24 18:30:00", [](std::string& f, bool) { f[1] = '\x00'; }, "none"},
      {"an APP0 segment first", "2022:12:24 18:30:00",
       [](std::string& f, bool) { f.insert(2, std::string("\xFF\xE0\x00\x06JFIF", 8)); },
       "2022-12-24 18:30:00"},
      {"an XMP segment first", "2022:12:24 18:30:00",
       [](std::string& f, bool) { f.insert(2, std::string("\xFF\xE1\x00\x09http://", 11)); },
       "2022-12-24 18:30:00"},
      {"a segment whose length runs past the end", "2022:12:24 18:30:00",
       [](std::string& f, bool) { f.insert(2, std::string("\xFF\xE0\xFF\xFF", 4)); }, "none"},
  };
  for (const bool bigEndian : {false, true}) {
    for (const Case& row : cases) {
      SCOPED_TRACE(std::string(row.name) + (bigEndian ? " (big-endian)" : " (little-endian)"));
      std::string file = JpegWithDateTaken(row.date, bigEndian);
      row.change(file, bigEndian);
      // Every read of the walk stays inside the bytes given: a copy of exactly their size lets the
      // address sanitizer see a read past the end.
      const std::vector<char> bytes(file.begin(), file.end());
      EXPECT_EQ(Stamp(FindDateTaken(bytes.data(), bytes.size())), row.expected);
    }
  }
}

TEST(FindDateTakenTest, EveryCutOfTheFileGivesTheDateOrNone) {
  // A read that ends early gives the walk fewer bytes; it must never find another date.
  const std::string file = JpegWithDateTaken("2022:12:24 18:30:00", true);
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::vector<char> bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    const std::string found = Stamp(FindDateTaken(bytes.data(), bytes.size()));
    EXPECT_TRUE(found == "none" || found == "2022-12-24 18:30:00") << found;
    EXPECT_EQ(DateTakenFound(bytes.data(), bytes.size()), found != "none");
  }
}

// Where the dates lie within the bytes at hand, the reach is where they end; where the walk's next
// step lies outside them, a page past that step, whatever lies there. More bytes never move a reach
// that lies within the bytes.
TEST(ExifDatesReachTest, EndsAtTheDatesOrAPagePastTheStepOutside) {
  const auto file = [](const DatesLayout& layout) {
    return JpegWithLaidOutDates(layout, "2021:05:01 10:00:00", "2021:05:01 09:00:00",
                                "2021:05:01 09:00:00", 32760);
  };
  constexpr std::size_t kPage = 4096;
  struct Row {
    const char* name;
    DatesLayout layout;
    std::size_t firstBytes;  // at hand
    std::size_t reach;
  };
  const Row rows[] = {
      // The TIFF block begins at 12: SOI, APP1 marker and length, "Exif\0\0".
      {"the dates right after their directories", {}, kPage, 12 + 68 + 60},
      {"a maker note before the dates", {.gapBeforeValues = 9000}, kPage, 12 + 68 + 9000 + 60},
      // The Exif IFD at 12 + 38 + 9000, outside the first page.
      {"an XMP packet before the Exif IFD", {.gapBeforeExifIfd = 9000}, kPage, 9050 + kPage},
      {"the same, all at hand", {.gapBeforeExifIfd = 9000}, 32760, 12 + 68 + 9000 + 60},
      // The Exif segment begins at 2 + 9000, outside the first page.
      {"a preview segment before the Exif one", {.segmentBefore = 9000}, kPage, 9002 + kPage},
      {"the same, all at hand", {.segmentBefore = 9000}, 32760, 9002 + 10 + 68 + 60},
      {"all three", {9000, 3000, 5000}, 32760, JpegDatesEnd({9000, 3000, 5000})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string bytes = file(row.layout);
    EXPECT_EQ(ExifDatesReach(bytes.data(), row.firstBytes), row.reach);
    if (row.firstBytes == 32760) {
      EXPECT_EQ(row.reach, JpegDatesEnd(row.layout));
    }
    for (std::size_t cut = 0; cut <= 20000; cut += 1 + cut / 64) {
      const std::vector<char> first(bytes.begin(),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      const std::size_t reach = ExifDatesReach(first.data(), first.size());
      if (reach != 0 && reach <= cut) {
        EXPECT_EQ(reach, JpegDatesEnd(row.layout)) << "cut at " << cut;
      }
    }
  }
}

// Bytes that tell nothing of where dates lie give no reach.
TEST(ExifDatesReachTest, GivesNoneWhereTheBytesTellNothing) {
  const std::string photo =
      JpegWithLaidOutDates({}, "2021:05:01 10:00:00", "2021:05:01 09:00:00", "", 8192);
  std::string noDates = JpegWithDateTaken("2022:12:24 18:30:00", false);
  noDates[kTiffStartInJpeg + 28] = '\x01';  // DateTimeOriginal's tag becomes another's
  std::string pictureFirst = photo;
  pictureFirst[3] = '\xDA';  // the picture's data begins where the Exif segment stood
  const std::pair<const char*, std::string> rows[] = {
      {"not a JPEG", "GIF89a" + photo},
      {"no date entry", noDates},
      {"the picture before any Exif segment", pictureFirst},
      {"a TIFF block of neither byte order",
       [&] {
         std::string f = photo;
         f[kTiffStartInJpeg] = 'X';
         return f;
       }()},
  };
  for (const auto& [name, bytes] : rows) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ExifDatesReach(bytes.data(), bytes.size()), 0u);
  }
}

}  // namespace
}  // namespace tokivo
