// tokivo-cli installed: the real binary in a pretend prefix (bin/ with share/tokivo/ beside it),
// HOME pointed at a temp folder. The settings and the rename log are the user's own, in
// ~/.local/state/tokivo, as the window keeps them; nothing is written beside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/run_program.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace tokivo::test_support {
namespace {

std::size_t LineCount(const std::string& text) {
  std::istringstream in(text);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) {
    ++count;
  }
  return count;
}

class InstalledCliTest : public ::testing::Test {
 protected:
  InstalledCliTest() {
    MakeFolders(temp_.Join("prefix/bin"));
    MakeFolders(temp_.Join("prefix/share/tokivo"));
    MakeFolders(Photos());
    std::filesystem::copy_file(TOKIVO_CLI_PATH, Program());
    environment_.Set("XDG_STATE_HOME", std::nullopt);
    environment_.Set("HOME", temp_.Join("home"));
  }

  std::string Program() const { return temp_.Join("prefix/bin/tokivo-cli"); }
  std::string UserFolder() const { return temp_.Join("home/.local/state/tokivo"); }
  std::string Photos() const { return temp_.Join("photos"); }

  ProgramResult Run(const std::vector<std::string>& args) {
    return RunProgram(Program(), args, "", temp_.path());
  }

  TempFolder temp_;
  ScopedEnvironment environment_;
};

TEST_F(InstalledCliTest, SettingsAndLogAreTheUsersOwn) {
  // Alphabetic suffixes and the log, as the window saved them in the user's folder.
  WriteFile(UserFolder() + "/Tokivo.pref", "\x01\x01");
  WriteFile(Photos() + "/a.jpg", JpegWithDates({"2009:01:18 10:22:23"}));
  WriteFile(Photos() + "/b.jpg", JpegWithDates({"2009:01:18 10:22:23"}));

  const ProgramResult result = Run({"--yes", Photos()});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "") << "no start-up message";
  EXPECT_EQ(ListNames(Photos()),
            (std::vector<std::string>{"20090118_102223.jpg", "20090118_102223_a.jpg"}));
  EXPECT_EQ(LineCount(ReadFile(UserFolder() + "/renamelog.txt")), 2u);
  EXPECT_EQ(ReadFile(UserFolder() + "/Tokivo.pref"), "\x01\x01") << "read, never written";
  EXPECT_EQ(ListNames(temp_.Join("prefix/bin")), std::vector<std::string>{"tokivo-cli"});
}

TEST_F(InstalledCliTest, FirstRunCreatesTheUsersFolderWithItsParents) {
  environment_.Set("XDG_STATE_HOME", temp_.Join("state"));
  WriteFile(Photos() + "/a.jpg", JpegWithDates({"2009:01:18 10:22:23"}));

  const ProgramResult result = Run({"--yes", Photos()});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(LineCount(ReadFile(temp_.Join("state/tokivo/renamelog.txt"))), 1u);
  EXPECT_FALSE(FileExists(temp_.Join("home"))) << "XDG_STATE_HOME wins over HOME";
}

TEST_F(InstalledCliTest, WithoutAUserFolderTheMessageShowsAndTheRenamesHappen) {
  environment_.Set("HOME", std::nullopt);
  WriteFile(Photos() + "/a.jpg", JpegWithDates({"2009:01:18 10:22:23"}));

  const ProgramResult result = Run({"--yes", Photos()});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "初期化に失敗しました（g_MyLocationPath）。\n");
  EXPECT_EQ(ListNames(Photos()), std::vector<std::string>{"20090118_102223.jpg"});
  EXPECT_EQ(ListNames(temp_.Join("prefix/bin")), std::vector<std::string>{"tokivo-cli"});
  EXPECT_FALSE(FileExists("/.local/state/tokivo/renamelog.txt"));
}

TEST_F(InstalledCliTest, HelpNamesWhereTheFilesAreAndCreatesNothing) {
  struct Row {
    const char* name;
    bool installed;
    std::string folder;
  };
  const std::vector<Row> rows = {
      {"installed copy", true, temp_.Join("home/.local/state/tokivo")},
      {"copy beside its own work", false, temp_.Join("prefix/bin//work")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (!row.installed) {
      std::filesystem::remove_all(temp_.Join("prefix/share"));
    }
    const ProgramResult help = Run({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("\n  " + row.folder + "\n"), std::string::npos) << help.out;
    EXPECT_FALSE(FileExists(row.folder));
  }
}

}  // namespace
}  // namespace tokivo::test_support
