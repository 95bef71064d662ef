// The work folder on Windows beside an executable whose folder and name hold cp932 characters
// with the second byte 0x5C or characters the code page cannot spell: the location keeps every
// character whole, its classic limit counts the bytes of code page 932, and the settings file is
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
  const std::string folder = temp_.Join("ソ");
  MakeFolders(folder);
  ASSERT_EQ(PrepareWorkFolderFor(folder + "\\表示.exe"), 0);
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

TEST_F(SettingsWin32Test, TheLocationsLimitCountsTheBytesOfCodePage932) {
  // The folder part of the location may hold 255 bytes of code page 932: a Japanese character
  // takes two there (three in UTF-8), one the code page cannot spell one ("?" in the classic
  // program's path).
  struct Row {
    const char* name;
    std::string character;
  };
  const Row rows[] = {{"japanese", "写"}, {"hangul", "사"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::size_t perCharacter = row.character == "写" ? 2 : 1;
    // The folder part: the temp folder after its drive, the names made here, two separators.
    std::size_t bytes = temp_.path().size() - 2 + 2;
    std::string names;
    for (int count = 0;; ++count) {
      const std::size_t separator = count > 0 && count % 50 == 0 ? 1 : 0;  // names of 50
      if (bytes + separator + perCharacter > 255) break;
      if (separator != 0) names += "\\";
      names += row.character;
      bytes += separator + perCharacter;
    }
    const std::string folder = temp_.Join(names);
    MakeFolders(folder);
    Reset();
    EXPECT_EQ(PrepareWorkFolderFor(folder + "\\tokivo.exe"), 0);
    EXPECT_EQ(WorkFolder, folder + "\\\\work");  // the location keeps its separator

    const std::string deeper = folder + row.character + row.character;
    MakeFolders(deeper);
    Reset();
    EXPECT_EQ(PrepareWorkFolderFor(deeper + "\\tokivo.exe"), 1);
    EXPECT_EQ(WorkFolder, "");
  }
}

}  // namespace
}  // namespace tokivo::test_support
