// The list of one drop: filled entry by entry, kept in its small form, released whole.
#include "engine/rename_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"

namespace tokivo {
namespace {

TEST(RenameListTest, AppendPathAddsFreshEntriesAndRefusesLongPaths) {
  RenameBatch batch;
  StartList(batch);
  ASSERT_TRUE(batch.list.has_value());
  EXPECT_TRUE(batch.list->empty());

  const std::string longest(kMaxPathBytes, 'a');
  AppendPath(batch, "/p/one.jpg");
  AppendPath(batch, longest);
  AppendPath(batch, longest + "b");  // one byte too long: refused whole
  AppendPath(batch, "/p/two.jpg");

  EXPECT_EQ(batch.errorFlag, 1);
  ASSERT_EQ(batch.entryCount, 3);
  const RenameList& list = *batch.list;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.SourcePath(0), "/p/one.jpg");
  EXPECT_EQ(list.SourcePath(1), longest);
  EXPECT_EQ(list.SourcePath(2), "/p/two.jpg");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const RenameEntry entry = list.Entry(i);
    EXPECT_FALSE(entry.ready);
    EXPECT_TRUE(entry.targetPath.empty());
    EXPECT_FALSE(entry.scannedFile);
    EXPECT_EQ(entry.outcome, EntryOutcome::kPending);
  }
  ASSERT_EQ(batch.notRenamed.size(), 1u);
  EXPECT_EQ(batch.notRenamed[0].reason, EntryOutcome::kPathTooLong);
}

TEST(RenameListTest, AppendPathWithoutAListRefusesThePath) {
  RenameBatch batch;
  AppendPath(batch, "/p/one.jpg");
  EXPECT_EQ(batch.errorFlag, 1);
  EXPECT_EQ(batch.entryCount, 0);
  EXPECT_FALSE(batch.list.has_value());
}

TEST(RenameListTest, StartListDropsWhatAnEarlierBatchLeft) {
  RenameBatch batch;
  StartList(batch);
  AppendPath(batch, "/p/old.jpg");
  StartList(batch);
  EXPECT_EQ(batch.entryCount, 0);
  EXPECT_TRUE(batch.list->empty());
  ReleaseList(batch);
  EXPECT_FALSE(batch.list.has_value());
  ReleaseList(batch);  // nothing left to release
  EXPECT_FALSE(batch.list.has_value());
}

TEST(RenameListTest, FilledCountNeverReachesPastTheList) {
  RenameBatch batch;
  EXPECT_EQ(FilledCount(batch), 0u);  // no list
  StartList(batch);
  EXPECT_EQ(FilledCount(batch), 0u);
  AppendPath(batch, "/p/one.jpg");
  AppendPath(batch, "/p/two.jpg");
  EXPECT_EQ(FilledCount(batch), 2u);

  // A count that says more than the list holds is never trusted past the list's end.
  batch.entryCount = 7;
  EXPECT_EQ(FilledCount(batch), 2u);
  batch.entryCount = -1;
  EXPECT_EQ(FilledCount(batch), 0u);
}

// Every path comes back byte for byte, whatever its folder and name hold: the folder is kept once
// for all its files, the name apart.
TEST(RenameListTest, PathsComeBackByteForByte) {
  const std::vector<std::string> paths = {
      "/photos/a/IMG_0001.JPG",
      "/photos/a/IMG_0002.JPG",
      "/photos/b/IMG_0001.JPG",
      "/photos/a/IMG_0003.JPG",  // the folder again after another
      "IMG_0004.JPG",            // no folder part
      "/",                       // no name part
      "/photos/a/",
      "/photos/a/\x82\xa0\\\x95\\.jpg",  // lead bytes and backslashes inside the name
      std::string("/x/a\0b.jpg", 10),    // a NUL byte
      "C:\\DCIM\\IMG_0005.JPG",
      "//server/share/IMG_0006.JPG",
      "",
  };
  RenameList list;
  for (const std::string& path : paths) list.Add(path);
  ASSERT_EQ(list.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.SourcePath(i), paths[i]);
    EXPECT_EQ(std::string(list.SourceFolder(i)) + std::string(list.SourceName(i)), paths[i]);
    EXPECT_FALSE(list.HasTarget(i));
  }
  // A folder is the same text for every one of its files.
  EXPECT_EQ(list.SourceFolder(0).data(), list.SourceFolder(3).data());
  EXPECT_NE(list.SourceFolder(0).data(), list.SourceFolder(2).data());
}

// A copy of an entry written back and taken again is the same entry, with every field it may
// hold: the identity whole (also one whose numbers are too large for the small form), an undo's
// record, companions and a name kept aside; a target in a folder of its own; and an entry written
// back bare loses what it held.
TEST(RenameListTest, EntriesKeepEveryFieldThroughStoreAndEntry) {
  FileIdentity lasting{1, 2, true, 3, -4, 5, 4096};
  FileIdentity wide{~0ull, ~0ull, false, ~0ull, INT64_MIN, ~0ull, kMaxPathBytes + 70000};
  RenameEntry full;
  full.ready = true;
  full.sourcePath = "/p/IMG_1.JPG";
  full.targetPath = "/elsewhere/20090118_102223.JPG";
  full.scannedFile = wide;
  full.outcome = EntryOutcome::kKeptAside;
  full.undoes = UndoneRename{7, 8, 9, 10};
  full.companions.push_back(CompanionRename{
      "/p/IMG_1.CR2", "/p/20090118_102223.CR2", lasting, true, {}, UndoneRename{1, 2, 3, 4}});
  full.keptAs = "/p/.tokivo-aside";

  RenameEntry plain;
  plain.sourcePath = "/p/IMG_2.JPG";
  plain.scannedFile = lasting;
  plain.outcome = EntryOutcome::kNoDate;

  RenameList list;
  list.Add(full);
  list.Add(plain);
  list.Add("/p/IMG_3.JPG");
  const auto expectSame = [](const RenameEntry& got, const RenameEntry& want) {
    EXPECT_EQ(got.ready, want.ready);
    EXPECT_EQ(got.sourcePath, want.sourcePath);
    EXPECT_EQ(got.targetPath, want.targetPath);
    EXPECT_EQ(got.scannedFile, want.scannedFile);
    EXPECT_EQ(got.outcome, want.outcome);
    EXPECT_EQ(got.undoes.has_value(), want.undoes.has_value());
    if (got.undoes && want.undoes) {
      EXPECT_EQ(got.undoes->batch, want.undoes->batch);
      EXPECT_EQ(got.undoes->seq, want.undoes->seq);
      EXPECT_EQ(got.undoes->size, want.undoes->size);
      EXPECT_EQ(got.undoes->modified, want.undoes->modified);
    }
    ASSERT_EQ(got.companions.size(), want.companions.size());
    for (std::size_t k = 0; k < got.companions.size(); ++k) {
      EXPECT_EQ(got.companions[k].sourcePath, want.companions[k].sourcePath);
      EXPECT_EQ(got.companions[k].targetPath, want.companions[k].targetPath);
      EXPECT_EQ(got.companions[k].identity, want.companions[k].identity);
      EXPECT_EQ(got.companions[k].renamed, want.companions[k].renamed);
      EXPECT_EQ(got.companions[k].undoes.has_value(), want.companions[k].undoes.has_value());
    }
    EXPECT_EQ(got.keptAs, want.keptAs);
  };
  {
    SCOPED_TRACE("full");
    expectSame(list.Entry(0), full);
  }
  {
    SCOPED_TRACE("plain");
    expectSame(list.Entry(1), plain);
  }
  EXPECT_EQ(list.TargetFolder(0), "/elsewhere/");
  EXPECT_EQ(list.TargetName(0), "20090118_102223.JPG");

  // The entries swap their fields; nothing of the one before stays behind.
  list.Store(0, plain);
  list.Store(1, full);
  {
    SCOPED_TRACE("full, then plain");
    expectSame(list.Entry(0), plain);
  }
  {
    SCOPED_TRACE("plain, then full");
    expectSame(list.Entry(1), full);
  }
  EXPECT_TRUE(list.Companions(0).empty());
  EXPECT_EQ(list.Companions(1).size(), 1u);

  // The scan's plan: a target makes the entry ready; no target leaves the one there.
  list.SetPlan(2, lasting, "/p/20100101_000000.JPG");
  EXPECT_TRUE(list.Ready(2));
  EXPECT_EQ(list.ScannedFile(2), lasting);
  list.SetPlan(2, std::nullopt, std::nullopt);
  EXPECT_FALSE(list.Ready(2));
  EXPECT_FALSE(list.ScannedFile(2));
  EXPECT_EQ(list.TargetPath(2), "/p/20100101_000000.JPG");
}

// Reordering moves every entry whole, its rare fields with it.
TEST(RenameListTest, ReorderMovesEntriesWhole) {
  RenameList list;
  for (int i = 0; i < 6; ++i) {
    RenameEntry entry;
    entry.sourcePath = "/p/" + std::to_string(i) + ".jpg";
    entry.targetPath = "/p/t" + std::to_string(i) + ".jpg";
    entry.ready = i % 2 == 0;
    if (i == 4) entry.keptAs = "/p/aside4";
    list.Add(entry);
  }
  std::vector<uint32_t> order = {4, 0, 5, 1, 3, 2};
  const std::vector<uint32_t> wanted = order;
  list.Reorder(order);
  for (std::size_t k = 0; k < wanted.size(); ++k) {
    SCOPED_TRACE(k);
    const std::string i = std::to_string(wanted[k]);
    const RenameEntry entry = list.Entry(k);
    EXPECT_EQ(entry.sourcePath, "/p/" + i + ".jpg");
    EXPECT_EQ(entry.targetPath, "/p/t" + i + ".jpg");
    EXPECT_EQ(entry.ready, wanted[k] % 2 == 0);
    EXPECT_EQ(entry.keptAs, wanted[k] == 4 ? "/p/aside4" : "");
  }
}

}  // namespace
}  // namespace tokivo
