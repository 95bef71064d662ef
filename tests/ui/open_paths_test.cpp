// Paths given to the window on its command line ("Open with Tokivo" in a file manager, or
// `tokivo PATH...` in a terminal): one drop right after the window shows, with the question, the
// confirmation and the summary of a drop. An installed window keeps its settings where an
// installed tokivo-cli reads them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/modal_script.h"
#include "ui/main_dialog.h"
#include "ui/rename_conf_dialog.h"
#include "ui/tokivo_app.h"

namespace tokivo::ui {
namespace {

using test_support::AnswerBox;
using test_support::BoxSeen;
using test_support::FindButton;
using test_support::ModalScript;
using test_support::TempFolder;

TEST(OpenPathsTest, ArgumentsAreResolvedByTheFileSystemAsTokivoCliResolvesThem) {
  TempFolder temp;
  const std::string t = temp.path();
  test_support::WriteFile(temp.Join("photos/a.jpg"), "jpeg");
  test_support::WriteFile(temp.Join("-style.jpg"), "jpeg");
  test_support::MakeFolders(temp.Join("real/sub"));
  // Tells two readings of `link/..` apart: by text alone it is the temporary folder, while the
  // file system follows the link to `real/sub` and goes up to `real`.
  std::filesystem::create_directory_symlink(temp.Join("real/sub"), temp.Join("link"));
  // The current folder belongs to the whole process, so it is put back after the loop; the checks
  // there are EXPECT, which do not return early and skip that.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(t);

  struct Row {
    const char* name;
    std::string argument;
    std::string path;  // empty: skipped as a path that could not be read
  };
  const std::vector<Row> rows = {
      {"an absolute file", t + "/photos/a.jpg", t + "/photos/a.jpg"},
      {"relative, from the current folder", "photos/a.jpg", t + "/photos/a.jpg"},
      {"a folder", "photos", t + "/photos"},
      {"a name that begins with a dash", "-style.jpg", t + "/-style.jpg"},
      {".. after a link leads to the target's parent", "link/..", t + "/real"},
      {"missing", "nowhere.jpg", ""},
      {"a file with a separator after it", "photos/a.jpg/", ""},
      {"an empty argument, never the current folder", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DropPathsFromArguments({row.argument}), std::vector<std::string>{row.path});
  }
  std::filesystem::current_path(before);
}

// The window is created inside RunStartUpSequence(), so a step finds it among the top-level
// widgets; nullptr when there is none.
CTokivoDlg* MainDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<CTokivoDlg*>(widget)) {
      return dialog;
    }
  }
  return nullptr;
}

// RunStartUpSequence() blocks until the window closes, so the script drives it all: question,
// confirmation, summary, and last the window itself, which is the active modal again once no box
// lies over it.
TEST(OpenPathsTest, PathsOnTheCommandLineAreOneDropOnceTheWindowShows) {
  TempFolder temp;
  const std::string executable = temp.Join("bin/tokivo");
  test_support::WriteFile(executable, "");
  const std::string photos = temp.Join("photos");
  test_support::WriteFile(photos + "/a.jpg", test_support::JpegWithDates({"2009:01:18 10:22:23"}));
  test_support::WriteFile(temp.Join("b.jpg"), test_support::JpegWithDates({"2010:02:03 04:05:06"}));

  BoxSeen question;
  BoxSeen summary;
  bool windowShownFirst = false;
  bool askedOverTheWindow = false;
  ModalScript script({
      [&](QWidget* modal) {
        CTokivoDlg* dialog = MainDialog();
        windowShownFirst = dialog != nullptr && dialog->isVisible();
        askedOverTheWindow = dialog != nullptr && modal->parentWidget() == dialog;
        // AnswerBox() only builds a step; calling it at once adds its recording and click to the
        // checks above.
        AnswerBox(QMessageBox::Ok, &question)(modal);
      },
      [&](QWidget* modal) {
        auto* confirm = qobject_cast<CRenameConfDlg*>(modal);
        ASSERT_NE(confirm, nullptr) << modal->metaObject()->className();
        FindButton(confirm, QStringLiteral("実行する！"))->click();
      },
      AnswerBox(QMessageBox::Ok, &summary),
      [](QWidget* modal) {
        auto* dialog = qobject_cast<CTokivoDlg*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        EXPECT_FALSE(dialog->IsBusyWithDrop());
        dialog->close();
      },
  });
  // A folder and a loose file go in together. One question and one summary counting 2 show a
  // single batch; a drop for each path would bring boxes that the steps do not match.
  RunStartUpSequence(executable, {photos, temp.Join("b.jpg")});

  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  EXPECT_TRUE(windowShownFirst);
  EXPECT_EQ(question.text, QStringLiteral("本当に実行するのけ？"));
  EXPECT_TRUE(askedOverTheWindow);
  EXPECT_EQ(summary.text, QStringLiteral("2 コのファイルをリネームしたのだ。"));
  // The date 2009:01:18 10:22:23 becomes 20090118_102223, and a list of just that name also shows
  // that a.jpg is gone.
  EXPECT_EQ(test_support::ListNames(photos), std::vector<std::string>{"20090118_102223.jpg"});
  EXPECT_TRUE(test_support::FileExists(temp.Join("20100203_040506.jpg")));
  const std::string log = test_support::ReadFile(temp.Join("bin/work/renamelog.txt"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  // WorkFolder outlives the test, so it is emptied before the next one runs.
  WorkFolder.clear();
}

TEST(OpenPathsTest, InstalledWindowSavesItsChoicesInTheUsersFolder) {
  TempFolder temp;
  // With this folder beside `bin` the settings are expected under the home folder, not in
  // `bin/work`, where the test above finds its log.
  test_support::MakeFolders(temp.Join("share/tokivo"));
  const std::string executable = temp.Join("bin/tokivo");
  test_support::WriteFile(executable, "");
  test_support::ScopedEnvironment environment;
  // Unset, it gives way to the standard default, `.local/state` under HOME; a value from the
  // tester's session would send the file elsewhere.
  environment.Set("XDG_STATE_HOME", std::nullopt);
  environment.Set("HOME", temp.Join("home"));

  ModalScript script({[](QWidget* modal) {
    auto* dialog = qobject_cast<CTokivoDlg*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("1000")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("1002")), Qt::LeftButton);
    dialog->close();
  }});
  RunStartUpSequence(executable);  // no start-up message: the script expects the dialog first

  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  // Byte one is the suffix choice, byte two the log flag: the clicks select alphabetic (1) and
  // untick the log (0). The length is given because a plain literal would end at the zero byte.
  EXPECT_EQ(test_support::ReadFile(temp.Join("home/.local/state/tokivo/Tokivo.pref")),
            std::string("\x01\x00", 2));
  // No `work` folder may appear beside the executable.
  EXPECT_EQ(test_support::ListNames(temp.Join("bin")), std::vector<std::string>{"tokivo"});
  WorkFolder.clear();
}

}  // namespace
}  // namespace tokivo::ui
