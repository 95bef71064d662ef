// Rename execution on real files: the counts, never replacing a file, and the rename log's lines.
#include "engine/execute.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/host_file_system.h"
#include "engine/journal.h"
#include "platform/host.h"
#include "platform/path_split.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FileExists;
using test_support::HostLines;
using test_support::HostPath;
using test_support::ListNames;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

// `text` as a regular expression that matches exactly it (a Windows path holds backslashes).
std::string Literal(const std::string& text) {
  // The expression is static, so it is compiled on the first call and shared by the later ones.
  static const std::regex special(R"([\\^$.|?*+()\[\]{}])");
  // `$&` stands for the matched character, so each special one gets a backslash before it:
  // "IMG_2.jpg" becomes "IMG_2\.jpg". Left bare, the dot would match any character and a wrong log
  // line could pass.
  return std::regex_replace(text, special, R"(\$&)");
}

// Sets just what a log line is built from; the outcome and `keptAs` keep their defaults until a
// test changes them on a copy. No file has to exist at these paths.
RenameEntry Entry(bool ready, const std::string& source, const std::string& target) {
  RenameEntry entry;
  entry.ready = ready;
  entry.sourcePath = source;
  entry.targetPath = target;
  return entry;
}

// The source is expected as its whole path, the target and the kept name as bare file names. The
// outcome decides what a failed line adds: nothing for a plain failure, the new name when the name
// was left twice, and only the name in `keptAs` when the file was kept aside.
TEST(FormatLogLineTest, BothFormsWithTheTimePaddedBySpaces) {
  const RenameEntry planned = Entry(true, "/photos/IMG_0001.JPG", "/photos/20090118_102223_a.JPG");
  const RenameEntry unplanned = Entry(false, "/photos/nodate.jpg", "");
  RenameEntry leftTwice = planned;
  leftTwice.outcome = EntryOutcome::kNameLeftTwice;
  RenameEntry leftTwiceAside = leftTwice;
  leftTwiceAside.keptAs = "/photos/.tokivo-0123456789abcdef.JPG";
  RenameEntry keptAside = leftTwiceAside;
  keptAside.outcome = EntryOutcome::kKeptAside;
  struct Row {
    const char* name;
    // A reference, so the entries must be declared before the table and outlive it.
    const RenameEntry& entry;
    bool renamed;
    LocalTime time;
    std::string line;
  };
  // Each time field is padded with spaces to its full width: 8 January 07:05:03 reads "2009. 1. 8
  // 7: 5: 3", and the year 999 takes a space in front to fill four places.
  const Row rows[] = {
      {"renamed, one-digit fields",
       planned,
       true,
       {2009, 1, 8, 7, 5, 3},
       "/photos/IMG_0001.JPG -> 20090118_102223_a.JPG / 2009. 1. 8  7: 5: 3\n"},
      {"renamed, two-digit fields",
       planned,
       true,
       {2024, 12, 31, 23, 59, 59},
       "/photos/IMG_0001.JPG -> 20090118_102223_a.JPG / 2024.12.31 23:59:59\n"},
      {"renamed, zeros",
       planned,
       true,
       {2010, 10, 10, 0, 0, 0},
       "/photos/IMG_0001.JPG -> 20090118_102223_a.JPG / 2010.10.10  0: 0: 0\n"},
      {"planned but not renamed",
       planned,
       false,
       {2009, 1, 8, 7, 5, 3},
       "# Error! /photos/IMG_0001.JPG / 2009. 1. 8  7: 5: 3\n"},
      {"never planned",
       unplanned,
       false,
       {999, 2, 3, 4, 5, 6},
       "# Error! /photos/nodate.jpg /  999. 2. 3  4: 5: 6\n"},
      {"name left twice: the new name too",
       leftTwice,
       false,
       {2009, 1, 8, 7, 5, 3},
       "# Error! /photos/IMG_0001.JPG -> 20090118_102223_a.JPG / 2009. 1. 8  7: 5: 3\n"},
      {"name left twice, the second name the rename's own",
       leftTwiceAside,
       false,
       {2009, 1, 8, 7, 5, 3},
       "# Error! /photos/IMG_0001.JPG -> 20090118_102223_a.JPG, .tokivo-0123456789abcdef.JPG / "
       "2009. 1. 8  7: 5: 3\n"},
      {"not put back: where it stands",
       keptAside,
       false,
       {2009, 1, 8, 7, 5, 3},
       "# Error! /photos/IMG_0001.JPG -> .tokivo-0123456789abcdef.JPG / 2009. 1. 8  7: 5: 3\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatLogLine(row.entry, row.renamed, row.time), HostLines(row.line));
  }
}

TEST(FormatLogLineTest, LongPathsAreWrittenWhole) {
  // The folder is 202 characters and the source name 1504, so the source path has 1706. A line
  // built in a buffer of a fixed, smaller size would come out cut and fail the comparison.
  const std::string folder = "/" + std::string(200, 'f') + "/";
  const RenameEntry entry =
      Entry(true, folder + std::string(1500, 's') + ".jpg", folder + "20090118_102223.jpg");
  const LocalTime time{2009, 1, 18, 10, 22, 23};
  EXPECT_EQ(FormatLogLine(entry, true, time),
            entry.sourcePath + HostLines(" -> 20090118_102223.jpg / 2009. 1.18 10:22:23\n"));
  EXPECT_EQ(FormatLogLine(entry, false, time),
            "# Error! " + entry.sourcePath + HostLines(" / 2009. 1.18 10:22:23\n"));
}

// A list of entries on real files in a temp folder, and a work folder for the log.
class ExecuteRenamesTest : public ::testing::Test {
 protected:
  // The work folder must be there before a batch runs: a log in a folder that does not exist is
  // not written, as a test below expects.
  void SetUp() override { MakeFolders(work); }

  // The file must be on disk before this is called, because its identity is read here and stored
  // in the entry. Tests therefore write their files first and add the entries after.
  void Add(const std::string& name, bool ready, const std::string& targetName) {
    if (!batch.list) batch.list.emplace();
    RenameEntry entry;
    entry.ready = ready;
    entry.sourcePath = photos + HostPath("/") + name;
    // An entry that was never planned has no target at all, not the bare folder path that joining
    // an empty name would give.
    entry.targetPath = targetName.empty() ? "" : photos + HostPath("/") + targetName;
    entry.scannedFile = files.IdentityOf(entry.sourcePath);  // as the scan records it
    batch.list->Add(entry);
    // The count is held apart from the list, so it has to move with each entry added; one test
    // lowers it again to leave an entry beyond it.
    ++batch.entryCount;
  }

  // Three entries: one never planned, one renamed, one whose target name is taken.
  void ThreeEntries() {
    WriteFile(photos + HostPath("/nodate.jpg"), "no date");
    WriteFile(photos + HostPath("/IMG_2.jpg"), "second");
    WriteFile(photos + HostPath("/IMG_3.jpg"), "third");
    WriteFile(photos + HostPath("/20100101_000000.jpg"), "already there");
    Add("nodate.jpg", false, "");
    Add("IMG_2.jpg", true, "20090118_102223.jpg");
    Add("IMG_3.jpg", true, "20100101_000000.jpg");
  }

  // The two failures are the entry that was not planned and the one whose target is taken; with
  // the single rename they add up to the three entries. The contents are compared as well as the
  // names, because a replaced file would keep its name and lose only its bytes.
  void ExpectThreeEntriesDone() {
    EXPECT_EQ(batch.renamedCount, 1);
    EXPECT_EQ(batch.failedCount, 2);
    EXPECT_EQ(ListNames(photos),
              (std::vector<std::string>{"20090118_102223.jpg", "20100101_000000.jpg", "IMG_3.jpg",
                                        "nodate.jpg"}));
    EXPECT_EQ(ReadFile(photos + HostPath("/20090118_102223.jpg")), "second");
    EXPECT_EQ(ReadFile(photos + HostPath("/20100101_000000.jpg")), "already there");
    EXPECT_EQ(ReadFile(photos + HostPath("/IMG_3.jpg")), "third");
  }

  std::string LogPath() const { return work + HostPath("/") + kRenameLogName; }

  // Must stay ahead of `photos` and `work`: members are initialised in the order they are
  // declared, and both call `temp.Join`.
  TempFolder temp;
  std::string photos = temp.Join("photos");
  std::string work = temp.Join("work");
  RenameBatch batch;
  HostFileSystem files;
  test_support::RecordingHost progress;
};

TEST_F(ExecuteRenamesTest, CountsEveryEntryAndNeverReplacesAFile) {
  ThreeEntries();
  batch.logFlag = 1;
  // A log that already holds a line shows that new lines are appended to it.
  WriteFile(LogPath(), "an earlier line\n");

  ExecuteRenames(batch, files, work, progress);

  ExpectThreeEntriesDone();
  std::vector<std::pair<int64_t, int64_t>> told;
  // One call is expected after each entry, failed ones included, so `done` climbs from 1 to 3
  // while `total` stays at 3.
  for (const auto& call : progress.progress) {
    EXPECT_EQ(call.stage, BatchStage::kRename);
    told.emplace_back(call.done, call.total);
  }
  EXPECT_EQ(told, (std::vector<std::pair<int64_t, int64_t>>{{1, 3}, {2, 3}, {3, 3}}));
  // The time comes from the real clock, so only its shape is matched. A space is allowed wherever
  // a field of one digit leaves its tens place empty.
  const std::string time =
      R"( / \d{4}\.[ 1]\d\.[ 123]\d [ 12]\d:[ 1-5]\d:[ 1-6]\d)" + std::string(kLineEnd);
  const auto path = [&](const std::string& name) { return Literal(photos + HostPath("/") + name); };
  const std::regex expected(
      "an earlier line\n"  //
      "# Error! " +
      path("nodate.jpg") + time +                                      //
      path("IMG_2.jpg") + Literal(" -> 20090118_102223.jpg") + time +  //
      "# Error! " + path("IMG_3.jpg") + time);
  // `regex_match` must take in the whole text, so a missing, extra or reordered line fails, not
  // just a wrong one.
  const std::string log = ReadFile(LogPath());
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST_F(ExecuteRenamesTest, WithoutALogTheCountsAreTheSame) {
  struct Row {
    const char* name;
    int32_t logFlag;
    bool emptyWorkFolder;
  };
  const Row rows[] = {
      {"log flag off", 0, false},
      {"no work folder", 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own folders, since the row before has already renamed the files in its
    // own.
    TempFolder fresh;
    photos = fresh.Join("photos");
    work = fresh.Join("work");
    MakeFolders(work);
    // Without the reset, the second row would add its three entries to the first row's list and
    // start from its counts.
    batch = RenameBatch{};
    ThreeEntries();
    batch.logFlag = row.logFlag;
    // With an empty work folder, a path joined carelessly would land in the root or the current
    // folder. Either may already hold a log of that name, so the test compares before and after
    // instead of expecting none.
    const bool rootLogBefore = FileExists(std::string("/") + kRenameLogName);
    const bool hereLogBefore = FileExists(kRenameLogName);

    ExecuteRenames(batch, files, row.emptyWorkFolder ? "" : work, progress);

    ExpectThreeEntriesDone();
    EXPECT_EQ(batch.logIncomplete, row.logFlag != 0) << "a log asked for and not written is told";
    // No rename log; the undo journal is kept whether or not the log is, in a work folder only.
    EXPECT_EQ(ListNames(work), row.emptyWorkFolder ? std::vector<std::string>{}
                                                   : std::vector<std::string>{kJournalName});
    EXPECT_EQ(FileExists(std::string("/") + kRenameLogName), rootLogBefore);
    EXPECT_EQ(FileExists(kRenameLogName), hereLogBefore);
  }
}

TEST_F(ExecuteRenamesTest, ALogThatCannotBeOpenedIsToldAndCostsOnlyItsLines) {
  ThreeEntries();
  batch.logFlag = 1;
  // Only the name is made up here; the folder is not created, and the last check expects the run
  // not to create it either.
  const std::string missing = temp.Join("missing");

  ExecuteRenames(batch, files, missing, progress);

  ExpectThreeEntriesDone();
  EXPECT_TRUE(batch.logIncomplete);
  EXPECT_FALSE(FileExists(missing));
}

TEST_F(ExecuteRenamesTest, AnEmptyListDoesNothing) {
  // The flag asks for a log, yet a batch without entries must not leave even an empty one behind.
  batch.logFlag = 1;
  batch.list.emplace();
  ExecuteRenames(batch, files, work, progress);
  EXPECT_EQ(batch.renamedCount, 0);
  EXPECT_EQ(batch.failedCount, 0);
  EXPECT_FALSE(FileExists(LogPath()));
}

TEST_F(ExecuteRenamesTest, AnEntryPastTheCountIsNeverRenamed) {
  WriteFile(photos + HostPath("/a.jpg"), "a");
  WriteFile(photos + HostPath("/b.jpg"), "b");
  Add("a.jpg", true, "x.jpg");
  Add("b.jpg", true, "y.jpg");
  // The list still holds two entries while the count says one. The count decides: b.jpg keeps its
  // name and is not counted as a failure either.
  --batch.entryCount;

  ExecuteRenames(batch, files, work, progress);

  EXPECT_EQ(batch.renamedCount, 1);
  EXPECT_EQ(batch.failedCount, 0);
  EXPECT_EQ(ListNames(photos), (std::vector<std::string>{"b.jpg", "x.jpg"}));
}

}  // namespace
}  // namespace tokivo
