// The main dialog's controls, its menu with the About item, and the drops it refuses.
#include "ui/main_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "tests/ui/modal_script.h"
#include "ui/about_dialog.h"

namespace tokivo::ui {
namespace {

using test_support::ModalScript;

QRadioButton* Alphabetic(CTokivoDlg& dialog) {
  return dialog.findChild<QRadioButton*>(QStringLiteral("1000"));
}
QRadioButton* Numeric(CTokivoDlg& dialog) {
  return dialog.findChild<QRadioButton*>(QStringLiteral("1001"));
}
QCheckBox* LogCheck(CTokivoDlg& dialog) {
  return dialog.findChild<QCheckBox*>(QStringLiteral("1002"));
}

TEST(MainDialogTest, RadioButtonsTickedFromSuffixModeAtOpen) {
  struct Row {
    const char* name;
    int32_t suffixMode;
    bool alphabetic;
  };
  const Row rows[] = {
      {"numeric", 0, false},
      {"alphabetic", 1, true},
      {"other nonzero stays", 2, true},
      {"negative", -1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTokivoDlg dialog;
    dialog.batch().suffixMode = row.suffixMode;
    dialog.show();
    EXPECT_EQ(Alphabetic(dialog)->isChecked(), row.alphabetic);
    EXPECT_EQ(Numeric(dialog)->isChecked(), !row.alphabetic);
    EXPECT_EQ(dialog.batch().suffixMode, row.suffixMode) << "opening changes nothing";
  }
}

TEST(MainDialogTest, RadioButtonsSetSuffixModeWhenClicked) {
  CTokivoDlg dialog;
  dialog.batch().suffixMode = 2;
  dialog.show();
  QTest::mouseClick(Numeric(dialog), Qt::LeftButton);
  EXPECT_EQ(dialog.batch().suffixMode, 0);
  EXPECT_FALSE(Alphabetic(dialog)->isChecked());
  QTest::mouseClick(Alphabetic(dialog), Qt::LeftButton);
  EXPECT_EQ(dialog.batch().suffixMode, 1);
  EXPECT_FALSE(Numeric(dialog)->isChecked()) << "one group: ticking one unticks the other";
  dialog.batch().suffixMode = 7;
  QTest::mouseClick(Alphabetic(dialog), Qt::LeftButton);  // already ticked
  EXPECT_EQ(dialog.batch().suffixMode, 1);
}

TEST(MainDialogTest, CheckBoxLoadsLogFlag) {
  struct Row {
    const char* name;
    int32_t logFlag;
    Qt::CheckState shown;
    int32_t afterOpen;
  };
  const Row rows[] = {
      {"off", 0, Qt::Unchecked, 0},
      {"on", 1, Qt::Checked, 1},
      {"two is indeterminate", 2, Qt::PartiallyChecked, 2},
      {"above two becomes off", 3, Qt::Unchecked, 0},
      {"byte 0x7F becomes off", 127, Qt::Unchecked, 0},
      {"negative becomes off", -1, Qt::Unchecked, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTokivoDlg dialog;
    dialog.batch().logFlag = row.logFlag;
    dialog.show();
    EXPECT_EQ(LogCheck(dialog)->checkState(), row.shown);
    EXPECT_EQ(dialog.batch().logFlag, row.afterOpen);
  }
}

TEST(MainDialogTest, CheckBoxIsReadBackWhenClicked) {
  CTokivoDlg dialog;
  dialog.batch().logFlag = 2;
  dialog.show();
  QCheckBox* check = LogCheck(dialog);
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(check->checkState(), Qt::Checked) << "a click on the indeterminate box ticks it";
  EXPECT_EQ(dialog.batch().logFlag, 1);
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(dialog.batch().logFlag, 0);
  QTest::keyClick(check, Qt::Key_Space);
  EXPECT_EQ(dialog.batch().logFlag, 1) << "the space bar is a click too";
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(dialog.batch().logFlag, 0) << "clicks never reach the indeterminate state";
}

// The About box as it opens: its caption, centred on and modal to the main dialog, "OK" in focus.
ModalScript::Step ExpectAboutBox(CTokivoDlg* owner, int* opened) {
  return [owner, opened](QWidget* modal) {
    auto* about = qobject_cast<CAboutDlg*>(modal);
    ASSERT_NE(about, nullptr) << modal->metaObject()->className();
    ++*opened;
    EXPECT_EQ(about->windowTitle(), QStringLiteral("バージョン情報 Tokivo"));
    EXPECT_EQ(about->parentWidget(), owner);
    EXPECT_EQ(about->focusWidget(), about->findChild<QPushButton*>(QStringLiteral("1")));
    QTest::keyClick(about, Qt::Key_Return);
  };
}

TEST(MainDialogTest, AboutItemIsLastInTheMenuAndOpensTheAboutBox) {
  struct Row {
    const char* name;
    QContextMenuEvent::Reason reason;
  };
  const Row rows[] = {{"right click", QContextMenuEvent::Mouse},
                      {"menu key", QContextMenuEvent::Keyboard}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTokivoDlg dialog;
    dialog.show();
    int aboutOpened = 0;
    ModalScript script({
        [](QWidget* modal) {
          auto* menu = qobject_cast<QMenu*>(modal);
          ASSERT_NE(menu, nullptr) << modal->metaObject()->className();
          const QList<QAction*> actions = menu->actions();
          ASSERT_FALSE(actions.isEmpty());
          QAction* last = actions.last();
          EXPECT_EQ(last->text(), QStringLiteral("バージョン情報 Tokivo(&A)..."));
          EXPECT_FALSE(last->isSeparator());
          if (actions.size() > 1) {
            EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
          }
          menu->setActiveAction(last);
          QTest::keyClick(menu, Qt::Key_Return);
        },
        ExpectAboutBox(&dialog, &aboutOpened),
    });
    // The event goes where the platform sends it, a control, and reaches the dialog from there:
    // a right click over the description text, the Menu key in the focused check box.
    QWidget* target = row.reason == QContextMenuEvent::Mouse
                          ? static_cast<QWidget*>(dialog.findChildren<QLabel*>().at(2))
                          : static_cast<QWidget*>(LogCheck(dialog));
    const QPoint where(5, 5);
    QContextMenuEvent event(row.reason, where, target->mapToGlobal(where));
    QApplication::sendEvent(target, &event);
    EXPECT_EQ(aboutOpened, 1);
    EXPECT_EQ(script.stepsLeft(), 0u);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  }
}

TEST(MainDialogTest, AboutItemFollowsASeparatorAfterOtherItems) {
  CTokivoDlg dialog;
  QMenu menu;
  menu.addAction(QStringLiteral("other"));
  dialog.FillContextMenu(menu);
  const QList<QAction*> actions = menu.actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("バージョン情報 Tokivo(&A)..."));
}

TEST(MainDialogTest, WindowCommandsOfTheAboutRangeOpenTheAboutBox) {
  struct Row {
    const char* name;
    int command;
    int opens;
  };
  const Row rows[] = {
      {"0x10", 0x10, 1},           {"0x1F", 0x1F, 1}, {"0x20", 0x20, 0},
      {"close 0xF060", 0xF060, 0}, {"0x0F", 0x0F, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTokivoDlg dialog;
    dialog.show();
    int aboutOpened = 0;
    ModalScript script(row.opens != 0
                           ? std::deque<ModalScript::Step>{ExpectAboutBox(&dialog, &aboutOpened)}
                           : std::deque<ModalScript::Step>{});
    dialog.OnSysCommand(row.command);
    QCoreApplication::processEvents();
    EXPECT_EQ(aboutOpened, row.opens);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  }
}

TEST(MainDialogTest, RefusesDropsOfAnythingButLocalFiles) {
  struct Row {
    const char* name;
    QList<QUrl> urls;
    QString text;
    Qt::DropActions actions;
  };
  const QUrl local = QUrl::fromLocalFile(QStringLiteral("/tmp/no-such-folder-for-tokivo"));
  const Row rows[] = {
      {"web address", {QUrl(QStringLiteral("https://example.org/a.jpg"))}, {}, Qt::CopyAction},
      {"local and web",
       {local, QUrl(QStringLiteral("ftp://example.org/b.jpg"))},
       {},
       Qt::CopyAction},
      {"plain text only", {}, QStringLiteral("/tmp/a.jpg"), Qt::CopyAction},
      {"move only: never taken, the source would delete its files", {local}, {}, Qt::MoveAction},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTokivoDlg dialog;
    dialog.show();
    QMimeData data;
    if (!row.urls.isEmpty()) {
      data.setUrls(row.urls);
    }
    if (!row.text.isEmpty()) {
      data.setText(row.text);
    }
    ModalScript script;  // no question may come up
    QDragEnterEvent enter(QPoint(10, 10), row.actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), row.actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(dialog.IsBusyWithDrop());
    test_support::RunPendingEvents();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  }
}

TEST(MainDialogTest, TakesADropOfLocalFilesAsACopy) {
  CTokivoDlg dialog;
  dialog.show();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(&dialog, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
}

}  // namespace
}  // namespace tokivo::ui
