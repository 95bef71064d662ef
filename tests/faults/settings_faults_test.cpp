// The settings file where it cannot be written or read: the user hears of a failed save once,
// the choices and whatever stands in the file's place stay as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "tests/faults/fault_support.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FileExists;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

class SettingsFaults : public ::testing::Test {
 protected:
  SettingsFaults() : work_(temp_.Join("work")) {
    Settings = SettingsRecord{};
    MakeFolders(work_);
    WorkFolder = work_;
  }
  ~SettingsFaults() override {
    Settings = SettingsRecord{};
    WorkFolder.clear();
  }

  std::vector<std::string> Save() {
    std::vector<std::string> messages;
    SaveSettings([&messages](const std::string& text) { messages.push_back(text); });
    return messages;
  }

  TempFolder temp_;
  std::string work_;
};

// Holds for root too: no one writes a file over a folder, or into a "folder" that is a file.
TEST_F(SettingsFaults, SettingsFileThatCannotBeWritten) {
  for (const test_support::WorkFolderBreak& row : test_support::kWorkFolderBreaks) {
    SCOPED_TRACE(row.name);
    const TempFolder temp;
    work_ = temp.Join("work");
    MakeFolders(work_);
    WorkFolder = work_;
    row.apply(work_, kSettingsFileName);
    const auto before = test_support::TakeSnapshot(temp.path());

    Settings = SettingsRecord{1, 0};
    LoadSettings();  // nothing to read there: the choices stay
    EXPECT_EQ(Settings.suffixMode, 1);
    EXPECT_EQ(Settings.logFlag, 0);
    EXPECT_EQ(Save(), std::vector<std::string>{kSaveFailedText});

    ExpectNothingLostOrChanged(before, test_support::TakeSnapshot(temp.path()), 0);
  }
}

TEST_F(SettingsFaults, ReadOnlySettingsFileKeepsItsContent) {
  const std::string path = work_ + "/" + kSettingsFileName;
  WriteFile(path, std::string("\x01\x00", 2));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(chmod(work_.c_str(), 0555), 0);
  const test_support::PermissionBitsEnforced enforced;
  SKIP_WHERE_PERMISSIONS_DO_NOT_BIND(
      test_support::CanCreateFileIn(work_) || test_support::CanOpenForWriting(path),
      "SettingsFileThatCannotBeWritten");
  LoadSettings();
  EXPECT_EQ(Settings.suffixMode, 1);
  Settings = SettingsRecord{0, 1};
  EXPECT_EQ(Save(), std::vector<std::string>{kSaveFailedText});
  EXPECT_EQ(ReadFile(path), std::string("\x01\x00", 2));
}

}  // namespace
}  // namespace tokivo
