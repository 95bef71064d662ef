// The work folder and the two-byte settings file, on real files beside a pretend executable.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/app_fixture.h"
#include "tests/support/temp_folder.h"

namespace tokivo::test_support {
namespace {

using SettingsTest = AppStateTest;

TEST_F(SettingsTest, PreparesWorkBesideTheExecutableWithTheSeparatorDoubled) {
  EXPECT_EQ(PrepareWorkFolderFor(ExecutablePath()), 0);
  EXPECT_EQ(g_MyLocationPath, BinFolder() + HostPath("/"));
  // The location already ends with a separator and "/work" brings its own, hence two in the
  // string. The system takes them as one, so the listing below shows a single folder.
  EXPECT_EQ(WorkFolder, BinFolder() + HostPath("//work"));
  EXPECT_EQ(ListNames(BinFolder()), std::vector<std::string>{"work"});
  EXPECT_EQ(SettingsFilePath(), BinFolder() + HostPath("//work/Tokivo.pref"));

  // A second start finds the folder there and accepts it.
  WorkFolder.clear();
  EXPECT_EQ(PrepareWorkFolderFor(ExecutablePath()), 0);
  EXPECT_EQ(WorkFolder, BinFolder() + HostPath("//work"));
}

TEST_F(SettingsTest, FirstRunKeepsTheDefaultsAndSavesZeroOne) {
  ASSERT_EQ(PrepareWorkFolderFor(ExecutablePath()), 0);
  // The defaults have to be set before the load, which changes only what the file provides; here
  // there is no file yet.
  SetDefaultSettings();
  LoadSettings();
  EXPECT_EQ(Settings.suffixMode, 0);
  EXPECT_EQ(Settings.logFlag, 1);
  // Loading does not create the file; only the save below does.
  EXPECT_FALSE(FileExists(PrefPath()));

  SaveSettings(Recorder());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(ReadFile(PrefPath()), std::string("\x00\x01", 2));
}

TEST_F(SettingsTest, LoadsWhatTheFileHoldsAndSavesExactlyTwoBytes) {
  struct Row {
    const char* name;
    // Rows with a zero byte give the length, as the literal would otherwise end there.
    std::string fileBytes;
    int suffixMode;
    int logFlag;
    std::string savedBytes;
  };
  const std::vector<Row> rows = {
      {"alphabetic, no log", std::string("\x01\x00", 2), 1, 0, std::string("\x01\x00", 2)},
      {"one byte sets only the mode", "\x01", 1, 1, "\x01\x01"},
      {"empty file keeps the defaults", "", 0, 1, std::string("\x00\x01", 2)},
      {"five bytes count with the first two", std::string("\x01\x00\x07\x07\x07", 5), 1, 0,
       std::string("\x01\x00", 2)},
      {"mode 0x80 stays as it is", "\x80\x01", -128, 1, "\x80\x01"},
      {"mode 02 stays as it is", "\x02\x01", 2, 1, "\x02\x01"},
      {"log byte 0xFF", std::string("\x00\xFF", 2), 0, -1, std::string("\x00\xFF", 2)},
  };
  // Once is enough for all rows: it creates the folder, and each row then overwrites the same
  // settings file.
  ASSERT_EQ(PrepareWorkFolderFor(ExecutablePath()), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(PrefPath(), row.fileBytes);
    // Brings back 0 and 1 before each load, so that a short file shows which fields it left alone:
    // the single byte 01 gives mode 1 and keeps log flag 1.
    SetDefaultSettings();
    LoadSettings();
    // The byte is read as a signed number, so 0x80 gives -128, and 0xFF in the log byte gives -1.
    EXPECT_EQ(Settings.suffixMode, row.suffixMode);
    EXPECT_EQ(Settings.logFlag, row.logFlag);

    SaveSettings(Recorder());
    EXPECT_TRUE(messages_.empty());
    // The file is replaced, not patched: five bytes become two, while odd values such as 0x80 go
    // back unchanged.
    EXPECT_EQ(ReadFile(PrefPath()), row.savedBytes);
  }
}

TEST_F(SettingsTest, LoadLeavesSettingsAloneWhenTheFileIsMissingOrAFolder) {
  ASSERT_EQ(PrepareWorkFolderFor(ExecutablePath()), 0);
  // Neither value is a default, so a load that fell back to the defaults would be noticed.
  Settings = SettingsRecord{3, 0};
  LoadSettings();
  EXPECT_EQ(Settings.suffixMode, 3);
  EXPECT_EQ(Settings.logFlag, 0);

  // A folder now stands under the settings file's own name, so it exists but cannot be read as a
  // file.
  MakeFolders(PrefPath());
  LoadSettings();
  EXPECT_EQ(Settings.suffixMode, 3);
  EXPECT_EQ(Settings.logFlag, 0);
}

TEST_F(SettingsTest, PlainFileNamedWorkCountsAsPreparedButNothingIsReadOrWritten) {
  WriteFile(BinFolder() + HostPath("/work"), "not a folder");
  // The name being taken is enough for success; whether it is a folder shows only when a file
  // inside it is used.
  EXPECT_EQ(PrepareWorkFolderFor(ExecutablePath()), 0);
  EXPECT_EQ(WorkFolder, BinFolder() + HostPath("//work"));

  Settings = SettingsRecord{1, 0};
  LoadSettings();
  EXPECT_EQ(Settings.suffixMode, 1);
  EXPECT_EQ(Settings.logFlag, 0);

  SaveSettings(Recorder());
  // The start reported nothing, so this message at the save is the first the user sees of the
  // trouble.
  EXPECT_EQ(messages_, std::vector<std::string>{kSaveFailedText});
  EXPECT_EQ(ReadFile(BinFolder() + HostPath("/work")), "not a folder");
  EXPECT_EQ(ListNames(BinFolder()), std::vector<std::string>{"work"});
}

TEST_F(SettingsTest, UncreatableWorkFolderLeavesWorkFolderEmptyAndSaveWritesNothing) {
  const std::string missing = temp_.Join("missing/tokivo");
  // The executable's own folder does not exist, and it is not created on the way to the work
  // folder.
  EXPECT_EQ(PrepareWorkFolderFor(missing), 1);
  EXPECT_EQ(g_MyLocationPath, temp_.Join("missing/"));
  EXPECT_EQ(WorkFolder, "");
  // Empty, not "/Tokivo.pref", which joining a name to an empty folder would give.
  EXPECT_EQ(SettingsFilePath(), "");

  SaveSettings(Recorder());
  EXPECT_EQ(messages_, std::vector<std::string>{kSaveFailedText});
  EXPECT_EQ(ListNames(temp_.path()), std::vector<std::string>{"bin"});
  EXPECT_FALSE(FileExists("/Tokivo.pref"));
}

TEST_F(SettingsTest, UnknownExecutablePathNeverPutsWorkAtTheRoot) {
  // No location: refused rather than "/work".
  EXPECT_EQ(PrepareWorkFolderFor(std::nullopt), 1);
  EXPECT_EQ(g_MyLocationPath, "");
  EXPECT_EQ(WorkFolder, "");

  // A location from before is kept when the path cannot be had.
  g_MyLocationPath = BinFolder() + HostPath("/");
  // Without a path the earlier location stays in force, and the work folder is built from it.
  EXPECT_EQ(PrepareWorkFolderFor(std::nullopt), 0);
  EXPECT_EQ(WorkFolder, BinFolder() + HostPath("//work"));
}

TEST_F(SettingsTest, RealExecutableGetsItsOwnLocation) {
  // The test binary itself: its folder holds the work folder afterwards.
  ASSERT_EQ(PrepareWorkFolder(), 0);
  EXPECT_FALSE(g_MyLocationPath.empty());
  EXPECT_EQ(g_MyLocationPath.back(), kPathSeparator);
  // Compared with the location just found, because the path of the test binary is not known
  // beforehand.
  EXPECT_EQ(WorkFolder, g_MyLocationPath + HostPath("/work"));
}

}  // namespace
}  // namespace tokivo::test_support
