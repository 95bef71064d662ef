// The window's whole run beside a fresh executable: the choices made in the main dialog are in
// the settings file after it closes, however it was closed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <optional>
#include <string>

#include "app/settings.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/modal_script.h"
#include "ui/main_dialog.h"
#include "ui/tokivo_app.h"

namespace tokivo::ui {
namespace {

using test_support::ModalScript;

// Each row starts from its own folder, checks in the script's one step what the window loaded,
// perhaps changes it, closes the window, and compares the file once RunStartUpSequence() has
// returned.
TEST(StartUpTest, ChoicesAreSavedHoweverTheDialogCloses) {
  struct Row {
    const char* name;
    std::optional<std::string> settingsBefore;  // nothing: first run
    bool changeChoices;                         // alphabetic, log off
    std::function<void(QWidget*)> close;
    Qt::CheckState boxAtOpen;
    bool alphabeticAtOpen;
    std::string settingsAfter;
  };
  // Keys go to the dialog itself: QDialog answers Return by clicking its default button and Escape
  // by rejecting, so the two take different ways out.
  const auto enter = [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); };
  const auto escape = [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); };
  const auto closeBox = [](QWidget* d) { d->close(); };
  // Two bytes: 0 or 1 for numeric or alphabetic, then the log flag. Each length is explicit
  // because a string built from \x00\x01 as a plain literal would be empty.
  const Row rows[] = {
      {"first run, Enter", std::nullopt, true, enter, Qt::Checked, false,
       std::string("\x01\x00", 2)},
      {"first run, Escape", std::nullopt, true, escape, Qt::Checked, false,
       std::string("\x01\x00", 2)},
      {"first run, close box", std::nullopt, true, closeBox, Qt::Checked, false,
       std::string("\x01\x00", 2)},
      {"first run, untouched", std::nullopt, false, closeBox, Qt::Checked, false,
       std::string("\x00\x01", 2)},
      {"log byte 5 opens unticked and is written back as 0", std::string("\x01\x05", 2), false,
       escape, Qt::Unchecked, true, std::string("\x01\x00", 2)},
      {"log byte 2 opens indeterminate and stays", std::string("\x00\x02", 2), false, enter,
       Qt::PartiallyChecked, false, std::string("\x00\x02", 2)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // New for each row, so a row without earlier settings really is a first run.
    test_support::TempFolder temp;
    const std::string executable = temp.Join("tokivo");
    test_support::WriteFile(executable, "");
    if (row.settingsBefore) {
      test_support::WriteFile(temp.Join("work/Tokivo.pref"), *row.settingsBefore);
    }
    ModalScript script({[&](QWidget* modal) {
      auto* dialog = qobject_cast<CTokivoDlg*>(modal);
      ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
      auto* alphabetic = dialog->findChild<QRadioButton*>(QStringLiteral("1000"));
      auto* numeric = dialog->findChild<QRadioButton*>(QStringLiteral("1001"));
      auto* check = dialog->findChild<QCheckBox*>(QStringLiteral("1002"));
      EXPECT_EQ(alphabetic->isChecked(), row.alphabeticAtOpen);
      EXPECT_EQ(numeric->isChecked(), !row.alphabeticAtOpen);
      EXPECT_EQ(check->checkState(), row.boxAtOpen);
      if (row.changeChoices) {
        // Real clicks, because setChecked() would not emit clicked(). In the rows that do this the
        // box opens ticked, so one click unticks it and the file ends as 1, 0.
        QTest::mouseClick(alphabetic, Qt::LeftButton);
        QTest::mouseClick(check, Qt::LeftButton);
      }
      row.close(dialog);
    }});
    RunStartUpSequence(executable);
    EXPECT_EQ(script.stepsLeft(), 0u);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
    EXPECT_EQ(test_support::ReadFile(temp.Join("work/Tokivo.pref")), row.settingsAfter);
    // Otherwise the next row would start with this row's value.
    WorkFolder.clear();
  }
}

// Three modals in order: the start warning, the window with its defaults, and a second warning
// when the settings cannot be saved on closing.
TEST(StartUpTest, UncreatableWorkFolderWarnsThenOpensWithDefaults) {
  test_support::TempFolder temp;
  // A folder named like the executable's folder cannot hold "work" when it is a file's child.
  const std::string executable = temp.Join("plain-file/tokivo");
  // A path below a regular file cannot be created by any user, root included, which taking away
  // write permission would not ensure.
  test_support::WriteFile(temp.Join("plain-file"), "not a folder");
  test_support::BoxSeen startMessage;
  test_support::BoxSeen saveMessage;
  ModalScript script({
      test_support::AnswerBox(QMessageBox::Ok, &startMessage),
      [](QWidget* modal) {
        auto* dialog = qobject_cast<CTokivoDlg*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        // The defaults match the bytes 0, 1 that an untouched first run saves: numeric suffix, log
        // on.
        EXPECT_EQ(dialog->batch().suffixMode, 0);
        EXPECT_EQ(dialog->batch().logFlag, 1);
        // Nothing was changed, yet closing still tries to save, which brings up the last box.
        QTest::keyClick(dialog, Qt::Key_Escape);
      },
      test_support::AnswerBox(QMessageBox::Ok, &saveMessage),
  });
  RunStartUpSequence(executable);
  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_EQ(startMessage.text, QStringLiteral("初期化に失敗しました（g_MyLocationPath）。"));
  EXPECT_EQ(startMessage.icon, QMessageBox::Warning);
  EXPECT_EQ(startMessage.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(saveMessage.text, QStringLiteral("初期設定ファイルの更新に失敗しました。"));
  EXPECT_EQ(saveMessage.icon, QMessageBox::Warning);
  WorkFolder.clear();
}

}  // namespace
}  // namespace tokivo::ui
