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

using testing::FileExists;
using testing::MakeFolders;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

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
  struct Row {
    const char* name;
    void (*block)(const std::string& work);
  };
  const Row rows[] = {
      {"a folder named like the file",
       [](const std::string& work) { MakeFolders(work + "/" + kSettingsFileName + "/inside"); }},
      {"the work folder is a file",
       [](const std::string& work) {
         ASSERT_EQ(rmdir(work.c_str()), 0);
         WriteFile(work, "not a folder");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TempFolder temp;
    work_ = temp.Join("work");
    MakeFolders(work_);
    WorkFolder = work_;
    row.block(work_);
    const auto before = testing::TakeSnapshot(temp.path());

    Settings = SettingsRecord{1, 0};
    LoadSettings();  // nothing to read there: the choices stay
    EXPECT_EQ(Settings.suffixMode, 1);
    EXPECT_EQ(Settings.logFlag, 0);
    EXPECT_EQ(Save(), std::vector<std::string>{kSaveFailedText});

    ExpectNothingLostOrChanged(before, testing::TakeSnapshot(temp.path()), 0);
  }
}

TEST_F(SettingsFaults, ReadOnlySettingsFileKeepsItsContent) {
  const std::string path = work_ + "/" + kSettingsFileName;
  WriteFile(path, std::string("\x01\x00", 2));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(chmod(work_.c_str(), 0555), 0);
  const testing::PermissionBitsEnforced enforced;
  if (testing::CanCreateFileIn(work_) || testing::CanOpenForWriting(path)) {
    GTEST_SKIP() << "file permissions are not enforced for this user; see "
                    "SettingsFileThatCannotBeWritten";
  }
  LoadSettings();
  EXPECT_EQ(Settings.suffixMode, 1);
  Settings = SettingsRecord{0, 1};
  EXPECT_EQ(Save(), std::vector<std::string>{kSaveFailedText});
  EXPECT_EQ(ReadFile(path), std::string("\x01\x00", 2));
}

}  // namespace
}  // namespace tokivo
