// The options dialog from the main dialog's menu: the choices it takes, the offset it refuses,
// the title that shows what is on, and the options file it saves.
#include "ui/options_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include "app/options.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/modal_script.h"
#include "ui/main_dialog.h"

namespace tokivo::ui {
namespace {

using test_support::ModalScript;

// A step that fills the options dialog and presses OK (Enter on the default button).
ModalScript::Step FillOptions(bool taken, bool companions, const QString& offset) {
  return [=](QWidget* modal) {
    auto* dialog = qobject_cast<COptionsDlg*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("オプション"));
    dialog->findChild<QRadioButton*>(QString::number(taken ? 1021 : 1020))->setChecked(true);
    dialog->findChild<QCheckBox*>(QStringLiteral("1022"))->setChecked(companions);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("1023"));
    EXPECT_EQ(edit->text(), QStringLiteral("0:00")) << "the offset starts at none";
    edit->setText(offset);
    dialog->OnOK();
  };
}

TEST(OptionsDialogTest, TakesTheChoicesShowsThemInTheTitleAndSavesAllButTheOffset) {
  test_support::TempFolder work;
  CTokivoDlg dialog;
  dialog.UseWorkFolder(work.path());
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tokivo"));
  {
    // Full-width text, as an input method types it, counts as its ASCII form.
    ModalScript script({FillOptions(true, true, QStringLiteral("＋９：００"))});
    dialog.OnSysCommand(0x30);
    EXPECT_EQ(script.stepsLeft(), 0u);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  }
  EXPECT_EQ(dialog.batch().options, (PhotoOptions{DateRule::kTaken, true, 540}));
  EXPECT_EQ(dialog.windowTitle(),
            QStringLiteral("Tokivo（撮影日時で、関連ファイルも、時差 +9:00）"));
  EXPECT_EQ(LoadOptions(work.path()), (PhotoOptions{DateRule::kTaken, true, 0}));

  // Back to the defaults: the title is the caption alone again.
  ModalScript back({[](QWidget* modal) {
    auto* options = qobject_cast<COptionsDlg*>(modal);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->findChild<QLineEdit*>(QStringLiteral("1023"))->text(),
              QStringLiteral("+9:00"));
    options->findChild<QRadioButton*>(QStringLiteral("1020"))->setChecked(true);
    options->findChild<QCheckBox*>(QStringLiteral("1022"))->setChecked(false);
    options->findChild<QLineEdit*>(QStringLiteral("1023"))->setText(QString());
    options->OnOK();
  }});
  dialog.OnSysCommand(0x30);
  EXPECT_EQ(dialog.batch().options, PhotoOptions{});
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tokivo"));
  EXPECT_EQ(LoadOptions(work.path()), PhotoOptions{});
}

TEST(OptionsDialogTest, AnOffsetThatIsNoneIsToldAndCancelKeepsEverything) {
  CTokivoDlg dialog;
  dialog.show();
  test_support::BoxSeen seen;
  bool stayedOpen = false;
  ModalScript script({
      [&stayedOpen](QWidget* modal) {
        auto* options = qobject_cast<COptionsDlg*>(modal);
        ASSERT_NE(options, nullptr);
        options->findChild<QCheckBox*>(QStringLiteral("1022"))->setChecked(true);
        options->findChild<QLineEdit*>(QStringLiteral("1023"))->setText(QStringLiteral("9"));
        // OK shows the box, answered by the next step; the dialog stays open, and is cancelled.
        QMetaObject::invokeMethod(
            options,
            [options, &stayedOpen] {
              options->OnOK();
              stayedOpen = options->isVisible();
              options->reject();
            },
            Qt::QueuedConnection);
      },
      test_support::AnswerBox(QMessageBox::Ok, &seen),
  });
  dialog.OnSysCommand(0x30);
  EXPECT_EQ(seen.text,
            QStringLiteral("時差は +9:00 や -1:30 のように、±時:分 で 48:00 までを書いてね。"));
  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(dialog.batch().options, PhotoOptions{});
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tokivo"));
}

}  // namespace
}  // namespace tokivo::ui
