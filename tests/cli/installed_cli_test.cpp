// tokivo-cli installed: the real binary in a pretend prefix (bin/ with share/tokivo/ beside it),
// HOME pointed at a temp folder. The settings and the rename log are the user's own, in
// ~/.local/state/tokivo, as the window keeps them; nothing is written beside the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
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

// The state folder and the log list private paths: each is made for the user alone when this
// program makes it, and left as it is when it was there.
TEST_F(InstalledCliTest, TheUsersFolderAndLogAreTheUsersAloneWhenCreated) {
  struct Row {
    const char* name;
    bool existed;
    mode_t folderMode;
    mode_t logMode;
  };
  const Row rows[] = {{"created", false, 0700, 0600}, {"already there", true, 0755, 0644}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string state = temp_.Join(std::string("state-") + (row.existed ? "old" : "new"));
    environment_.Set("XDG_STATE_HOME", state);
    if (row.existed) {
      MakeFolders(state + "/tokivo");
      WriteFile(state + "/tokivo/renamelog.txt", "");
      chmod((state + "/tokivo").c_str(), 0755);
      chmod((state + "/tokivo/renamelog.txt").c_str(), 0644);
    }
    WriteFile(Photos() + "/a.jpg", JpegWithDates({"2009:01:18 10:22:23"}));
    const ProgramResult result = Run({"--yes", Photos()});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    struct stat folder {};
    struct stat log {};
    ASSERT_EQ(stat((state + "/tokivo").c_str(), &folder), 0);
    ASSERT_EQ(stat((state + "/tokivo/renamelog.txt").c_str(), &log), 0);
    EXPECT_EQ(folder.st_mode & 0777, row.folderMode);
    EXPECT_EQ(log.st_mode & 0777, row.logMode);
    std::filesystem::remove(Photos() + "/20090118_102223.jpg");
  }
}

// However the user's folder fails the log, the renames happen and the log asked for is told as
// not written, once, at the end: a plain file in the folder's way also gives the start-up message.
TEST_F(InstalledCliTest, WithoutAUsableUserFolderTheRenamesHappenAndTheLogIsTold) {
  struct Row {
    const char* name;
    std::function<void(const std::string& state)> breakIt;
    bool startUpMessage;
  };
  const std::vector<Row> rows = {
      {"no HOME", [this](const std::string&) { environment_.Set("HOME", std::nullopt); }, true},
      {"the folder is a plain file",
       [](const std::string& state) { WriteFile(state + "/tokivo", "not a folder"); }, true},
      {"the log is a fifo",
       [](const std::string& state) {
         MakeFolders(state + "/tokivo");
         ASSERT_EQ(mkfifo((state + "/tokivo/renamelog.txt").c_str(), 0600), 0);
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder home;
    environment_.Set("HOME", home.path());
    environment_.Set("XDG_STATE_HOME", std::nullopt);
    MakeFolders(home.Join(".local/state"));
    row.breakIt(home.Join(".local/state"));
    WriteFile(Photos() + "/a.jpg", JpegWithDates({"2009:01:18 10:22:23"}));

    const ProgramResult result = Run({"--yes", "--log", Photos()});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(
        result.err,
        std::string(row.startUpMessage ? "初期化に失敗しました（g_MyLocationPath）。\n" : "") +
            "LOGに書き込めなかった行があるのだ。\n");
    EXPECT_EQ(ListNames(Photos()), std::vector<std::string>{"20090118_102223.jpg"});
    EXPECT_EQ(ListNames(temp_.Join("prefix/bin")), std::vector<std::string>{"tokivo-cli"});
    std::filesystem::remove(Photos() + "/20090118_102223.jpg");
  }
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
