// The work folder on Windows beside an executable whose folder and name hold cp932 characters
// with the second byte 0x5C: the location keeps every character whole, and the settings file is
// written and read there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "tests/app/app_fixture.h"
#include "tests/support/temp_folder.h"

namespace tokivo::test_support {
namespace {

using SettingsWin32Test = AppStateTest;

TEST_F(SettingsWin32Test, WorkBesideAnExecutableWhosePathHoldsSecondBytes0x5C) {
  // ソ is 83 5C and 表示 95 5C 8E A6: no second byte may be taken for a separator, or the location
  // would end inside the executable's own name.
  const std::string folder = temp_.Join("\x83\x5C");
  MakeFolders(folder);
  ASSERT_EQ(PrepareWorkFolderFor(folder + "\\\x95\x5C\x8E\xA6.exe"), 0);
  EXPECT_EQ(g_MyLocationPath, folder + "\\");
  EXPECT_EQ(WorkFolder, folder + "\\\\work");
  EXPECT_EQ(ListNames(folder), std::vector<std::string>{"work"});

  Settings = SettingsRecord{1, 0};
  SaveSettings(Recorder());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(ReadFile(folder + "\\work\\Tokivo.pref"), std::string("\x01\x00", 2));
  SetDefaultSettings();
  LoadSettings();
  EXPECT_EQ(Settings.suffixMode, 1);
  EXPECT_EQ(Settings.logFlag, 0);
}

}  // namespace
}  // namespace tokivo::test_support
