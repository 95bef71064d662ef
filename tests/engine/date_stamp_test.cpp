// The date-stamp scan: the candidate parser, the stamp order, the window end and the planned
// target, on real files in a temp folder.
#include "engine/date_stamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/host_file_system.h"
#include "engine/rename_batch.h"
#include "platform/path_split.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

// The steps run on the host's own file system; progress goes nowhere.
HostFileSystem hostFiles;
BatchProgress noProgress;

using test_support::JpegWithDates;
using test_support::MakeFolders;
using test_support::TempFolder;
using test_support::WriteFile;

// Takes whatever numbers it is given, without a range check, because the tests also need stamps
// that no accepted date could yield, such as the all -7 sentinel or an hour of 100.
DateStamp Stamp(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                int32_t second) {
  DateStamp stamp;
  stamp.year = year;
  stamp.month = month;
  stamp.day = day;
  stamp.hour = hour;
  stamp.minute = minute;
  stamp.second = second;
  return stamp;
}

bool SameStamp(const DateStamp& a, const DateStamp& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

std::string Show(const DateStamp& s) {
  return std::to_string(s.year) + "-" + std::to_string(s.month) + "-" + std::to_string(s.day) +
         " " + std::to_string(s.hour) + ":" + std::to_string(s.minute) + ":" +
         std::to_string(s.second);
}

// What a refused candidate must leave alone.
const DateStamp kSentinel = Stamp(-7, -7, -7, -7, -7, -7);

// A candidate needs just one separator in its place: a colon at offset 4, 7, 13 or 16, or a blank
// at offset 10. After that each field is read as a number from its own bytes and held against its
// range, so 31 February passes while month 13 does not.
TEST(ParseDateCandidateTest, SeparatorRuleRangesAndFieldReading) {
  struct Row {
    const char* name;
    // A std::string, because one row holds a zero byte: it is built with an explicit length of 19,
    // where a plain literal would be cut at the zero.
    std::string bytes;  // exactly 19
    bool accepted;
    DateStamp expected;
  };
  // Fields read loosely, and the ranges then decide. In "2009:01:18101:22:23" the day takes
  // offsets 8 and 9 (18) and the hour 11 and 12 (01). An hour of "ab" reads as 0 and is allowed,
  // but a month of "--" also reads as 0 and is refused, since months start at 1. The shifted "
  // 2009:01:18" gives the year " 200", which is below 1997.
  const std::vector<Row> rows = {
      {"typical", "2009:01:18 10:22:23", true, Stamp(2009, 1, 18, 10, 22, 23)},
      {"dashes with blank at 10", "2009-01-18 10:22:23", true, Stamp(2009, 1, 18, 10, 22, 23)},
      {"ISO T with colons at 13 and 16", "2009-01-18T10:22:23", true,
       Stamp(2009, 1, 18, 10, 22, 23)},
      {"no separator matches", "2009-01-18T10-22-23", false, {}},
      {"only position 4", "2009:01-18T10-22-23", true, Stamp(2009, 1, 18, 10, 22, 23)},
      {"only position 7", "2009-01:18T10-22-23", true, Stamp(2009, 1, 18, 10, 22, 23)},
      {"only position 13", "2009-01-18T10:22-23", true, Stamp(2009, 1, 18, 10, 22, 23)},
      {"only position 16", "2009-01-18T10-22:23", true, Stamp(2009, 1, 18, 10, 22, 23)},
      {"colon at 10 and blank at 4 do not count", "2009 01-18:10-22-23", false, {}},
      {"hour 24", "2009:01:18 24:00:00", true, Stamp(2009, 1, 18, 24, 0, 0)},
      {"hour 25", "2009:01:18 25:00:00", false, {}},
      {"year 1997", "1997:01:01 00:00:00", true, Stamp(1997, 1, 1, 0, 0, 0)},
      {"year 2099", "2099:12:31 23:59:59", true, Stamp(2099, 12, 31, 23, 59, 59)},
      {"year 1996", "1996:01:18 10:22:23", false, {}},
      {"year 2100", "2100:01:18 10:22:23", false, {}},
      {"month 00", "2009:00:18 10:22:23", false, {}},
      {"month 13", "2009:13:18 10:22:23", false, {}},
      {"day 00", "2009:01:00 10:22:23", false, {}},
      {"day 32", "2009:01:32 10:22:23", false, {}},
      {"minute 60", "2009:01:18 10:60:23", false, {}},
      {"second 60", "2009:01:18 10:22:60", false, {}},
      {"no calendar check", "2009:02:31 10:22:23", true, Stamp(2009, 2, 31, 10, 22, 23)},
      {"blanks before one-digit month and day", "2009: 1: 8 10:22:23", true,
       Stamp(2009, 1, 8, 10, 22, 23)},
      {"other leading white space", "2009:\t1:\n8 \v1:\f2:\r3", true, Stamp(2009, 1, 8, 1, 2, 3)},
      {"plus sign", "2009:+1:+8 10:22:23", true, Stamp(2009, 1, 8, 10, 22, 23)},
      {"hour -1", "2009:01:18 -1:22:23", false, {}},
      {"hour -0 reads as 0", "2009:01:18 -0:22:23", true, Stamp(2009, 1, 18, 0, 22, 23)},
      {"field without digits reads as 0", "2009:01:18 ab:22:23", true,
       Stamp(2009, 1, 18, 0, 22, 23)},
      {"digits stop at the first non-digit", "2009:1x:18 10:22:23", true,
       Stamp(2009, 1, 18, 10, 22, 23)},
      {"a zero byte ends a field", std::string("2009:1\0:18 10:22:23", 19), true,
       Stamp(2009, 1, 18, 10, 22, 23)},
      // Read uncut, the day would be 18101 and the candidate refused.
      {"fields end at their own width", "2009:01:18101:22:23", true, Stamp(2009, 1, 18, 1, 22, 23)},
      {"two signs", "2009:--1:8 10:22:23", false, {}},
      {"year with a blank", " 2009:01:18 10:22:2", false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The parser gets only a pointer, so a row of the wrong length could make it read past the
    // text; the row is checked before the call.
    ASSERT_EQ(row.bytes.size(), kCandidateBytes);
    // Filled beforehand with a value no row expects, so that a refused candidate that had written
    // even some fields would show.
    DateStamp stamp = kSentinel;
    const int result = ParseDateCandidate(row.bytes.data(), stamp);
    EXPECT_EQ(result, row.accepted ? 1 : 0);
    const DateStamp& expected = row.accepted ? row.expected : kSentinel;
    EXPECT_TRUE(SameStamp(stamp, expected)) << Show(stamp) << " instead of " << Show(expected);
  }
}

// The sign is turned round: an earlier first stamp gives 1 and a later one -1, so a sort by this
// order puts the latest stamp first.
TEST(CompareDateStampsTest, ChronologicalWithTheReversedSign) {
  struct Row {
    const char* name;
    DateStamp a;
    DateStamp b;
    int expected;
  };
  const DateStamp base = Stamp(2009, 1, 18, 10, 22, 23);
  // In the minute to year rows the lower fields point the other way: 9:59:59 against 10:22:23 has
  // the larger minute and second, yet the hour settles it. A comparison that gave a lower field
  // too much weight would fail here.
  const std::vector<Row> rows = {
      {"equal", base, base, 0},
      {"earlier second", base, Stamp(2009, 1, 18, 10, 22, 24), 1},
      {"later second", Stamp(2009, 1, 18, 10, 22, 24), base, -1},
      {"earlier minute", Stamp(2009, 1, 18, 10, 21, 59), base, 1},
      {"earlier hour", Stamp(2009, 1, 18, 9, 59, 59), base, 1},
      {"later day", Stamp(2009, 1, 19, 0, 0, 0), base, -1},
      {"month outweighs day", Stamp(2009, 1, 31, 0, 0, 0), Stamp(2009, 2, 1, 0, 0, 0), 1},
      {"year outweighs the rest", Stamp(2009, 12, 31, 24, 59, 59), Stamp(2010, 1, 1, 0, 0, 0), 1},
      // Out of the accepted ranges the texts decide, not the numbers: "100" sorts before "99".
      {"text order for a wide field", Stamp(2009, 1, 18, 100, 0, 0), Stamp(2009, 1, 18, 99, 59, 59),
       1},
      {"minus sign sorts before digits", Stamp(2009, -1, 18, 0, 0, 0), Stamp(2009, 1, 18, 0, 0, 0),
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CompareDateStamps(row.a, row.b), row.expected);
  }
}

// The plain rule, offset by offset: the fast scan must find exactly what this finds.
int FindByPlainRule(const std::string& window, DateStamp* found) {
  int count = 0;
  // A candidate is 19 bytes long, but one more byte must follow it: a window of 20 bytes has one
  // start offset and a window of 19 has none. Adding to s, not subtracting from the size, matters
  // because the size is unsigned and would wrap round for a window under 20 bytes. The count limit
  // keeps found from being overrun.
  for (std::size_t s = 0; s + 20 <= window.size() && count < kMaxStampsPerFile; ++s) {
    // A refused candidate returns 0 and leaves found[count] as it was, so the slot is simply tried
    // again at the next offset.
    count += ParseDateCandidate(window.data() + s, found[count]);
  }
  return count;
}

// Accepting a candidate must not make the scan jump over its 19 bytes, or the date at offset 11
// would be lost. In the first candidate the minute bytes are "9:" and the second bytes "1:", which
// read as 9 and 1 because digits stop at the colon.
TEST(FindDateStampsTest, OverlappingCandidatesAreBothFound) {
  // At offset 0 the first blank makes "2009:01:18 2009:01:" a candidate (20:09:01); the full
  // date at offset 11 is found too.
  const std::string window = "2009:01:18 2009:01:18 10:22:23X";
  DateStamp found[kMaxStampsPerFile];
  ASSERT_EQ(FindDateStamps(window.data(), window.size(), found), 2);
  EXPECT_TRUE(SameStamp(found[0], Stamp(2009, 1, 18, 20, 9, 1))) << Show(found[0]);
  EXPECT_TRUE(SameStamp(found[1], Stamp(2009, 1, 18, 10, 22, 23))) << Show(found[1]);
}

TEST(FindDateStampsTest, StopsAtTheThirdAcceptance) {
  std::string window;
  for (const char* text : {"2009:01:18 10:22:23", "2009:01:18 10:22:24", "2009:01:18 10:22:25",
                           "2012:01:18 10:22:26"}) {
    window += std::string(text) + "--";
  }
  // One slot more than the limit, holding the sentinel, so that a fourth date written past the
  // limit would be noticed.
  DateStamp found[kMaxStampsPerFile + 1];
  found[kMaxStampsPerFile] = kSentinel;
  ASSERT_EQ(FindDateStamps(window.data(), window.size(), found), kMaxStampsPerFile);
  EXPECT_EQ(found[2].second, 25);
  EXPECT_TRUE(SameStamp(found[kMaxStampsPerFile], kSentinel));
}

TEST(FindDateStampsTest, AgreesWithThePlainRuleOnNearMisses) {
  // Windows built from date-like pieces, so that many offsets pass the quick tests and fail
  // later, or pass with odd separators, blanks and signs.
  const std::vector<std::string> pieces = {"2009:01:18 10:22:23",
                                           "1997",
                                           "2099",
                                           "2100",
                                           "1996",
                                           ":",
                                           " ",
                                           "-",
                                           "+",
                                           "T",
                                           "0",
                                           "1",
                                           "2",
                                           "9",
                                           "24",
                                           "60",
                                           "\t",
                                           std::string(1, '\0'),
                                           "2009-01-18T10:22-23",
                                           "18 10:22",
                                           "\xFF",
                                           "12:31",
                                           "2009: 1: 8"};
  // A fixed seed gives the same windows on each run, so a round number in a failure message leads
  // back to the same bytes.
  std::mt19937 random(20090118);
  for (int round = 0; round < 3000; ++round) {
    std::string window;
    const std::size_t length = random() % 400;  // across several of the scan's 64-byte steps
    // length is 0 to 399 and whole pieces are added, so a window may be empty, or may run up to 18
    // bytes past length (the longest piece has 19).
    while (window.size() < length) {
      window += pieces[random() % pieces.size()];
    }
    SCOPED_TRACE("window " + std::to_string(round));
    DateStamp fast[kMaxStampsPerFile];
    DateStamp plain[kMaxStampsPerFile];
    const int fastCount = FindDateStamps(window.data(), window.size(), fast);
    const int plainCount = FindByPlainRule(window, plain);
    // The counts must match before the loop runs, since entries past a scan's count were not
    // filled by it and mean nothing.
    ASSERT_EQ(fastCount, plainCount);
    for (int i = 0; i < fastCount; ++i) {
      EXPECT_TRUE(SameStamp(fast[i], plain[i])) << Show(fast[i]) << " vs " << Show(plain[i]);
    }
  }
}

// Besides returning the latest stamp, the call sorts the caller's array in place, latest first;
// code that still needs the order of discovery must keep a copy.
TEST(LatestDateStampTest, OrdersLatestFirstAndReturnsIt) {
  DateStamp found[] = {Stamp(2009, 1, 18, 10, 22, 23), Stamp(2011, 5, 6, 7, 8, 9),
                       Stamp(2010, 12, 31, 23, 59, 59)};
  const DateStamp latest = LatestDateStamp(found, 3);
  EXPECT_TRUE(SameStamp(latest, Stamp(2011, 5, 6, 7, 8, 9))) << Show(latest);
  EXPECT_TRUE(SameStamp(found[0], Stamp(2011, 5, 6, 7, 8, 9)));
  EXPECT_TRUE(SameStamp(found[1], Stamp(2010, 12, 31, 23, 59, 59)));
  EXPECT_TRUE(SameStamp(found[2], Stamp(2009, 1, 18, 10, 22, 23)));

  DateStamp one[] = {Stamp(2009, 1, 18, 10, 22, 23)};
  EXPECT_TRUE(SameStamp(LatestDateStamp(one, 1), one[0]));
}

// The target is the source's folder, then YYYYMMDD_hhmmss with leading zeros, then the extension
// from the last full stop of the file name. A full stop in the folder must not count, or
// /ph.otos/IMG would get .otos/IMG as its extension.
TEST(PlanTargetPathTest, FolderTimeStampAndTheSourceExtension) {
  struct Row {
    const char* name;
    std::string source;
    DateStamp stamp;
    std::string expected;
  };
  const DateStamp stamp = Stamp(2009, 1, 18, 10, 22, 23);
  // With its two slashes the folder part has kFolderLimit + 2 characters, which is over the limit;
  // the planned path must then be empty and not a shortened one.
  const std::string longFolder = "/" + std::string(kFolderLimit, 'f') + "/";
  const std::vector<Row> rows = {
      {"typical", "/photos/IMG_0001.JPG", stamp, "/photos/20090118_102223.JPG"},
      {"extension kept whole", "/photos/IMG_0001.jpgx", stamp, "/photos/20090118_102223.jpgx"},
      {"last full stop starts the extension", "/photos/a.b.Jpg", stamp,
       "/photos/20090118_102223.Jpg"},
      {"full stop in a folder is not an extension", "/ph.otos/IMG", stamp,
       "/ph.otos/20090118_102223"},
      {"no folder", "IMG_0001.jpg", stamp, "20090118_102223.jpg"},
      {"leading zeros and hour 24", "/p/x.jpg", Stamp(2001, 2, 3, 24, 5, 6),
       "/p/20010203_240506.jpg"},
      {"already named after its date", "/p/20090118_102223.jpg", stamp, "/p/20090118_102223.jpg"},
      {"folder over the split limit", longFolder + "IMG.jpg", stamp, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PlanTargetPath(row.source, row.stamp), row.expected);
  }
}

// A file of `size` bytes of filler with the texts placed at the given offsets.
std::string FileWithTexts(std::size_t size,
                          const std::vector<std::pair<std::size_t, std::string>>& placed) {
  std::string bytes(size, 'x');
  for (const auto& [offset, text] : placed) {
    bytes.replace(offset, text.size(), text);
  }
  return bytes;
}

TEST(ScanDateStampsTest, ReadsTheWindowAndPlansTheTarget) {
  struct Row {
    const char* name;
    std::string fileName;  // in the temp folder
    std::string bytes;
    bool write;                  // false: the file is missing
    std::string expectedTarget;  // file name of the target; empty: not ready
  };
  const std::string date = "2009:01:18 10:22:23";
  // Worked through for the 32760-byte window: a date at 32740 ends at 32758 and leaves one byte to
  // follow it, so it counts. At 32741 it ends on the window's last byte, 32759, and is not found
  // although it lies wholly inside, just as in d.jpg, where the date fills bytes 81 to 99 of 100.
  const std::size_t windowEnd = kReadWindowBytes;
  const std::vector<Row> rows = {
      {"20 bytes: date and one more byte", "a.jpg", date + "X", true, "20090118_102223.jpg"},
      {"19 bytes: the date alone", "b.jpg", date, true, ""},
      {"a long dated file before a short one", "c1.jpg", FileWithTexts(300, {{200, date}}), true,
       "20090118_102223.jpg"},
      // A scan past the bytes read would find the previous file's date still in the window.
      {"a short file after a long one", "c2.jpg", FileWithTexts(150, {}), true, ""},
      {"date ending at the last byte", "d.jpg", FileWithTexts(100, {{81, date}}), true, ""},
      {"date starting 20 bytes before the window end", "e.jpg",
       FileWithTexts(40000, {{windowEnd - 20, date}}), true, "20090118_102223.jpg"},
      {"same window of exactly 32760 bytes", "e2.jpg",
       FileWithTexts(windowEnd, {{windowEnd - 20, date}}), true, "20090118_102223.jpg"},
      {"date one byte later", "f.jpg", FileWithTexts(40000, {{windowEnd - 19, date}}), true, ""},
      {"date past the window", "g.jpg", FileWithTexts(40000, {{35000, date}}), true, ""},
      {"latest of three", "h.jpg",
       JpegWithDates({"2009:01:18 10:22:23", "2011:05:06 07:08:09", "2010:12:31 23:59:59"}), true,
       "20110506_070809.jpg"},
      {"a fourth date is not considered", "i.jpg",
       JpegWithDates({"2009:01:18 10:22:23", "2009:03:01 00:00:00", "2009:02:01 00:00:00",
                      "2012:01:01 00:00:00"}),
       true, "20090301_000000.jpg"},
      {"the same date three times", "j.jpg", JpegWithDates({date, date, date}), true,
       "20090118_102223.jpg"},
      {"no date", "k.jpg", JpegWithDates({}), true, ""},
      {"one-digit month and day", "l.jpg", JpegWithDates({"2009: 1: 8 10:22:23"}), true,
       "20090108_102223.jpg"},
      {"hour 24", "m.jpg", JpegWithDates({"2009:01:18 24:00:00"}), true, "20090118_240000.jpg"},
      {"upper-case extension", "IMG_0001.JPG", JpegWithDates({date}), true, "20090118_102223.JPG"},
      {"extension beyond jpg", "n.jpgx", JpegWithDates({date}), true, "20090118_102223.jpgx"},
      {"already named after its date", "20090118_102223.jpg", JpegWithDates({date}), true,
       "20090118_102223.jpg"},
      {"cannot be opened", "missing.jpg", "", false, ""},
  };

  TempFolder folder;
  RenameBatch batch;
  // The batch has no list until StartList makes one, so this has to come before the paths are
  // added.
  StartList(batch);
  for (const Row& row : rows) {
    const std::string path = folder.Join(row.fileName);
    if (row.write) {
      WriteFile(path, row.bytes);
    }
    AppendPath(batch, path);
  }
  // Results are matched to rows by index, so a path that was not taken into the list would shift
  // the rows after it.
  ASSERT_EQ(batch.entryCount, static_cast<int32_t>(rows.size()));

  ScanDateStamps(batch, hostFiles, noProgress);

  // Many rows expect the same target name: the scan plans each file on its own and leaves clashes
  // between targets standing.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    const RenameEntry entry = batch.list->Entry(i);
    EXPECT_EQ(entry.sourcePath, folder.Join(row.fileName));
    if (row.expectedTarget.empty()) {
      EXPECT_FALSE(entry.ready);
      EXPECT_EQ(entry.targetPath, "");
    } else {
      EXPECT_TRUE(entry.ready);
      EXPECT_EQ(entry.targetPath, folder.Join(row.expectedTarget));
    }
  }
  EXPECT_EQ(batch.list->size(), rows.size());
}

TEST(ScanDateStampsTest, UnplannedEntryKeepsItsTargetAndSplitFailureStaysNotReady) {
  // On Windows no folder part that the split refuses can be made.
  if (!test_support::kOverlongPathsReachable)
    GTEST_SKIP() << test_support::kOverlongPathsUnreachable;
  TempFolder folder;
  const std::string date = "2009:01:18 10:22:23";
  // A folder part longer than the split allows; such a path is longer than an entry takes, so it
  // is put into the list by hand.
  const std::string deepFile = test_support::FolderOfLength(folder, kFolderLimit + 1) + "/deep.jpg";
  WriteFile(deepFile, JpegWithDates({date}));
  const std::string undated = folder.Join("undated.jpg");
  WriteFile(undated, JpegWithDates({}));

  RenameBatch batch;
  StartList(batch);
  RenameEntry deep;
  deep.sourcePath = deepFile;
  batch.list->Add(deep);
  // entryCount is kept apart from the list: AppendPath raises it by itself, but an entry added by
  // hand needs this step.
  ++batch.entryCount;
  AppendPath(batch, undated);
  ASSERT_EQ(batch.entryCount, 2);
  // Stands for a target left from before; the scan must not clear it when the file has no date, so
  // ready, and not the target text, tells whether an entry has a plan.
  batch.list->SetTarget(1, "earlier plan");

  ScanDateStamps(batch, hostFiles, noProgress);

  EXPECT_FALSE(batch.list->Ready(0));
  EXPECT_EQ(batch.list->TargetPath(0), "");
  EXPECT_FALSE(batch.list->Ready(1));
  EXPECT_EQ(batch.list->TargetPath(1), "earlier plan");
}

TEST(ScanDateStampsTest, ReportsProgressPerEntry) {
  TempFolder folder;
  RenameBatch batch;
  StartList(batch);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    WriteFile(folder.Join(name), JpegWithDates({"2009:01:18 10:22:23"}));
    AppendPath(batch, folder.Join(name));
  }
  test_support::RecordingHost recorder;

  ScanDateStamps(batch, hostFiles, recorder);

  // While a head is slow to come (a busy machine), the count so far may come again: never less.
  std::vector<std::pair<int64_t, int64_t>> calls;
  int64_t done = 0;
  for (const auto& call : recorder.progress) {
    EXPECT_EQ(call.stage, BatchStage::kScan);
    EXPECT_GE(call.done, done);
    // Only steps forward are kept: reports of 1, 1, 2, 3 become 1, 2, 3. Since done starts at 0, a
    // report of 0 is allowed and dropped too.
    if (call.done > done) calls.emplace_back(call.done, call.total);
    done = call.done;
  }
  const std::vector<std::pair<int64_t, int64_t>> expected = {{1, 3}, {2, 3}, {3, 3}};
  EXPECT_EQ(calls, expected);
}

// A batch never started has no list at all, which differs from an empty list; the scan must accept
// both and not make a list itself.
TEST(ScanDateStampsTest, EmptyBatchAndNoListDoNothing) {
  RenameBatch batch;
  ScanDateStamps(batch, hostFiles, noProgress);
  EXPECT_FALSE(batch.list.has_value());

  StartList(batch);
  ScanDateStamps(batch, hostFiles, noProgress);
  EXPECT_TRUE(batch.list->empty());
}

}  // namespace
}  // namespace tokivo
