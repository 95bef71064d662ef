// The list of one drop: filled entry by entry behind one blank end entry, released whole.
#include "engine/rename_list.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"

namespace tokivo {
namespace {

TEST(RenameListTest, AppendPathFillsTheEndEntryAndAddsAFreshOne) {
  RenameBatch batch;
  StartList(batch);
  ASSERT_TRUE(batch.list.has_value());
  EXPECT_EQ(batch.list->entries.size(), 1u);

  const std::string longest(kMaxPathBytes, 'a');
  AppendPath(batch, "/p/one.jpg");
  AppendPath(batch, longest);
  AppendPath(batch, longest + "b");  // 1024 bytes: refused whole
  AppendPath(batch, "/p/two.jpg");

  EXPECT_EQ(batch.errorFlag, 1);
  ASSERT_EQ(batch.entryCount, 3);
  const auto& entries = batch.list->entries;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].sourcePath, "/p/one.jpg");
  EXPECT_EQ(entries[1].sourcePath, longest);
  EXPECT_EQ(entries[2].sourcePath, "/p/two.jpg");
  for (const RenameEntry& entry : entries) {
    EXPECT_FALSE(entry.ready);
    EXPECT_TRUE(entry.targetPath.empty());
  }
  EXPECT_TRUE(entries[3].sourcePath.empty());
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
  ASSERT_EQ(batch.list->entries.size(), 1u);
  EXPECT_TRUE(batch.list->entries[0].sourcePath.empty());
  ReleaseList(batch);
  EXPECT_FALSE(batch.list.has_value());
  ReleaseList(batch);  // nothing left to release
  EXPECT_FALSE(batch.list.has_value());
}

TEST(RenameListTest, FilledEntriesNeverReachTheBlankEndEntry) {
  RenameBatch batch;
  EXPECT_TRUE(FilledEntries(batch).empty());  // no list
  StartList(batch);
  EXPECT_TRUE(FilledEntries(batch).empty());  // only the blank end entry
  AppendPath(batch, "/p/one.jpg");
  AppendPath(batch, "/p/two.jpg");
  ASSERT_EQ(FilledEntries(batch).size(), 2u);
  EXPECT_EQ(FilledEntries(batch).back().sourcePath, "/p/two.jpg");

  // A count that says more than the list holds is never trusted past the list's end.
  batch.entryCount = 7;
  EXPECT_EQ(FilledEntries(batch).size(), 3u);
  batch.entryCount = -1;
  EXPECT_TRUE(FilledEntries(batch).empty());
}

}  // namespace
}  // namespace tokivo
