// Undo on real files: a batch and its undo give back the tree, files changed since are left alone
// with their reasons, an undo can be undone, a stopped undo can be finished, and a cut or broken
// journal never leads to a wrong rename.
#include "engine/undo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/host_file_system.h"
#include "platform/host.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FaultFileSystem;
using test_support::FileExists;
using test_support::JpegWithDates;
using test_support::ListNames;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::RecordingHost;
using test_support::TempFolder;
using test_support::WriteFile;

// Every file below a folder by its relative name, with its bytes.
using Tree = std::map<std::string, std::string>;
Tree TreeOf(const std::string& folder, const std::string& prefix = "") {
  Tree tree;
  for (const std::string& name : ListNames(folder)) {
    const std::string path = folder + kPathSeparator + name;
    if (!ListNames(path).empty()) {
      tree.merge(TreeOf(path, prefix + name + "/"));
    } else {
      tree[prefix + name] = ReadFile(path);
    }
  }
  return tree;
}

class UndoTest : public ::testing::Test {
 protected:
  UndoTest() : photos_(temp_.Join("photos")), work_(temp_.Join("work")) {
    MakeFolders(photos_);
    MakeFolders(work_);
  }

  std::string Photo(const std::string& relative) const { return temp_.Join("photos/" + relative); }

  void AddPhoto(const std::string& relative, const char* date, std::size_t size = 2048) {
    WriteFile(Photo(relative), JpegWithDates({date}, size));
  }
  void AddOther(const std::string& relative) { WriteFile(Photo(relative), relative); }
  void Append(const std::string& relative, const char* text) {
    std::FILE* file = std::fopen(Photo(relative).c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    std::fclose(file);
  }

  // One drop of the photos folder, confirmed.
  void RenameAll(bool companions = false) {
    RecordingHost host;
    RenameBatch batch;
    batch.options.companions = companions;
    Drop drop = MakeDrop({photos_});
    RunRenameBatch(batch, host, drop, files_, work_);
    ASSERT_EQ(host.reports.size(), 1u);
  }

  UndoResult Undo(RecordingHost& host, std::optional<uint64_t> id = std::nullopt) {
    return RunUndoBatch(undoBatch_, host, files_, work_, id);
  }

  TempFolder temp_;
  std::string photos_;
  std::string work_;
  FaultFileSystem files_;
  RenameBatch undoBatch_;
};

TEST_F(UndoTest, BatchThenUndoGivesBackTheTreeByteForByte) {
  AddPhoto("IMG_0001.jpg", "2009:01:18 10:22:23");
  AddPhoto("IMG_0002.jpg", "2009:01:18 10:22:23", 3000);  // the same second: a suffix
  AddPhoto("sub/DSC 0003.JPG", "2011:07:07 07:07:07");
  WriteFile(Photo("undated.jpg"), JpegWithDates({}));
  const Tree before = TreeOf(photos_);

  RenameAll();
  ASSERT_NE(TreeOf(photos_), before);
  ASSERT_TRUE(HasBatchToUndo(files_, work_));

  RecordingHost host;
  host.logCheckBox = 1;
  ASSERT_EQ(Undo(host), UndoResult::kRan);
  EXPECT_EQ(TreeOf(photos_), before);
  // The reverse listing: new name to old, the newest rename first.
  EXPECT_EQ(host.listing, std::string("20110707_070707.JPG -> DSC 0003.JPG\n"
                                      "20090118_102223_002.jpg -> IMG_0002.jpg\n"
                                      "20090118_102223_001.jpg -> IMG_0001.jpg\n"));
  EXPECT_EQ(host.reports, std::vector<std::string>{SummaryText(3, 0)});
  EXPECT_TRUE(host.warnings.empty());
  EXPECT_FALSE(HasBatchToUndo(files_, work_));
  // The undo's renames are in the rename log like any others.
  EXPECT_NE(ReadFile(work_ + kPathSeparator + "renamelog.txt").find("IMG_0001.jpg"),
            std::string::npos);

  // Nothing left: told, nothing asked.
  RecordingHost again;
  EXPECT_EQ(Undo(again), UndoResult::kNothingToUndo);
  EXPECT_EQ(again.reports, std::vector<std::string>{kNothingToUndoText});
  EXPECT_TRUE(again.listing.empty());
}

TEST_F(UndoTest, FilesChangedSinceAreLeftAloneWithTheirReasonsAndTheRestTakenBack) {
  AddPhoto("a.jpg", "2001:01:01 01:01:01");
  AddPhoto("b.jpg", "2002:02:02 02:02:02");
  AddPhoto("c.jpg", "2003:03:03 03:03:03");
  AddPhoto("d.jpg", "2004:04:04 04:04:04");
  AddPhoto("e.jpg", "2005:05:05 05:05:05");
  RenameAll();

  // a: edited where it lies; b: deleted; c: its old name taken by a new file; d: another file
  // put in its place under the new name; e: untouched.
  const std::string edited = ReadFile(Photo("20010101_010101.jpg")) + "more";
  {
    std::FILE* file = std::fopen(Photo("20010101_010101.jpg").c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::fputs("more", file);
    std::fclose(file);
  }
  ASSERT_EQ(std::remove(Photo("20020202_020202.jpg").c_str()), 0);
  WriteFile(Photo("c.jpg"), "a new c");
  // (Written beside it first, so that it cannot take over the freed inode number.)
  WriteFile(Photo("another"), "another d");
  ASSERT_EQ(std::remove(Photo("20040404_040404.jpg").c_str()), 0);
  ASSERT_EQ(std::rename(Photo("another").c_str(), Photo("20040404_040404.jpg").c_str()), 0);

  RecordingHost host;
  Undo(host);
  EXPECT_EQ(host.reports, std::vector<std::string>{SummaryText(1, 4)});
  const std::map<std::string, EntryOutcome> expected = {
      {Photo("20010101_010101.jpg"), EntryOutcome::kEdited},
      {Photo("20020202_020202.jpg"), EntryOutcome::kGone},
      {Photo("20030303_030303.jpg"), EntryOutcome::kNameTaken},
      {Photo("20040404_040404.jpg"), EntryOutcome::kChanged},
  };
  std::map<std::string, EntryOutcome> reasons;
  for (const NotRenamed& entry : undoBatch_.notRenamed) reasons[entry.sourcePath] = entry.reason;
  EXPECT_EQ(reasons, expected);
  EXPECT_EQ(ListNames(photos_),
            (std::vector<std::string>{"20010101_010101.jpg", "20030303_030303.jpg",
                                      "20040404_040404.jpg", "c.jpg", "e.jpg"}));
  EXPECT_EQ(ReadFile(Photo("20010101_010101.jpg")), edited);
  EXPECT_EQ(ReadFile(Photo("c.jpg")), "a new c");
  EXPECT_EQ(ReadFile(Photo("20040404_040404.jpg")), "another d");
  // Tried and refused: the default moves on rather than asking about them again.
  EXPECT_FALSE(HasBatchToUndo(files_, work_));
}

TEST_F(UndoTest, AnUndoCanBeUndone) {
  AddPhoto("a.jpg", "2001:01:01 01:01:01");
  AddPhoto("b.jpg", "2002:02:02 02:02:02");
  RenameAll();
  const Tree renamed = TreeOf(photos_);
  RecordingHost undo;
  Undo(undo);
  ASSERT_EQ(ListNames(photos_), (std::vector<std::string>{"a.jpg", "b.jpg"}));

  const std::vector<JournalBatch> batches = JournalBatches(ReadJournal(files_, work_));
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[1].undoes, std::optional<uint64_t>(batches[0].id));
  RecordingHost redo;
  Undo(redo, batches[1].id);
  EXPECT_EQ(redo.listing, std::string("a.jpg -> 20010101_010101.jpg\n"
                                      "b.jpg -> 20020202_020202.jpg\n"));
  EXPECT_EQ(TreeOf(photos_), renamed);
  // The first batch stands again, so it is the one to undo.
  EXPECT_EQ(LatestBatchToUndo(ReadJournal(files_, work_)), std::optional(batches[0].id));
}

// A photo renamed with its companions is one group in the journal and is taken back whole.
TEST_F(UndoTest, APhotoAndItsCompanionsAreTakenBackAsOneGroup) {
  AddPhoto("IMG_0001.JPG", "2023:04:01 09:15:30");
  AddOther("IMG_0001.CR2");
  AddOther("IMG_0001.JPG.xmp");
  AddPhoto("IMG_0002.jpg", "2023:04:02 10:00:00");
  AddOther("IMG_0002.NEF");
  AddPhoto("lone.jpg", "2023:04:03 11:00:00");
  const Tree before = TreeOf(photos_);
  RenameAll(true);
  ASSERT_NE(TreeOf(photos_), before);

  // Each group is numbered after its photo's record; a photo alone is in no group.
  std::vector<std::string> groups;
  for (const JournalRecord& record : ReadJournal(files_, work_)) groups.push_back(record.group);
  EXPECT_EQ(groups, (std::vector<std::string>{"1", "1", "1", "4", "4", ""}));

  RecordingHost host;
  ASSERT_EQ(Undo(host), UndoResult::kRan);
  EXPECT_EQ(TreeOf(photos_), before);
  EXPECT_EQ(host.listing, std::string("20230403_110000.jpg -> lone.jpg\n"
                                      "20230402_100000.jpg -> IMG_0002.jpg\n"
                                      "  20230402_100000.NEF -> IMG_0002.NEF\n"
                                      "20230401_091530.JPG -> IMG_0001.JPG\n"
                                      "  20230401_091530.CR2 -> IMG_0001.CR2\n"
                                      "  20230401_091530.JPG.xmp -> IMG_0001.JPG.xmp\n"));
  EXPECT_EQ(host.reports, std::vector<std::string>{SummaryText(6, 0)});
  EXPECT_FALSE(HasBatchToUndo(files_, work_));
}

// Whatever keeps one file of a group from being taken back keeps the whole group where it is,
// and the photo is reported with the reason; a sound group beside them is taken back.
TEST_F(UndoTest, AGroupThatCannotBeTakenBackWholeIsLeftWhole) {
  struct Row {
    const char* photo;
    const char* date;
    const char* newName;  // of the photo, without its extension
    EntryOutcome reason;
  };
  const Row rows[] = {
      {"edited", "2001:01:01 01:01:01", "20010101_010101", EntryOutcome::kEdited},
      {"gone", "2002:02:02 02:02:02", "20020202_020202", EntryOutcome::kGone},
      {"photoname", "2003:03:03 03:03:03", "20030303_030303", EntryOutcome::kNameTaken},
      {"rawname", "2004:04:04 04:04:04", "20040404_040404", EntryOutcome::kCompanionNotRenamed},
      {"rawedited", "2005:05:05 05:05:05", "20050505_050505", EntryOutcome::kCompanionNotRenamed},
      {"rawgone", "2006:06:06 06:06:06", "20060606_060606", EntryOutcome::kCompanionNotRenamed},
  };
  for (const Row& row : rows) {
    AddPhoto(std::string(row.photo) + ".jpg", row.date);
    AddOther(std::string(row.photo) + ".CR2");
    AddOther(std::string(row.photo) + ".xmp");
  }
  AddPhoto("sound.jpg", "2007:07:07 07:07:07");
  AddOther("sound.CR2");
  RenameAll(true);

  Append("20010101_010101.jpg", "more");
  ASSERT_EQ(std::remove(Photo("20020202_020202.jpg").c_str()), 0);
  WriteFile(Photo("photoname.jpg"), "a new photo");
  WriteFile(Photo("rawname.CR2"), "a new raw");
  Append("20050505_050505.CR2", "more");
  ASSERT_EQ(std::remove(Photo("20060606_060606.CR2").c_str()), 0);
  const Tree broken = TreeOf(photos_);

  RecordingHost host;
  Undo(host);
  std::map<std::string, EntryOutcome> reasons;
  for (const NotRenamed& entry : undoBatch_.notRenamed) reasons[entry.sourcePath] = entry.reason;
  std::map<std::string, EntryOutcome> expected;
  for (const Row& row : rows) expected[Photo(std::string(row.newName) + ".jpg")] = row.reason;
  EXPECT_EQ(reasons, expected);
  // Nothing of a broken group moved; the sound group is back under its old names.
  Tree after = broken;
  after.erase("20070707_070707.jpg");
  after.erase("20070707_070707.CR2");
  after["sound.jpg"] = broken.at("20070707_070707.jpg");
  after["sound.CR2"] = broken.at("20070707_070707.CR2");
  EXPECT_EQ(TreeOf(photos_), after);
  EXPECT_EQ(host.reports, std::vector<std::string>{SummaryText(2, 18)});
}

// A reverse rename of a group that fails part-way puts back what it had taken back.
TEST_F(UndoTest, AGroupWhoseUndoFailsPartWayIsPutBack) {
  AddPhoto("IMG_0001.JPG", "2023:04:01 09:15:30");
  AddOther("IMG_0001.CR2");  // taken back before the clip
  AddOther("IMG_0001.MOV");
  RenameAll(true);
  const Tree renamed = TreeOf(photos_);
  files_.Fail(FaultFileSystem::Call::kRenameNoReplace, Photo("20230401_091530.MOV"));
  RecordingHost host;
  Undo(host);
  EXPECT_EQ(TreeOf(photos_), renamed);
  ASSERT_EQ(undoBatch_.notRenamed.size(), 1u);
  EXPECT_EQ(undoBatch_.notRenamed[0].reason, EntryOutcome::kCompanionNotRenamed);
  EXPECT_EQ(undoBatch_.renamedCount, 0);
}

// A redo of an undone group keeps the group: blocked at one name, none of it is renamed.
TEST_F(UndoTest, AnUndoOfAGroupIsUndoneAsAGroup) {
  AddPhoto("IMG_0001.JPG", "2023:04:01 09:15:30");
  AddOther("IMG_0001.CR2");
  AddOther("IMG_0001.xmp");
  RenameAll(true);
  const Tree renamed = TreeOf(photos_);
  RecordingHost undo;
  Undo(undo);
  const Tree undone = TreeOf(photos_);
  ASSERT_EQ(ListNames(photos_),
            (std::vector<std::string>{"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.xmp"}));
  const std::vector<JournalBatch> batches = JournalBatches(ReadJournal(files_, work_));
  ASSERT_EQ(batches.size(), 2u);

  WriteFile(Photo("20230401_091530.xmp"), "in the way");
  RecordingHost blocked;
  Undo(blocked, batches[1].id);
  ASSERT_EQ(undoBatch_.notRenamed.size(), 1u);
  EXPECT_EQ(undoBatch_.notRenamed[0].sourcePath, Photo("IMG_0001.JPG"));
  EXPECT_EQ(undoBatch_.notRenamed[0].reason, EntryOutcome::kCompanionNotRenamed);
  Tree expected = undone;
  expected["20230401_091530.xmp"] = "in the way";
  EXPECT_EQ(TreeOf(photos_), expected);

  ASSERT_EQ(std::remove(Photo("20230401_091530.xmp").c_str()), 0);
  RecordingHost redo;
  Undo(redo, batches[1].id);
  EXPECT_EQ(redo.listing, std::string("IMG_0001.JPG -> 20230401_091530.JPG\n"
                                      "  IMG_0001.CR2 -> 20230401_091530.CR2\n"
                                      "  IMG_0001.xmp -> 20230401_091530.xmp\n"));
  EXPECT_EQ(TreeOf(photos_), renamed);
}

TEST_F(UndoTest, AStoppedUndoIsFinishedByTheNext) {
  for (int i = 1; i <= 5; ++i) {
    AddPhoto("p" + std::to_string(i) + ".jpg",
             ("200" + std::to_string(i) + ":01:01 01:01:01").c_str());
  }
  const Tree before = TreeOf(photos_);
  RenameAll();

  RecordingHost stopped;
  stopped.stopWhen = [&stopped] { return stopped.ProgressCount(BatchStage::kRename) >= 2; };
  Undo(stopped);
  EXPECT_TRUE(undoBatch_.stopped);
  EXPECT_EQ(undoBatch_.renamedCount, 2);
  ASSERT_TRUE(HasBatchToUndo(files_, work_));

  RecordingHost rest;
  Undo(rest);
  EXPECT_EQ(undoBatch_.renamedCount, 3);
  EXPECT_EQ(undoBatch_.failedCount, 0);
  EXPECT_EQ(TreeOf(photos_), before);
}

TEST_F(UndoTest, DeclinedUndoTouchesNothing) {
  AddPhoto("a.jpg", "2001:01:01 01:01:01");
  RenameAll();
  const Tree renamed = TreeOf(photos_);
  for (const bool atQuestion : {true, false}) {
    SCOPED_TRACE(atQuestion ? "no at the question" : "no at the listing");
    RecordingHost host;
    host.proceed = !atQuestion;
    host.confirmResult = 2;
    Undo(host);
    EXPECT_EQ(TreeOf(photos_), renamed);
    EXPECT_TRUE(HasBatchToUndo(files_, work_));
  }
}

TEST_F(UndoTest, ACutOrBrokenJournalNeverLeadsToAWrongRename) {
  AddPhoto("a.jpg", "2001:01:01 01:01:01");
  AddPhoto("b.jpg", "2002:02:02 02:02:02");
  AddPhoto("c.jpg", "2003:03:03 03:03:03");
  RenameAll();
  const std::string journalPath = JournalPath(work_);
  const std::string whole = ReadFile(journalPath);
  const Tree renamed = TreeOf(photos_);

  struct Row {
    const char* name;
    std::string journal;
    bool intoAnotherFolder;          // c's record made, soundly, to name a file in another folder
    std::vector<std::string> names;  // after the undo
  };
  // The records come in the batch's order: a, b, c.
  const std::size_t secondEnd = whole.find('\n', whole.find('\n') + 1) + 1;
  std::string otherName = whole;  // b's old name made another, its check left as it was
  otherName.replace(otherName.find("b.jpg"), 5, "x.jpg");
  const Row rows[] = {
      {"cut in the last record",
       whole.substr(0, whole.size() - 7),
       false,
       {"20030303_030303.jpg", "a.jpg", "b.jpg"}},
      {"cut at a line's end",
       whole.substr(0, secondEnd),
       false,
       {"20030303_030303.jpg", "a.jpg", "b.jpg"}},
      {"a broken record", otherName, false, {"20020202_020202.jpg", "a.jpg", "c.jpg"}},
      {"a record into another folder", whole, true, {"20030303_030303.jpg", "a.jpg", "b.jpg"}},
      {"nothing whole",
       whole.substr(0, 30),
       false,
       {"20010101_010101.jpg", "20020202_020202.jpg", "20030303_030303.jpg"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each case from the renamed tree, written anew, with the journal as the row has it but the
    // identities of the new files.
    for (const std::string& name : ListNames(photos_)) {
      ASSERT_EQ(std::remove(Photo(name).c_str()), 0);
    }
    for (const auto& [name, bytes] : renamed) WriteFile(Photo(name), bytes);
    std::string journal;
    for (JournalRecord record : ReadJournalText(row.journal)) {
      record.identity = JournalIdentityOf(files_.StatusOfName(record.newPath));
      if (row.intoAnotherFolder && record.oldPath == Photo("c.jpg")) {
        record.oldPath = work_ + kPathSeparator + "c.jpg";
      }
      journal += FormatJournalRecord(record);
    }
    WriteFile(journalPath, journal);
    RecordingHost host;
    Undo(host);
    EXPECT_EQ(ListNames(photos_), row.names);
    EXPECT_EQ(undoBatch_.failedCount, 0);
    EXPECT_TRUE(ListNames(work_) == std::vector<std::string>{kJournalName} ||
                ListNames(work_) == (std::vector<std::string>{kJournalName, "renamelog.txt"}));
  }
}

TEST_F(UndoTest, NoWorkFolderMeansNoJournalAndNothingToUndo) {
  AddPhoto("a.jpg", "2001:01:01 01:01:01");
  RecordingHost host;
  RenameBatch batch;
  Drop drop = MakeDrop({photos_});
  RunRenameBatch(batch, host, drop, files_, "");
  EXPECT_EQ(batch.renamedCount, 1);
  EXPECT_FALSE(HasBatchToUndo(files_, ""));
  EXPECT_TRUE(ListNames(work_).empty());
}

TEST_F(UndoTest, AJournalRecordNotWrittenWholeIsToldAfterTheSummary) {
  AddPhoto("a.jpg", "2001:01:01 01:01:01");
  files_.Fail(FaultFileSystem::Call::kAppendLine, JournalPath(work_));
  RecordingHost host;
  RenameBatch batch;
  Drop drop = MakeDrop({photos_});
  RunRenameBatch(batch, host, drop, files_, work_);
  EXPECT_EQ(batch.renamedCount, 1);
  EXPECT_EQ(host.warnings, std::vector<std::string>{kJournalIncompleteText});
}

}  // namespace
}  // namespace tokivo
