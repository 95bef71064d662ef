// The rules that keep a batch from misnaming a photo, on real files: a rename happens only to the
// file that was scanned, a file already bearing its planned name counts as renamed, a burst keeps
// the order of its names, a stop ends the batch cleanly, a log line is whole or not there, and a
// name can never forge a line of the listing or of the log.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/rename_batch.h"
#include "tests/faults/batch_fixture.h"
#include "tests/faults/fault_support.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::BatchFaults;
using test_support::FaultFileSystem;
using test_support::FileExists;
using test_support::JpegWithDates;
using test_support::kDate;
using test_support::kDateName;
using test_support::ListNames;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::ReadLines;
using test_support::WriteFile;

using RenameSafety = BatchFaults;

// What may happen to the disk while the confirmation waits; whatever it is, no file gets another
// file's date, and the entries that no longer name their scanned file say why.
TEST_F(RenameSafety, OnlyTheScannedFileIsRenamed) {
  struct Row {
    const char* name;
    std::function<void(RenameSafety&)> change;
    std::vector<EntryOutcome> reasons;  // of the entries not renamed, in list order
  };
  const auto move = [](RenameSafety& t, const char* from, const char* to) {
    ASSERT_EQ(rename(t.Photo(from).c_str(), t.Photo(to).c_str()), 0);
  };
  const Row rows[] = {
      {"nothing", [](RenameSafety&) {}, {}},
      {"the two photos swapped",
       [&](RenameSafety& t) {
         move(t, "a.jpg", "tmp");
         move(t, "b.jpg", "a.jpg");
         move(t, "tmp", "b.jpg");
       },
       {EntryOutcome::kChanged, EntryOutcome::kChanged}},
      {"a folder put in place of a photo",
       [&](RenameSafety& t) {
         move(t, "a.jpg", "a-moved.jpg");
         MakeFolders(t.Photo("a.jpg"));
       },
       {EntryOutcome::kChanged}},
      {"a photo replaced by another file",
       [&](RenameSafety& t) {
         WriteFile(t.Photo("b.new"), JpegWithDates({"2015:05:05 05:05:05"}));
         move(t, "b.new", "b.jpg");
       },
       {EntryOutcome::kChanged}},
      {"a photo gone",
       [](RenameSafety& t) { ASSERT_EQ(unlink(t.Photo("a.jpg").c_str()), 0); },
       {EntryOutcome::kGone}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const test_support::TempFolder fresh;
    photos_ = fresh.Join("photos");
    WriteFile(Photo("a.jpg"), JpegWithDates({kDate}));
    WriteFile(Photo("b.jpg"), JpegWithDates({"2010:02:03 04:05:06"}));
    beforeRename_ = [this, &row] { row.change(*this); };
    Run({photos_});
    std::vector<EntryOutcome> reasons;
    for (const NotRenamed& entry : batch_.notRenamed) reasons.push_back(entry.reason);
    EXPECT_EQ(reasons, row.reasons);
    EXPECT_EQ(batch_.renamedCount, 2 - static_cast<int32_t>(row.reasons.size()));
  }
}

// A folder reachable by two paths lists its files twice. The first renames free a name that
// another photo is then renamed to; the later entry of that name is now another file, and must
// not get the first file's date.
TEST_F(RenameSafety, AFolderReachedTwiceNeverPassesOneFilesDateToAnother) {
  WriteFile(Photo("d/A.jpg"), JpegWithDates({kDate}));
  WriteFile(Photo("d/") + kDateName, JpegWithDates({"2008:01:01 00:00:00"}));
  ASSERT_EQ(symlink("d", Photo("e").c_str()), 0);
  Run({Photo("d"), Photo("e")});

  EXPECT_EQ(batch_.renamedCount, 2);
  EXPECT_EQ(ListNames(Photo("d")),
            (std::vector<std::string>{"20080101_000000.jpg", "20090118_102223.jpg"}));
  EXPECT_EQ(ReadFile(Photo("d/20090118_102223.jpg")), JpegWithDates({kDate}));
  ASSERT_EQ(batch_.notRenamed.size(), 2u);
  EXPECT_EQ(batch_.notRenamed[0].sourcePath, Photo("e/") + kDateName);
  EXPECT_EQ(batch_.notRenamed[0].reason, EntryOutcome::kChanged);
  EXPECT_EQ(batch_.notRenamed[1].reason, EntryOutcome::kGone);
}

// A symbolic link to a photo is the link, not the photo: renamed, it would stand beside its
// target and point nowhere.
TEST_F(RenameSafety, ALinkToAPhotoIsNotRenamed) {
  WriteFile(Photo("real.jpg"), JpegWithDates({kDate}));
  ASSERT_EQ(symlink("real.jpg", Photo("link.jpg").c_str()), 0);
  Run({Photo("link.jpg")});
  EXPECT_EQ(host_.listing, std::string("link.jpg -> ") + kDateName + "\n");
  EXPECT_EQ(batch_.renamedCount, 0);
  ASSERT_EQ(batch_.notRenamed.size(), 1u);
  EXPECT_EQ(batch_.notRenamed[0].reason, EntryOutcome::kLink);
  EXPECT_EQ(ListNames(photos_), (std::vector<std::string>{"link.jpg", "real.jpg"}));
}

// Running twice over a folder: the second time every photo already bears its planned name, and
// counts as renamed, with its normal log line.
TEST_F(RenameSafety, AFileAlreadyBearingItsNameCountsAsRenamed) {
  WriteFile(Photo("IMG_1.jpg"), JpegWithDates({kDate}));
  WriteFile(Photo("IMG_2.jpg"), JpegWithDates({"2010:02:03 04:05:06"}));
  Run({photos_});
  ASSERT_EQ(batch_.renamedCount, 2);
  Run({photos_});
  EXPECT_EQ(batch_.renamedCount, 2);
  EXPECT_EQ(batch_.failedCount, 0);
  EXPECT_EQ(host_.reports.back(), SummaryText(2, 0));
  const std::vector<std::string> lines = ReadLines(LogPath());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].rfind(Photo(kDateName) + " -> " + kDateName + " / ", 0), 0u) << lines[2];
}

// Twelve photos of one second keep the order of their names, whatever order the file system
// keeps its entries in: the first name takes the bare name, the next ones _a, _b, ...
TEST_F(RenameSafety, ABurstKeepsTheOrderOfItsNames) {
  const std::vector<int> writeOrder = {107, 103, 112, 101, 110, 104, 109, 102, 111, 105, 108, 106};
  for (const int number : writeOrder) {
    WriteFile(Photo("IMG_0" + std::to_string(number) + ".jpg"), JpegWithDates({kDate}));
  }
  batch_.suffixMode = 1;
  Run({photos_});
  std::string expected = "IMG_0101.jpg -> 20090118_102223.jpg\n";
  for (int number = 102; number <= 112; ++number) {
    expected += "IMG_0" + std::to_string(number) + ".jpg -> 20090118_102223_" +
                std::string(1, static_cast<char>('a' + number - 102)) + ".jpg\n";
  }
  EXPECT_EQ(host_.listing, expected);
  EXPECT_EQ(batch_.renamedCount, 12);
}

// A folder path over 255 bytes, common where a Japanese character takes three bytes, is renamed
// in place like any other.
TEST_F(RenameSafety, AFolderPathLongerThan255BytesIsRenamed) {
  std::string name;
  for (int i = 0; i < 60; ++i) name += "\xE5\x86\x99";  // 写, 3 bytes
  const std::string folder = name + "/" + name;
  WriteFile(Photo(folder + "/a.jpg"), JpegWithDates({kDate}));
  ASSERT_GT(Photo(folder).size(), 255u);
  Run({Photo(folder)});
  EXPECT_EQ(host_.listing, std::string("a.jpg -> ") + kDateName + "\n");
  EXPECT_EQ(batch_.renamedCount, 1);
  EXPECT_TRUE(FileExists(Photo(folder + "/") + kDateName));
}

// A stop before the confirmation renames nothing and shows nothing; during the renames it ends
// the batch after the entry at hand: every rename done has its log line, the entries not reached
// have none and count as not renamed, and the summary shows.
TEST_F(RenameSafety, AStopEndsTheBatchAfterTheEntryAtHand) {
  struct Row {
    const char* name;
    BatchStage stage;  // the stage whose progress call asks for the stop
    int64_t after;     // ... once this many are done
    int32_t renamed;
    bool confirmed;
  };
  const Row rows[] = {
      {"while collecting", BatchStage::kCollect, 2, 0, false},
      {"while scanning", BatchStage::kScan, 3, 0, false},
      {"while renaming", BatchStage::kRename, 2, 2, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const test_support::TempFolder fresh;
    photos_ = fresh.Join("photos");
    work_ = fresh.Join("work");
    MakeFolders(work_);
    for (int second = 10; second < 15; ++second) {
      WriteFile(Photo("p" + std::to_string(second) + ".jpg"),
                JpegWithDates({"2009:01:18 10:22:" + std::to_string(second)}));
    }
    host_ = test_support::RecordingHost{};
    host_.logCheckBox = 1;
    host_.atConfirm = [this] { before_ = test_support::TakeSnapshot(photos_); };
    before_ = test_support::TakeSnapshot(photos_);
    host_.stopWhen = [this, &row] {
      return std::count_if(host_.progress.begin(), host_.progress.end(), [&](const auto& call) {
               return call.stage == row.stage && call.done >= row.after;
             }) > 0;
    };
    Drop drop = MakeDrop({photos_});
    RunRenameBatch(batch_, host_, drop, files_, work_);

    EXPECT_TRUE(batch_.stopped);
    EXPECT_EQ(batch_.renamedCount, row.renamed);
    EXPECT_EQ(host_.listing.empty(), !row.confirmed);
    EXPECT_EQ(host_.reports.empty(), !row.confirmed);
    test_support::ExpectNothingLostOrChanged(before_, test_support::TakeSnapshot(photos_),
                                             row.renamed);
    EXPECT_EQ(ReadLines(LogPath()).size(), static_cast<std::size_t>(row.renamed));
    if (row.confirmed) {
      EXPECT_EQ(batch_.failedCount, 5 - row.renamed);
      // The summary says that the batch was stopped.
      EXPECT_EQ(host_.reports, std::vector<std::string>{SummaryText(row.renamed, 3, true)});
      EXPECT_NE(host_.reports[0].find("中止"), std::string::npos);
      ASSERT_EQ(batch_.notRenamed.size(), 3u);
      EXPECT_EQ(batch_.notRenamed[0].reason, EntryOutcome::kStopped);
    }
  }
}

// A line that could be opened for but not written whole is told once, after the summary; the
// renames and the counts are those of a batch with a good log.
TEST_F(RenameSafety, ALogLineNotWrittenWholeIsToldOnceAfterTheSummary) {
  WriteFile(Photo("a.jpg"), JpegWithDates({kDate}));
  WriteFile(Photo("b.jpg"), JpegWithDates({"2010:02:03 04:05:06"}));
  WriteFile(Photo("c.jpg"), JpegWithDates({"2011:02:03 04:05:06"}));
  files_.Fail(FaultFileSystem::Call::kAppendLine, LogPath(), 2);
  Run({photos_});
  EXPECT_EQ(batch_.renamedCount, 3);
  EXPECT_TRUE(batch_.logIncomplete);
  EXPECT_EQ(host_.warnings, std::vector<std::string>{kLogIncompleteText});
  ASSERT_GE(host_.calls.size(), 4u);
  EXPECT_EQ(host_.calls[host_.calls.size() - 4], "Report " + SummaryText(3, 0));
  EXPECT_EQ(host_.calls[host_.calls.size() - 3],
            std::string("ReportWarning ") + kLogIncompleteText);
  EXPECT_EQ(ReadLines(LogPath()).size(), 1u);
}

// Names holding a line feed, a carriage return, " -> ", an escape sequence or a bidirectional
// override show as one escaped line each, in the listing and in the log.
TEST_F(RenameSafety, NamesNeverForgeLinesOfTheListingOrTheLog) {
  const std::vector<std::string> names = {
      "two\nlines.jpg",   "back\rwards.jpg",          "a -> b.jpg",
      "clear\x1b[2J.jpg", "\xE2\x80\xAEgpj.evil.jpg", "back\\slash.jpg"};
  for (const std::string& name : names) WriteFile(Photo(name), JpegWithDates({}));
  Run({photos_});

  EXPECT_EQ(host_.listing,
            "a -> b.jpg -> \n"
            "back\\x0Dwards.jpg -> \n"
            "back\\\\slash.jpg -> \n"
            "clear\\x1B[2J.jpg -> \n"
            "two\\x0Alines.jpg -> \n"
            "\\u{202E}gpj.evil.jpg -> \n");
  const std::vector<std::string> lines = ReadLines(LogPath());
  ASSERT_EQ(lines.size(), names.size());
  EXPECT_EQ(lines[4].rfind("# Error! " + photos_ + "/two\\x0Alines.jpg / ", 0), 0u) << lines[4];
}

}  // namespace
}  // namespace tokivo
