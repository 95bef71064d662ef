// The fault matrix of a rename batch on real files: names taken, files that vanish or cannot be
// read, folders that cannot change, a log that cannot be opened, link loops, long and odd names.
// After every batch: renamed + not renamed = listed, every folder holds as many files as before,
// and every file's bytes are unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/execute.h"
#include "engine/rename_batch.h"
#include "tests/faults/batch_fixture.h"
#include "tests/faults/fault_support.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::BatchFaults;
using test_support::FileExists;
using test_support::JpegWithDates;
using test_support::kDate;
using test_support::kDateName;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

TEST_F(BatchFaults, TargetNameTakenLeavesThatFileAlone) {
  WriteFile(Photo("a.jpg"), JpegWithDates({kDate}));
  WriteFile(Photo(kDateName), "already here, no date");
  Run({Photo("a.jpg")});

  EXPECT_EQ(batch_.renamedCount, 0);
  EXPECT_EQ(batch_.failedCount, 1);
  EXPECT_EQ(ReadFile(Photo(kDateName)), "already here, no date");
  const auto lines = test_support::ReadLines(LogPath());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("# Error! " + Photo("a.jpg") + " / ", 0), 0u) << lines[0];
}

// The name is free at the scan and taken just before the rename: still never replaced.
TEST_F(BatchFaults, TargetNameTakenAfterTheScan) {
  WriteFile(Photo("a.jpg"), JpegWithDates({kDate}));
  WriteFile(Photo("b.jpg"), JpegWithDates({kDate}));
  batch_.suffixMode = 1;  // a.jpg -> the bare name, b.jpg -> _a
  beforeRename_ = [&] { WriteFile(Photo("20090118_102223_a.jpg"), "came in between"); };
  Run({photos_});

  EXPECT_EQ(batch_.renamedCount, 1);
  EXPECT_EQ(batch_.failedCount, 1);
  EXPECT_EQ(ReadFile(Photo("20090118_102223_a.jpg")), "came in between");
  EXPECT_TRUE(FileExists(Photo(kDateName)));
}

TEST_F(BatchFaults, SourceRemovedOrRenamedBetweenScanAndRename) {
  WriteFile(Photo("a.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));
  WriteFile(Photo("b.jpg"), JpegWithDates({"2009:01:18 10:22:24"}));
  WriteFile(Photo("c.jpg"), JpegWithDates({"2009:01:18 10:22:25"}));
  beforeRename_ = [&] {
    ASSERT_EQ(unlink(Photo("b.jpg").c_str()), 0);
    ASSERT_EQ(rename(Photo("c.jpg").c_str(), Photo("c-kept.jpg").c_str()), 0);
  };
  Run({photos_});

  EXPECT_EQ(batch_.entryCount, 3);
  EXPECT_EQ(batch_.renamedCount, 1);
  EXPECT_EQ(batch_.failedCount, 2);
  EXPECT_TRUE(FileExists(Photo("20090118_102223.jpg")));
  EXPECT_TRUE(FileExists(Photo("c-kept.jpg")));
  EXPECT_FALSE(FileExists(Photo("20090118_102225.jpg")));
  const auto lines = test_support::ReadLines(LogPath());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].rfind("# Error! " + Photo("b.jpg"), 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("# Error! " + Photo("c.jpg"), 0), 0u) << lines[2];
}

// Holds for root too: the renames inside a folder that became a file all fail.
TEST_F(BatchFaults, FolderReplacedByAFileBetweenScanAndRename) {
  WriteFile(Photo("sub/a.jpg"), JpegWithDates({kDate}));
  WriteFile(Photo("sub/b.jpg"), JpegWithDates({"2010:02:03 04:05:06"}));
  beforeRename_ = [&] {
    ASSERT_EQ(rename(Photo("sub").c_str(), Photo("sub-moved").c_str()), 0);
    WriteFile(Photo("sub"), "a file where the folder was");
  };
  Run({photos_});

  EXPECT_EQ(batch_.entryCount, 2);
  EXPECT_EQ(batch_.renamedCount, 0);
  EXPECT_EQ(ReadFile(Photo("sub")), "a file where the folder was");
  EXPECT_TRUE(FileExists(Photo("sub-moved/a.jpg")));
  EXPECT_TRUE(FileExists(Photo("sub-moved/b.jpg")));
}

TEST_F(BatchFaults, ReadOnlyFolderRenamesNothing) {
  WriteFile(Photo("ro/a.jpg"), JpegWithDates({kDate}));
  ASSERT_EQ(chmod(Photo("ro").c_str(), 0555), 0);
  const test_support::PermissionBitsEnforced enforced;
  SKIP_WHERE_PERMISSIONS_DO_NOT_BIND(test_support::CanCreateFileIn(Photo("ro")),
                                     "ImmutableFolderRenamesNothing");
  Run({photos_});
  EXPECT_EQ(batch_.entryCount, 1);
  EXPECT_EQ(batch_.renamedCount, 0);
  EXPECT_TRUE(FileExists(Photo("ro/a.jpg")));
}

// Clears the immutable flag again however the case ends, so the temp folder can go.
class ImmutableFlag {
 public:
  explicit ImmutableFlag(const std::string& path) : path_(path) { set_ = Change(true); }
  ~ImmutableFlag() {
    if (set_) Change(false);
  }
  ImmutableFlag(const ImmutableFlag&) = delete;
  ImmutableFlag& operator=(const ImmutableFlag&) = delete;
  bool set() const { return set_; }

 private:
  bool Change(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

  std::string path_;
  bool set_ = false;
};

// The read-only folder that binds root as well: an immutable folder.
TEST_F(BatchFaults, ImmutableFolderRenamesNothing) {
  WriteFile(Photo("ro/a.jpg"), JpegWithDates({kDate}));
  WriteFile(Photo("ro/b.jpg"), JpegWithDates({kDate}));
  WriteFile(Photo("free.jpg"), JpegWithDates({"2011:01:01 00:00:00"}));
  const ImmutableFlag immutable(Photo("ro"));
  if (!immutable.set()) {
    GTEST_SKIP() << "the immutable flag cannot be set here (no privilege or file system support)";
  }
  Run({photos_});
  EXPECT_EQ(batch_.entryCount, 3);
  EXPECT_EQ(batch_.renamedCount, 1);
  EXPECT_TRUE(FileExists(Photo("ro/a.jpg")));
  EXPECT_TRUE(FileExists(Photo("ro/b.jpg")));
  EXPECT_TRUE(FileExists(Photo("20110101_000000.jpg")));
}

TEST_F(BatchFaults, FileWithoutReadPermissionIsNotRenamed) {
  const std::string bytes = JpegWithDates({kDate});
  WriteFile(Photo("locked.jpg"), bytes);
  ASSERT_EQ(chmod(Photo("locked.jpg").c_str(), 0), 0);
  {
    const test_support::PermissionBitsEnforced enforced;
    SKIP_WHERE_PERMISSIONS_DO_NOT_BIND(test_support::CanOpenForReading(Photo("locked.jpg")),
                                       "FilesThatCannotBeOpenedAreNotRenamed");
    Run({photos_});
  }
  EXPECT_EQ(batch_.entryCount, 1);
  EXPECT_EQ(batch_.renamedCount, 0);
  ASSERT_EQ(chmod(Photo("locked.jpg").c_str(), 0644), 0);
  EXPECT_EQ(ReadFile(Photo("locked.jpg")), bytes);
}

// Names that no user can open or read a date from, root included: a link to nowhere, a link to
// itself, a fifo (which must not block the scan) and a folder's worth of nothing.
TEST_F(BatchFaults, FilesThatCannotBeOpenedAreNotRenamed) {
  WriteFile(Photo("a.jpg"), JpegWithDates({kDate}));
  ASSERT_EQ(symlink("nowhere.jpg", Photo("gone.jpg").c_str()), 0);
  ASSERT_EQ(symlink("loop.jpg", Photo("loop.jpg").c_str()), 0);
  ASSERT_EQ(mkfifo(Photo("pipe.jpg").c_str(), 0644), 0);
  Run({photos_, Photo("gone.jpg"), Photo("loop.jpg"), Photo("pipe.jpg")});

  // The links dropped by themselves have no attributes to read: taken for folders, they add
  // nothing. The fifo dropped by itself is listed a second time.
  EXPECT_EQ(batch_.entryCount, 5);
  EXPECT_EQ(batch_.renamedCount, 1);
  EXPECT_TRUE(FileExists(Photo(kDateName)));
}

TEST_F(BatchFaults, LogThatCannotBeOpenedCostsOnlyItsLines) {
  for (const test_support::WorkFolderBreak& row : test_support::kWorkFolderBreaks) {
    SCOPED_TRACE(row.name);
    const TempFolder temp;
    photos_ = temp.Join("photos");
    work_ = temp.Join("work");
    MakeFolders(work_);
    WriteFile(Photo("a.jpg"), JpegWithDates({kDate}));
    WriteFile(Photo("b.jpg"), JpegWithDates({"2010:02:03 04:05:06"}));
    WriteFile(Photo("none.jpg"), "no date");
    row.apply(work_, kRenameLogName);
    Run({photos_});
    EXPECT_EQ(batch_.entryCount, 3);
    EXPECT_EQ(batch_.renamedCount, 2);
    EXPECT_EQ(batch_.failedCount, 1);
    EXPECT_TRUE(FileExists(Photo(kDateName)));
    EXPECT_TRUE(FileExists(Photo("20100203_040506.jpg")));
  }
}

TEST_F(BatchFaults, ReadOnlyWorkFolderCostsOnlyTheLog) {
  WriteFile(Photo("a.jpg"), JpegWithDates({kDate}));
  ASSERT_EQ(chmod(work_.c_str(), 0555), 0);
  const test_support::PermissionBitsEnforced enforced;
  SKIP_WHERE_PERMISSIONS_DO_NOT_BIND(test_support::CanCreateFileIn(work_),
                                     "LogThatCannotBeOpenedCostsOnlyItsLines");
  Run({photos_});
  EXPECT_EQ(batch_.renamedCount, 1);
  EXPECT_FALSE(FileExists(LogPath()));
}

// A folder already being walked higher up on the branch is not entered again, so a loop of links
// ends at once; a folder reached by two paths is walked on both, and the same file met again is
// one more entry whose rename finds it gone, never another file.
TEST_F(BatchFaults, SymbolicLinkLoopsEndAtOnce) {
  WriteFile(Photo("A/x.jpg"), JpegWithDates({kDate}));
  ASSERT_EQ(symlink("../A", Photo("A/again").c_str()), 0);
  MakeFolders(Photo("B/C"));
  WriteFile(Photo("B/y.jpg"), JpegWithDates({"2010:02:03 04:05:06"}));
  ASSERT_EQ(symlink("../../B", Photo("B/C/up").c_str()), 0);
  ASSERT_EQ(symlink("A", Photo("E").c_str()), 0);
  batch_.suffixMode = 1;
  Run({Photo("A"), Photo("B"), Photo("E")});

  EXPECT_EQ(host_.listing,
            "x.jpg -> 20090118_102223.jpg\ny.jpg -> 20100203_040506.jpg\n"
            "x.jpg -> 20090118_102223.jpg\n");
  EXPECT_EQ(batch_.renamedCount, 2);
  EXPECT_TRUE(FileExists(Photo("A/") + kDateName));
  EXPECT_TRUE(FileExists(Photo("B/20100203_040506.jpg")));
  ASSERT_EQ(batch_.notRenamed.size(), 1u);
  EXPECT_EQ(batch_.notRenamed[0].sourcePath, Photo("E/x.jpg"));
  EXPECT_EQ(batch_.notRenamed[0].reason, EntryOutcome::kGone);
}

// A path of 1023 bytes is the longest an entry takes, and it is renamed: its folder part may be as
// long as that. One of 1024 bytes is refused whole and shows the error note.
TEST_F(BatchFaults, PathsOf1023And1024Bytes) {
  struct Row {
    const char* name;
    bool dropTheFiles;  // or their folder
  };
  for (const Row& row : {Row{"walked", false}, Row{"dropped", true}}) {
    SCOPED_TRACE(row.name);
    std::string folder = Photo(row.name);
    while (folder.size() < 1023 - 250) folder += "/" + std::string(200, 'f');
    MakeFolders(folder);
    const std::size_t nameBytes = 1023 - folder.size() - 1;
    ASSERT_LT(nameBytes, 256u);
    const std::string path1023 = folder + "/" + std::string(nameBytes - 4, 'a') + ".jpg";
    const std::string path1024 = folder + "/" + std::string(nameBytes - 3, 'b') + ".jpg";
    ASSERT_EQ(path1023.size(), 1023u);
    ASSERT_EQ(path1024.size(), 1024u);
    WriteFile(path1023, JpegWithDates({kDate}));
    WriteFile(path1024, JpegWithDates({kDate}));
    host_.errors.clear();

    Run(row.dropTheFiles ? std::vector<std::string>{path1023, path1024}
                         : std::vector<std::string>{Photo(row.name)});
    EXPECT_EQ(batch_.entryCount, 1);
    EXPECT_EQ(batch_.errorFlag, 1);
    EXPECT_EQ(batch_.renamedCount, 1);
    EXPECT_EQ(host_.listing, std::string(nameBytes - 4, 'a') + ".jpg -> " + kDateName + "\n");
    EXPECT_EQ(host_.errors, std::vector<std::string>{kErrorNoteText});
    EXPECT_TRUE(FileExists(folder + "/" + kDateName));
    EXPECT_TRUE(FileExists(path1024));
  }
}

TEST_F(BatchFaults, NamesThatAreNotUtf8AreRenamedInTheirOwnFolders) {
  WriteFile(Photo("\xFF\xFE.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));
  WriteFile(Photo("\xC3(/\x80.jpg"), JpegWithDates({"2009:01:18 10:22:24"}));
  WriteFile(Photo("\xE3\x81\x82\xE3\x81/cut\xE3\x81.jpg"), JpegWithDates({"2009:01:18 10:22:25"}));
  WriteFile(Photo("\x95\x5C/\x83\x5C.jpg"), JpegWithDates({"2009:01:18 10:22:26"}));
  Run({photos_});

  EXPECT_EQ(batch_.entryCount, 4);
  EXPECT_EQ(batch_.renamedCount, 4);
  EXPECT_TRUE(FileExists(Photo("20090118_102223.jpg")));
  EXPECT_TRUE(FileExists(Photo("\xC3(/20090118_102224.jpg")));
  EXPECT_TRUE(FileExists(Photo("\xE3\x81\x82\xE3\x81/20090118_102225.jpg")));
  EXPECT_TRUE(FileExists(Photo("\x95\x5C/20090118_102226.jpg")));
}

TEST_F(BatchFaults, FilesOf0And19And20Bytes) {
  WriteFile(Photo("empty.jpg"), "");
  WriteFile(Photo("nineteen.jpg"), kDate);                    // the date ends on the last byte
  WriteFile(Photo("twenty.jpg"), std::string(kDate) + '\0');  // one byte more: found
  Run({photos_});

  EXPECT_EQ(batch_.entryCount, 3);
  EXPECT_EQ(batch_.renamedCount, 1);
  EXPECT_TRUE(FileExists(Photo("empty.jpg")));
  EXPECT_TRUE(FileExists(Photo("nineteen.jpg")));
  EXPECT_EQ(ReadFile(Photo(kDateName)), std::string(kDate) + '\0');
}

// Two entries, one file: the first rename takes it, the second finds it gone.
TEST_F(BatchFaults, SameFileDroppedTwice) {
  struct Row {
    const char* name;
    int32_t suffixMode;
    bool withFolder;
  };
  const Row rows[] = {
      {"alphabetic, the file twice", 1, false},
      {"numeric, the file twice", 0, false},
      {"alphabetic, the file and its folder", 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TempFolder temp;
    photos_ = temp.Join("photos");
    work_ = temp.Join("work");
    MakeFolders(work_);
    WriteFile(Photo("a.jpg"), JpegWithDates({kDate}));
    batch_.suffixMode = row.suffixMode;
    Run({Photo("a.jpg"), row.withFolder ? photos_ : Photo("a.jpg")});
    EXPECT_EQ(batch_.entryCount, 2);
    EXPECT_EQ(batch_.renamedCount, 1);
    EXPECT_EQ(batch_.failedCount, 1);
    EXPECT_EQ(test_support::ReadLines(work_ + "/" + kRenameLogName).size(), 2u);
  }
}

}  // namespace
}  // namespace tokivo
