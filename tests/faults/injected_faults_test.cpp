// Batches whose file system fails at a chosen call, where real files cannot show the fault: a log
// that stops taking lines in the middle of a batch, a rename that fails on the last entry, and the
// log's time pinned so that whole lines can be compared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/rename_batch.h"
#include "tests/faults/fault_support.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FaultFileSystem;
using test_support::JpegWithDates;
using test_support::JpegWithDateTaken;
using test_support::ListNames;
using test_support::MakeFolders;
using test_support::ReadLines;
using test_support::TempFolder;
using test_support::WriteFile;
using Call = FaultFileSystem::Call;

class InjectedFaults : public ::testing::Test {
 protected:
  InjectedFaults() {
    MakeFolders(work_);
    for (const auto& [name, date] :
         std::vector<std::pair<std::string, std::string>>{{"a.jpg", "2009:01:18 10:22:23"},
                                                          {"b.jpg", "2009:01:18 10:22:24"},
                                                          {"c.jpg", "2009:01:18 10:22:25"}}) {
      WriteFile(Photo(name), JpegWithDates({date}));
    }
    host_.logCheckBox = 1;
    files_.PinTime(LocalTime{2024, 3, 9, 7, 5, 0});
  }

  std::string Photo(const std::string& name) const { return photos_ + "/" + name; }
  std::string LogPath() const { return work_ + "/" + kRenameLogName; }

  void Run() {
    Drop drop = MakeDrop({Photo("a.jpg"), Photo("b.jpg"), Photo("c.jpg")});
    RunRenameBatch(batch_, host_, drop, files_, work_);
  }

  TempFolder temp_;
  std::string photos_ = temp_.Join("photos");
  std::string work_ = temp_.Join("work");
  FaultFileSystem files_;
  test_support::RecordingHost host_;
  RenameBatch batch_;
};

TEST_F(InjectedFaults, ThePinnedTimeIsWrittenSpacePaddedOnEveryLine) {
  Run();
  EXPECT_EQ(
      ReadLines(LogPath()),
      (std::vector<std::string>{Photo("a.jpg") + " -> 20090118_102223.jpg / 2024. 3. 9  7: 5: 0",
                                Photo("b.jpg") + " -> 20090118_102224.jpg / 2024. 3. 9  7: 5: 0",
                                Photo("c.jpg") + " -> 20090118_102225.jpg / 2024. 3. 9  7: 5: 0"}));
}

TEST_F(InjectedFaults, ALogThatFailsMidBatchCostsOnlyItsLines) {
  files_.Fail(Call::kAppendLine, LogPath(), 2);  // the first line goes in, then no more
  Run();

  EXPECT_EQ(batch_.renamedCount, 3);
  EXPECT_EQ(batch_.failedCount, 0);
  EXPECT_EQ(files_.CountOf(Call::kAppendLine, LogPath()), 3);  // every entry tried its line
  EXPECT_EQ(
      ReadLines(LogPath()),
      std::vector<std::string>{Photo("a.jpg") + " -> 20090118_102223.jpg / 2024. 3. 9  7: 5: 0"});
  EXPECT_EQ(ListNames(photos_),
            (std::vector<std::string>{"20090118_102223.jpg", "20090118_102224.jpg",
                                      "20090118_102225.jpg"}));
}

TEST_F(InjectedFaults, ALogThatCannotBeOpenedIsToldOnceAfterTheSummary) {
  files_.appendFailure = AppendOutcome::kCannotOpen;
  files_.Fail(Call::kAppendLine, LogPath());
  Run();

  EXPECT_EQ(batch_.renamedCount, 3);
  EXPECT_EQ(host_.reports, std::vector<std::string>{SummaryText(3, 0)});
  EXPECT_EQ(host_.warnings, std::vector<std::string>{kLogIncompleteText});
  EXPECT_FALSE(test_support::FileExists(LogPath()));
}

// Where inode numbers do not last, the photos that did not change are renamed, and two of one
// size and time swapped while the confirmation waits are caught by the bytes the scan read.
TEST_F(InjectedFaults, InodeNumbersThatChangeAtEveryLookRefuseNoUnchangedPhoto) {
  files_.indexChangesAtEveryLook = true;
  const struct timespec times[2] = {{1500000000, 0}, {1500000000, 0}};
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    ASSERT_EQ(utimensat(AT_FDCWD, Photo(name).c_str(), times, 0), 0);
  }
  host_.atConfirm = [this] {
    std::rename(Photo("a.jpg").c_str(), Photo("t.jpg").c_str());
    std::rename(Photo("b.jpg").c_str(), Photo("a.jpg").c_str());
    std::rename(Photo("t.jpg").c_str(), Photo("b.jpg").c_str());
  };
  Run();

  EXPECT_EQ(batch_.renamedCount, 1);
  EXPECT_EQ(ListNames(photos_),
            (std::vector<std::string>{"20090118_102225.jpg", "a.jpg", "b.jpg"}));
  ASSERT_EQ(batch_.notRenamed.size(), 2u);
  EXPECT_EQ(batch_.notRenamed[0].reason, EntryOutcome::kChanged);
  EXPECT_EQ(batch_.notRenamed[1].reason, EntryOutcome::kChanged);
}

// There too with the date taken and companions: the check reads again just the bytes the scan read
// (the date taken may end the read at the first few thousand bytes, where three dates would not),
// and a companion is known by its size and time.
TEST_F(InjectedFaults, InodeNumbersThatDoNotLastRefuseNoUnchangedGroupWithTheDateTaken) {
  files_.indexChangesAtEveryLook = true;
  batch_.options.dateRule = DateRule::kTaken;
  batch_.options.companions = true;
  WriteFile(Photo("a.jpg"),
            JpegWithDateTaken("2004:08:27 10:00:00", false) + std::string(9000, 'x'));
  WriteFile(Photo("a.CR2"), "raw");
  Run();

  EXPECT_EQ(batch_.renamedCount, 4);
  EXPECT_EQ(ListNames(photos_),
            (std::vector<std::string>{"20040827_100000.CR2", "20040827_100000.jpg",
                                      "20090118_102224.jpg", "20090118_102225.jpg"}));
}

TEST_F(InjectedFaults, ARenameThatFailsOnTheLastEntryIsCountedAndLogged) {
  files_.Fail(Call::kRenameNoReplace, Photo("c.jpg"));
  Run();

  EXPECT_EQ(batch_.renamedCount, 2);
  EXPECT_EQ(batch_.failedCount, 1);
  EXPECT_EQ(host_.reports, std::vector<std::string>{SummaryText(2, 1)});
  EXPECT_EQ(ListNames(photos_),
            (std::vector<std::string>{"20090118_102223.jpg", "20090118_102224.jpg", "c.jpg"}));
  const std::vector<std::string> lines = ReadLines(LogPath());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "# Error! " + Photo("c.jpg") + " / 2024. 3. 9  7: 5: 0");
}

TEST_F(InjectedFaults, AFileThatCannotBeReadOrAFolderThatCannotBeListedYieldsNothing) {
  files_.Fail(Call::kReadFileHead, Photo("b.jpg"));
  files_.Fail(Call::kListFolder, photos_);
  Drop drop = MakeDrop({photos_, Photo("a.jpg"), Photo("b.jpg")});
  RunRenameBatch(batch_, host_, drop, files_, work_);

  EXPECT_EQ(host_.listing, "b.jpg -> \na.jpg -> 20090118_102223.jpg\n");
  EXPECT_EQ(batch_.renamedCount, 1);
  EXPECT_EQ(batch_.failedCount, 1);
}

}  // namespace
}  // namespace tokivo
