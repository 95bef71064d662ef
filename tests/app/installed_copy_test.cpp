// An installed copy's work folder: a pretend prefix with bin/ and share/tokivo/ in a temp folder,
// HOME and XDG_STATE_HOME pointed at temp folders. Its work folder is the user's own, created
// with its parents; never bin/work, never at the file-system root.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/startup.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace tokivo::test_support {
namespace {

// The fixture's pretend executable <temp>/bin/tokivo, installed: <temp>/share/tokivo beside bin.
class InstalledCopyTest : public AppStateTest {
 protected:
  // The base class has already reset the settings state and made bin. XDG_STATE_HOME is removed so
  // that a value from the tester's own session cannot choose the folder, and the home folder is
  // only named, not created, so the code under test has to make it.
  InstalledCopyTest() {
    MakeFolders(temp_.Join("share/tokivo"));
    environment_.Set("XDG_STATE_HOME", std::nullopt);
    environment_.Set("HOME", temp_.Join("home"));
  }

  // Where the work folder belongs while XDG_STATE_HOME is unset, as the constructor leaves it.
  std::string UserFolder() const { return temp_.Join("home/.local/state/tokivo"); }

  // A member of the derived class, so it is destroyed before the base class resets the state and
  // before the temp folder goes.
  ScopedEnvironment environment_;
};

TEST_F(InstalledCopyTest, WorkFolderIsTheUsersStateFolder) {
  // "<t>" stands for the temp folder.
  struct Row {
    const char* name;
    // No value means that the variable is not set; an empty string means that it is set to
    // nothing. The rows need both cases.
    std::optional<std::string> xdgStateHome;
    std::optional<std::string> home;
    std::string workFolder;  // empty: none, the start-up message
  };
  const std::vector<Row> rows = {
      {"XDG_STATE_HOME", "<t>/state", "<t>/home", "<t>/state/tokivo"},
      {"XDG_STATE_HOME with a separator at its end", "<t>/state/", "<t>/home", "<t>/state/tokivo"},
      {"HOME without XDG_STATE_HOME", std::nullopt, "<t>/home", "<t>/home/.local/state/tokivo"},
      {"empty XDG_STATE_HOME counts as none", "", "<t>/home", "<t>/home/.local/state/tokivo"},
      {"relative XDG_STATE_HOME is ignored", "state", "<t>/home", "<t>/home/.local/state/tokivo"},
      {"neither", std::nullopt, std::nullopt, ""},
      {"empty HOME is not the root", std::nullopt, "", ""},
      {"relative HOME", std::nullopt, "home", ""},
      {"HOME is a plain file", std::nullopt, "<t>/plain", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A folder of the row's own, not the fixture's, so that a state folder created by one row
    // cannot help the next.
    TempFolder temp;
    MakeFolders(temp.Join("bin"));
    MakeFolders(temp.Join("share/tokivo"));
    WriteFile(temp.Join("plain"), "not a folder");
    // Replaces a leading "<t>" by the temp folder's path: "<t>/state" becomes that path followed
    // by "/state". An unset, empty or relative value passes through unchanged, since those are
    // cases under test.
    const auto inTemp = [&temp](std::optional<std::string> text) {
      if (text && text->rfind("<t>", 0) == 0) {
        text = temp.path() + text->substr(3);
      }
      return text;
    };
    ScopedEnvironment environment;
    // A row without a value has to remove the variable, not skip it: the fixture has already
    // pointed HOME at its own temp folder.
    environment.Set("XDG_STATE_HOME", inTemp(row.xdgStateHome));
    environment.Set("HOME", inTemp(row.home));
    // The location and the work folder are program-wide, so without this a row that expects no
    // folder could see the one from the row before.
    Reset();

    const std::string executable = temp.Join("bin/tokivo");
    // The optional holds a value here, since `workFolder` is a plain string and `inTemp` never
    // drops one.
    const std::string expected = *inTemp(row.workFolder);
    // The result is 0 when a work folder is ready and 1 when there is none.
    EXPECT_EQ(PrepareWorkFolderFor(executable), expected.empty() ? 1 : 0);
    // The executable's location is set in the failing rows too, with its separator at the end.
    EXPECT_EQ(g_MyLocationPath, temp.Join("bin/"));
    EXPECT_EQ(WorkFolder, expected);
    if (!expected.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(expected)) << "created with its parents";
      EXPECT_EQ(WorkFolderFor(executable), expected) << "what --help names";
    }
    // Checked for the failing rows as well: without a user folder there is no falling back to the
    // one beside the executable.
    EXPECT_TRUE(ListNames(temp.Join("bin")).empty()) << "never bin/work";
    // What an empty HOME would give if the rest of the path were simply joined to it.
    EXPECT_FALSE(FileExists("/.local/state/tokivo"));
  }
}

TEST_F(InstalledCopyTest, SettingsAreKeptInTheUsersFolderBetweenRuns) {
  const Choices first = StartUpFor(ExecutablePath(), Recorder()).choices;
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(first.suffixMode, 0);
  EXPECT_EQ(first.logFlag, 1);
  // Mode 1 and log flag 0 are both different from the defaults 0 and 1, so the second run can only
  // have them from the file.
  FinishRun(Choices{1, 0}, Recorder());
  EXPECT_TRUE(messages_.empty());
  // The length is given because the second byte is zero, which would otherwise end the literal
  // after one character.
  EXPECT_EQ(ReadFile(UserFolder() + "/Tokivo.pref"), std::string("\x01\x00", 2));

  // Clears the state in memory, as a new process would find it.
  Reset();
  const StartUpResult second = StartUpFor(ExecutablePath(), Recorder());
  EXPECT_EQ(second.choices.suffixMode, 1);
  EXPECT_EQ(second.choices.logFlag, 0);
  EXPECT_EQ(second.workFolder, UserFolder());
  EXPECT_TRUE(ListNames(BinFolder()).empty());
}

TEST_F(InstalledCopyTest, NoUserFolderGivesTheStartUpMessageAndTheRunGoesOn) {
  // The constructor has already removed XDG_STATE_HOME, so now neither variable names a folder.
  environment_.Set("HOME", std::nullopt);
  const StartUpResult start = StartUpFor(ExecutablePath(), Recorder());
  EXPECT_EQ(messages_, std::vector<std::string>{kInitFailedText});
  EXPECT_EQ(start.workFolder, "");
  EXPECT_EQ(start.choices.suffixMode, 0);
  EXPECT_EQ(start.choices.logFlag, 1);

  // With no work folder the save at the end must fail with its own message, which comes second in
  // the list.
  FinishRun(start.choices, Recorder());
  EXPECT_EQ(messages_, (std::vector<std::string>{kInitFailedText, kSaveFailedText}));
  // Just the two folders the fixture made; neither start nor finish has left anything beside them.
  EXPECT_EQ(ListNames(temp_.path()), (std::vector<std::string>{"bin", "share"}));
  EXPECT_TRUE(ListNames(BinFolder()).empty());
}

TEST(InstalledCopyMarkerTest, OnlyAFolderShareTokivoBesideTheExecutablesFolderMarksIt) {
  struct Row {
    const char* name;
    // Builds the row's layout after bin exists.
    std::function<void(const TempFolder&)> make;
    bool installed;
  };
  const std::vector<Row> rows = {
      {"share/tokivo beside bin", [](const TempFolder& t) { MakeFolders(t.Join("share/tokivo")); },
       true},
      {"nothing beside bin", [](const TempFolder&) {}, false},
      {"share without tokivo", [](const TempFolder& t) { MakeFolders(t.Join("share/other")); },
       false},
      {"share/tokivo a plain file",
       [](const TempFolder& t) { WriteFile(t.Join("share/tokivo"), "not a folder"); }, false},
      {"share/tokivo inside bin, not beside it",
       [](const TempFolder& t) { MakeFolders(t.Join("bin/share/tokivo")); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder temp;
    MakeFolders(temp.Join("bin"));
    row.make(temp);
    // The folder is passed with its separator at the end, the same form in which
    // `g_MyLocationPath` is kept.
    EXPECT_EQ(IsInstalledCopy(temp.Join("bin/")), row.installed);
  }
  EXPECT_FALSE(IsInstalledCopy("/")) << "an executable at the root has nothing beside its folder";
  // An unknown location counts as not installed.
  EXPECT_FALSE(IsInstalledCopy(""));
}

}  // namespace
}  // namespace tokivo::test_support
