// The collection walk on real folders: the .jpg test, the depth limit, the walk order, hidden
// names, missing paths, duplicates and paths too long to be taken.
#include "engine/collect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/host_file_system.h"
#include "engine/rename_batch.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/path_split.h"
#include "platform/processors.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

constexpr const char* kNoLinksHere = "this host makes no symbolic links";

// The steps run on the host's own file system; progress goes nowhere.
HostFileSystem hostFiles;
BatchProgress noProgress;

using test_support::FolderOfLength;
using test_support::HostPath;
using test_support::MakeFolders;
using test_support::MakeSymbolicLink;
using test_support::TempFolder;
using test_support::WriteFile;

std::vector<std::string> Collected(const RenameBatch& batch) {
  std::vector<std::string> paths;
  if (!batch.list) {
    return paths;
  }
  for (int32_t i = 0; i < batch.entryCount; ++i) {
    paths.push_back(batch.list->SourcePath(static_cast<std::size_t>(i)));
  }
  return paths;
}

std::vector<std::string> Sorted(std::vector<std::string> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Every collected entry is a fresh one, and the list holds exactly the entries counted.
void ExpectListShape(const RenameBatch& batch) {
  ASSERT_TRUE(batch.list.has_value());
  ASSERT_EQ(batch.list->size(), static_cast<std::size_t>(batch.entryCount));
  for (std::size_t i = 0; i < batch.list->size(); ++i) {
    const RenameEntry entry = batch.list->Entry(i);
    EXPECT_FALSE(entry.ready);
    EXPECT_TRUE(entry.targetPath.empty());
    EXPECT_FALSE(entry.scannedFile);
  }
}

std::vector<std::string> CollectDropped(const std::vector<std::string>& dropped,
                                        RenameBatch& batch) {
  StartList(batch);
  for (const std::string& path : dropped) {
    CollectPath(path, 0, batch, hostFiles, noProgress);
  }
  return Collected(batch);
}

TEST(IsJpgNameTest, LooksAtTheSecondToFourthByteOfTheExtension) {
  struct Row {
    const char* name;
    bool jpg;
  };
  const Row rows[] = {
      {"a.jpg", true},      {"a.JPG", true},        {"a.Jpg", true},     {"a.jPg", true},
      {"x.jpgx", true},     {"x.JPGX", true},       {"x.bak.jpg", true}, {".a.jpg", true},
      {"/p/a.jpg", true},   {"a.jpeg", false},      {"a.jp", false},     {"a.png", false},
      {"x.jpg.bak", false}, {"noextension", false}, {"jpg", false},      {"a.", false},
      {"a.jpg/", false},    {"/p.jpg/a", false},    {"a.xjpg", false},   {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsJpgName(row.name), row.jpg);
  }
}

TEST(IsJpgNameTest, AnExtensionTheSplitCannotTakeFails) {
  // A base name longer than the split's limit empties every part, the extension included.
  EXPECT_FALSE(IsJpgName(std::string(kBaseNameLimit + 1, 'a') + ".jpg"));
  EXPECT_TRUE(IsJpgName(std::string(kBaseNameLimit, 'a') + ".jpg"));
}

TEST(CollectPathTest, DroppedFilesAreListedUnchangedWhenTheyAreJpg) {
  TempFolder temp;
  struct Row {
    const char* name;
    bool listed;
  };
  const Row rows[] = {
      {"a.jpg", true},     {"a.JPG", true},      {"a.Jpg", true},   {"x.JPGX", true},
      {"x.bak.jpg", true}, {".a.jpg", true},     {"a.jpeg", false}, {"a.jp", false},
      {"a.png", false},    {"x.jpg.bak", false}, {"noext", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = temp.Join(row.name);
    WriteFile(path, "bytes");
    RenameBatch batch;
    const std::vector<std::string> collected = CollectDropped({path}, batch);
    EXPECT_EQ(collected, row.listed ? std::vector<std::string>{path} : std::vector<std::string>{});
    EXPECT_EQ(batch.errorFlag, 0);
    ExpectListShape(batch);
  }
}

TEST(CollectPathTest, WalksFourLevelsBelowTheDroppedFolderAndNoFurther) {
  TempFolder temp;
  const std::string a = temp.Join("A");
  WriteFile(a + HostPath("/x.jpg"), "x");
  WriteFile(a + HostPath("/B/C/D/E/y.jpg"), "y");    // four levels below A
  WriteFile(a + HostPath("/B/C/D/E/F/z.jpg"), "z");  // five levels below A
  WriteFile(a + HostPath("/B/not-a-photo.png"), "p");

  RenameBatch batch;
  EXPECT_EQ(Sorted(CollectDropped({a}, batch)),
            Sorted({a + HostPath("/B/C/D/E/y.jpg"), a + HostPath("/x.jpg")}));
  EXPECT_EQ(batch.errorFlag, 0);
  ExpectListShape(batch);
}

TEST(CollectPathTest, ACallAtTheDepthLimitDoesNothing) {
  TempFolder temp;
  WriteFile(temp.Join("x.jpg"), "x");
  RenameBatch batch;
  StartList(batch);
  CollectPath(temp.path(), kDepthLimit, batch, hostFiles, noProgress);
  CollectPath(temp.Join("x.jpg"), kDepthLimit, batch, hostFiles, noProgress);
  EXPECT_EQ(batch.entryCount, 0);
  CollectPath(temp.path(), kDepthLimit - 1, batch, hostFiles, noProgress);
  EXPECT_EQ(Collected(batch), std::vector<std::string>{temp.Join("x.jpg")});
}

TEST(CollectPathTest, ASubFolderIsWalkedWhereTheListingMeetsIt) {
  // On POSIX a folder lists in byte order of its names: A.jpg, then the sub-folder S, then b.jpg.
  // Windows keeps the file system's own order, which on NTFS (and under Wine) ignores case:
  // A.jpg, b.jpg, then S.
  TempFolder temp;
  const std::string w = temp.Join("W");
  WriteFile(w + HostPath("/b.jpg"), "b");
  WriteFile(w + HostPath("/S/inner.jpg"), "s");
  WriteFile(w + HostPath("/A.jpg"), "a");
  RenameBatch batch;
  const std::vector<std::string> byteOrder = {w + HostPath("/A.jpg"), w + HostPath("/S/inner.jpg"),
                                              w + HostPath("/b.jpg")};
  const std::vector<std::string> caseless = {w + HostPath("/A.jpg"), w + HostPath("/b.jpg"),
                                             w + HostPath("/S/inner.jpg")};
  EXPECT_EQ(CollectDropped({w}, batch), kHasDriveLetters ? caseless : byteOrder);
}

TEST(CollectPathTest, LeadingFullStopsAreSkippedInsideFoldersOnly) {
  TempFolder temp;
  WriteFile(temp.Join(".a.jpg"), "a");
  WriteFile(temp.Join("D/.a.jpg"), "a");
  WriteFile(temp.Join("D/b.jpg"), "b");
  WriteFile(temp.Join("D/.photos/q.jpg"), "q");
  WriteFile(temp.Join(".photos/p.jpg"), "p");
  struct Row {
    const char* name;
    std::string dropped;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"dropped hidden file", temp.Join(".a.jpg"), {temp.Join(".a.jpg")}},
      {"folder with hidden file and folder", temp.Join("D"), {temp.Join("D/b.jpg")}},
      {"dropped hidden folder", temp.Join(".photos"), {temp.Join(".photos/p.jpg")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RenameBatch batch;
    EXPECT_EQ(CollectDropped({row.dropped}, batch), row.expected);
  }
}

TEST(CollectPathTest, AMissingPathAddsNothingAndTheOthersGoOn) {
  TempFolder temp;
  WriteFile(temp.Join("a.jpg"), "a");
  RenameBatch batch;
  EXPECT_EQ(
      CollectDropped({temp.Join("missing"), temp.Join("missing.jpg"), temp.Join("a.jpg")}, batch),
      std::vector<std::string>{temp.Join("a.jpg")});
  EXPECT_EQ(batch.errorFlag, 0);
}

TEST(CollectPathTest, AFileReachedTwiceIsListedTwice) {
  TempFolder temp;
  WriteFile(temp.Join("F/a.jpg"), "a");
  RenameBatch batch;
  EXPECT_EQ(CollectDropped({temp.Join("F/a.jpg"), temp.Join("F")}, batch),
            (std::vector<std::string>{temp.Join("F/a.jpg"), temp.Join("F/a.jpg")}));
  ExpectListShape(batch);
}

TEST(CollectPathTest, TheSeparatorIsAlwaysAdded) {
  TempFolder temp;
  WriteFile(temp.Join("a.jpg"), "a");
  RenameBatch batch;
  EXPECT_EQ(CollectDropped({temp.path() + HostPath("/")}, batch),
            std::vector<std::string>{temp.path() + HostPath("//a.jpg")});
}

// A folder that is already being walked higher up on the branch is not entered again: a folder
// with many links to itself is walked once, not once per path through the links.
TEST(CollectPathTest, SymbolicLinkCyclesEndAtOnce) {
  TempFolder temp;
  const std::string a = temp.Join("A");
  WriteFile(a + HostPath("/x.jpg"), "x");
  WriteFile(a + HostPath("/B/y.jpg"), "y");
  for (int link = 0; link < 12; ++link) {
    if (!MakeSymbolicLink(".", a + HostPath("/L") + std::to_string(link))) {
      GTEST_SKIP() << kNoLinksHere;
    }
  }
  ASSERT_TRUE(MakeSymbolicLink("..", a + HostPath("/B/up")));

  RenameBatch batch;
  EXPECT_EQ(CollectDropped({a}, batch),
            (std::vector<std::string>{a + HostPath("/B/y.jpg"), a + HostPath("/x.jpg")}));
}

// The same folder reached on two branches is walked on each: only cycles are cut.
TEST(CollectPathTest, AFolderReachedByTwoBranchesIsWalkedTwice) {
  TempFolder temp;
  WriteFile(temp.Join("d/x.jpg"), "x");
  if (!MakeSymbolicLink("d", temp.Join("e"))) {
    GTEST_SKIP() << kNoLinksHere;
  }
  RenameBatch batch;
  EXPECT_EQ(CollectDropped({temp.path()}, batch),
            (std::vector<std::string>{temp.Join("d/x.jpg"), temp.Join("e/x.jpg")}));
}

// A folder whose own path is `length` bytes long, made of nested names under the temp folder.
TEST(CollectPathTest, ComposedPathsOfTheLimitAreTakenAndLongerOnesRefused) {
  if (!test_support::kOverlongPathsReachable)
    GTEST_SKIP() << test_support::kOverlongPathsUnreachable;
  TempFolder temp;
  const std::string folder = FolderOfLength(temp, 800);
  ASSERT_EQ(folder.size(), 800u);
  // folder + HostPath("/") + name: 1023 bytes is the longest taken.
  const std::string fits = std::string(1023 - 801 - 4, 'a') + ".jpg";
  const std::string tooLong = std::string(1024 - 801 - 4, 'b') + ".jpg";
  WriteFile(folder + HostPath("/") + fits, "a");
  WriteFile(folder + HostPath("/") + tooLong, "b");

  RenameBatch batch;
  EXPECT_EQ(CollectDropped({folder}, batch),
            std::vector<std::string>{folder + HostPath("/") + fits});
  EXPECT_EQ(batch.errorFlag, 1);
  ExpectListShape(batch);
}

TEST(CollectPathTest, ASubFolderWhosePathIsTooLongIsRefusedAndTheWalkGoesOn) {
  if (!test_support::kOverlongPathsReachable)
    GTEST_SKIP() << test_support::kOverlongPathsUnreachable;
  TempFolder temp;
  const std::string folder = FolderOfLength(temp, 900);
  WriteFile(folder + HostPath("/") + std::string(200, 's') + "/deep.jpg", "s");
  WriteFile(folder + HostPath("/near.jpg"), "n");

  RenameBatch batch;
  EXPECT_EQ(CollectDropped({folder}, batch),
            std::vector<std::string>{folder + HostPath("/near.jpg")});
  EXPECT_EQ(batch.errorFlag, 1);
}

// Only a .jpg that had to be refused raises the error note: a long path that names nothing, a
// picture of another kind or an empty folder refuses nothing.
TEST(CollectPathTest, ADroppedPathTooLongRaisesTheNoteOnlyForAJpg) {
  if (!test_support::kOverlongPathsReachable)
    GTEST_SKIP() << test_support::kOverlongPathsUnreachable;
  struct Row {
    const char* name;
    const char* made;  // "file", "folder" or nothing
    const char* lastName;
    int32_t errorFlag;
  };
  const Row rows[] = {
      {"a .jpg", "file", "photo.jpg", 1},
      {"a .png", "file", "picture.png", 0},
      {"a path that names nothing", nullptr, "missing.jpg", 0},
      {"an empty folder", "folder", "empty", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder temp;
    const std::string path = FolderOfLength(temp, 1100) + HostPath("/") + row.lastName;
    if (row.made != nullptr && std::string(row.made) == "file") WriteFile(path, "bytes");
    if (row.made != nullptr && std::string(row.made) == "folder") MakeFolders(path);
    RenameBatch batch;
    EXPECT_EQ(CollectDropped({path}, batch), std::vector<std::string>{});
    EXPECT_EQ(batch.errorFlag, row.errorFlag);
  }
}

// The next folder the walk will enter is listed ahead, on a thread of its own; a stop while that
// listing hangs (a share gone dead) ends the walk at once, with what it had collected.
TEST(CollectPathTest, AStopEndsTheWalkWhileAListingMadeAheadHangs) {
  if (ProcessorsToRunOn() <= 2) GTEST_SKIP() << "no folder is listed ahead on two processors";
  TempFolder temp;
  for (const char* name : {"photos/a/1.jpg", "photos/b/2.jpg", "photos/c/3.jpg"}) {
    WriteFile(temp.Join(name), "x");
  }
  const std::string hanging = temp.Join("photos/b");
  std::mutex mutex;
  std::condition_variable changed;
  bool hangs = false;
  bool released = false;
  bool left = false;
  // Never destroyed: the listing left behind ends in it after the walk, on a thread no one joins.
  static auto* const kept = new test_support::FaultFileSystem;
  test_support::FaultFileSystem& files = *kept;
  using Call = test_support::FaultFileSystem::Call;
  files.beforeCall = [&](Call call, const std::string& path) {
    if (path != hanging) return;
    std::unique_lock<std::mutex> lock(mutex);
    if (call == Call::kIdentityOf) {
      // The walk reaches the folder once its listing ahead has begun (and hangs).
      changed.wait_for(lock, std::chrono::seconds(30), [&] { return hangs; });
    } else if (call == Call::kListFolder) {
      hangs = true;
      changed.notify_all();
      changed.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
      left = true;
      changed.notify_all();
    }
  };
  struct StopLater : BatchProgress {
    std::chrono::steady_clock::time_point at =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    bool StopRequested() override { return std::chrono::steady_clock::now() >= at; }
  } progress;
  RenameBatch batch;
  StartList(batch);
  const auto started = std::chrono::steady_clock::now();
  CollectPath(temp.Join("photos"), 0, batch, files, progress);
  const auto took = std::chrono::steady_clock::now() - started;
  {
    std::unique_lock<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return left; });
  }
  files.beforeCall = nullptr;  // the listing left behind has passed it
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(Collected(batch), std::vector<std::string>{temp.Join("photos/a/1.jpg")});
}

// A listing made ahead that the walk reaches only much later (a large sub-folder walked
// meanwhile) is made again: a file that came into the folder meanwhile is collected.
TEST(CollectPathTest, AListingMadeAheadLongBeforeTheWalkComesIsMadeAgain) {
  if (ProcessorsToRunOn() <= 2) GTEST_SKIP() << "no folder is listed ahead on two processors";
  TempFolder temp;
  for (const char* name : {"photos/a/1.jpg", "photos/b/2.jpg"}) WriteFile(temp.Join(name), "x");
  const std::string entered = temp.Join("photos/a");
  const std::string later = temp.Join("photos/b");
  std::mutex mutex;
  std::condition_variable changed;
  int listingsOfLater = 0;
  test_support::FaultFileSystem files;
  using Call = test_support::FaultFileSystem::Call;
  files.beforeCall = [&](Call call, const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex);
    if (call == Call::kListFolder && path == later) {
      ++listingsOfLater;
      changed.notify_all();
    } else if (call == Call::kIdentityOf && path == entered) {
      // The walk enters the first folder once the second's listing ahead has begun; the second
      // gains a file after that listing, and the walk stays longer than a listing is kept.
      changed.wait_for(lock, std::chrono::seconds(30), [&] { return listingsOfLater > 0; });
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      WriteFile(temp.Join("photos/b/3.jpg"), "x");
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
  };
  RenameBatch batch;
  StartList(batch);
  CollectPath(temp.Join("photos"), 0, batch, files, noProgress);
  EXPECT_EQ(Collected(batch),
            (std::vector<std::string>{temp.Join("photos/a/1.jpg"), temp.Join("photos/b/2.jpg"),
                                      temp.Join("photos/b/3.jpg")}));
  EXPECT_EQ(listingsOfLater, 2);
}

}  // namespace
}  // namespace tokivo
