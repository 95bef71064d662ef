// Companions on real files: found beside their photo as the host compares names, renamed with it
// after its final name, all or none, and never without it.
#include "engine/companions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/host_file_system.h"
#include "engine/rename_batch.h"
#include "engine/undo.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::JpegWithDates;
using test_support::ListNames;
using test_support::MakeFolders;
using test_support::TempFolder;
using test_support::WriteFile;

using Names = std::vector<std::string>;

// One folder of files and a batch over it with the companions option on.
class CompanionsTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeFolders(photos); }

  // The date goes into the JPEG as text, in the form YYYY:MM:DD hh:mm:ss, and the tests expect the
  // new name from it: "2023:04:01 09:15:30" gives the stem 20230401_091530.
  void Photo(const std::string& name, const char* date) {
    WriteFile(temp.Join("p/" + name), JpegWithDates({date}));
  }
  // The content is just the file's own name, so it offers no date: whatever new name the file gets
  // must come from its photo.
  void Other(const std::string& name) { WriteFile(temp.Join("p/" + name), name); }

  void Run(FileSystem& files) {
    batch.options.companions = true;
    Drop drop;
    drop.paths = {photos};
    RunRenameBatch(batch, host, drop, files, "");
  }

  // Members are built in the order they stand here, and photos is worked out from temp, so temp
  // has to stay above it.
  TempFolder temp;
  std::string photos = temp.Join("p");
  test_support::RecordingHost host;
  RenameBatch batch;
  HostFileSystem hostFiles;
};

// Both photos carry the same second, so their plain names would clash and they take _001 and _002.
// Each companion must follow the final, suffixed stem of its own photo, not the plain date.
TEST_F(CompanionsTest, ARawAndJpegFolderMovesEveryGroupAfterItsSuffixedPhoto) {
  Photo("IMG_0001.JPG", "2023:04:01 09:15:30");
  Photo("IMG_0002.JPG", "2023:04:01 09:15:30");
  for (const char* name :
       {"IMG_0001.CR2", "IMG_0001.MOV", "IMG_0001.AAE", "IMG_0002.CR2", "IMG_0002.thm",
        "IMG_0002.nef", "IMG_0009.CR2", "IMG_0001.txt", "IMG_0001.CR2.bak", "IMG_00011.CR2"}) {
    Other(name);
  }
  Run(hostFiles);
  EXPECT_EQ(host.listing, std::string("オプション: 関連ファイルも\n"
                                      "\n"
                                      "IMG_0001.JPG -> 20230401_091530_001.JPG\n"
                                      "  IMG_0001.AAE -> 20230401_091530_001.AAE\n"
                                      "  IMG_0001.CR2 -> 20230401_091530_001.CR2\n"
                                      "  IMG_0001.MOV -> 20230401_091530_001.MOV\n"
                                      "IMG_0002.JPG -> 20230401_091530_002.JPG\n"
                                      "  IMG_0002.CR2 -> 20230401_091530_002.CR2\n"
                                      "  IMG_0002.nef -> 20230401_091530_002.nef\n"
                                      "  IMG_0002.thm -> 20230401_091530_002.thm\n"));
  // A raw file without its photo, a name that only begins like the photo's, and other
  // extensions stay as they are.
  EXPECT_EQ(ListNames(photos),
            (Names{"20230401_091530_001.AAE", "20230401_091530_001.CR2", "20230401_091530_001.JPG",
                   "20230401_091530_001.MOV", "20230401_091530_002.CR2", "20230401_091530_002.JPG",
                   "20230401_091530_002.nef", "20230401_091530_002.thm", "IMG_0001.CR2.bak",
                   "IMG_0001.txt", "IMG_00011.CR2", "IMG_0009.CR2"}));
  // Two photos and six companions make eight; the files that belong to no photo count neither as
  // renamed nor as failed.
  EXPECT_EQ(batch.renamedCount, 8);
  EXPECT_EQ(batch.failedCount, 0);
}

// Only the .xmp has its target taken, yet the photo and the CR2, whose targets are free, must stay
// too. The second group has no clash and shows that one kept group does not stop the next.
TEST_F(CompanionsTest, ACompanionWhoseNameIsTakenKeepsTheWholeGroup) {
  Photo("IMG_0001.JPG", "2023:04:01 09:15:30");
  Other("IMG_0001.CR2");
  Other("IMG_0001.xmp");
  Other("20230401_091530.xmp");  // in the way of the sidecar
  Photo("IMG_0002.JPG", "2023:04:02 10:00:00");
  Other("IMG_0002.CR2");
  Run(hostFiles);
  EXPECT_EQ(ListNames(photos),
            (Names{"20230401_091530.xmp", "20230402_100000.CR2", "20230402_100000.JPG",
                   "IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.xmp"}));
  // A kept group is reported once, under its photo's path, while failedCount counts its files:
  // JPG, CR2 and xmp make 3.
  ASSERT_EQ(batch.notRenamed.size(), 1u);
  EXPECT_EQ(batch.notRenamed[0].sourcePath, temp.Join("p/IMG_0001.JPG"));
  EXPECT_EQ(batch.notRenamed[0].reason, EntryOutcome::kCompanionNotRenamed);
  EXPECT_EQ(batch.renamedCount, 2);
  EXPECT_EQ(batch.failedCount, 3);
}

TEST_F(CompanionsTest, ARenameThatFailsPartWayPutsTheGroupBack) {
  Photo("IMG_0001.JPG", "2023:04:01 09:15:30");
  Other("IMG_0001.CR2");  // renamed first: it sorts before the clip
  Other("IMG_0001.MOV");
  test_support::FaultFileSystem files;
  // The fault is tied to the clip's path, so the CR2 has already been moved when it strikes. The
  // old names can then reappear in the folder only if that finished rename is reversed.
  files.Fail(test_support::FaultFileSystem::Call::kRenameNoReplace, temp.Join("p/IMG_0001.MOV"));
  Run(files);
  EXPECT_EQ(ListNames(photos), (Names{"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.MOV"}));
  ASSERT_EQ(batch.notRenamed.size(), 1u);
  EXPECT_EQ(batch.notRenamed[0].reason, EntryOutcome::kCompanionNotRenamed);
  EXPECT_EQ(batch.renamedCount, 0);
}

TEST_F(CompanionsTest, AnUndoTakesTheCompanionsBackWithTheirPhoto) {
  const std::string work = temp.Join("work");
  MakeFolders(work);
  Photo("IMG_0001.JPG", "2023:04:01 09:15:30");
  Other("IMG_0001.CR2");
  // This sidecar is named after the photo's whole name plus .xmp, a second form of companion name:
  // only the IMG_0001 part changes and .JPG.xmp stays.
  Other("IMG_0001.JPG.xmp");
  batch.options.companions = true;
  Drop drop;
  drop.paths = {photos};
  // Run is not used because the undo must be given the same work folder that this run was given.
  RunRenameBatch(batch, host, drop, hostFiles, work);
  // Stops here if the names did not change, because an undo of nothing would leave the very names
  // expected below.
  ASSERT_EQ(ListNames(photos),
            (Names{"20230401_091530.CR2", "20230401_091530.JPG", "20230401_091530.JPG.xmp"}));
  RenameBatch undo;
  EXPECT_EQ(RunUndoBatch(undo, host, hostFiles, work, std::nullopt), UndoResult::kRan);
  EXPECT_EQ(ListNames(photos), (Names{"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.JPG.xmp"}));
  EXPECT_EQ(undo.renamedCount, 3);
}

// The expected names differ by platform: Windows ignores case, so img_0001.cr2 goes with
// IMG_0001.JPG; elsewhere it has no photo and stays.
TEST_F(CompanionsTest, NamesCompareAsTheHostsFileSystemComparesThem) {
  Photo("IMG_0001.JPG", "2023:04:01 09:15:30");
  Other("img_0001.cr2");
  Run(hostFiles);
#ifdef _WIN32
  EXPECT_EQ(ListNames(photos), (Names{"20230401_091530.JPG", "20230401_091530.cr2"}));
#else
  EXPECT_EQ(ListNames(photos), (Names{"20230401_091530.JPG", "img_0001.cr2"}));
#endif
}

#ifndef _WIN32
TEST_F(CompanionsTest, ACompanionOfTwoPhotosOrALinkIsLeftAlone) {
  // Two photos whose names differ only in case claim the same raw file; a link is never moved.
  Photo("IMG_0001.JPG", "2023:04:01 09:15:30");
  Photo("IMG_0001.jpg", "2023:04:01 09:15:31");
  Other("IMG_0001.CR2");
  Photo("IMG_0002.JPG", "2023:04:02 10:00:00");
  // The link has a companion's name and extension and its photo is renamed, so being a link is the
  // only thing that holds it back.
  ASSERT_TRUE(test_support::MakeSymbolicLink("IMG_0001.CR2", temp.Join("p/IMG_0002.CR2")));
  Run(hostFiles);
  EXPECT_EQ(ListNames(photos), (Names{"20230401_091530.JPG", "20230401_091531.jpg",
                                      "20230402_100000.JPG", "IMG_0001.CR2", "IMG_0002.CR2"}));
}
#endif

TEST(CompanionExtensionTest, RawSidecarAndClipExtensionsInAnyCase) {
  for (const char* yes : {".CR2", ".cr3", ".NEF", ".arw", ".RAF", ".orf", ".Rw2", ".pef", ".DNG",
                          ".xmp", ".AAE", ".thm", ".MOV", ".mp4", ".srw", ".x3f"}) {
    EXPECT_TRUE(IsCompanionExtension(yes)) << yes;
  }
  // The extension counts only as a whole and with its full stop: .cr is too short, .mov2 too long,
  // and CR2 lacks the stop.
  for (const char* no : {".jpg", ".txt", "CR2", ".", "", ".cr", ".mov2", ".xmp.bak"}) {
    EXPECT_FALSE(IsCompanionExtension(no)) << no;
  }
}

}  // namespace
}  // namespace tokivo
