// The main dialog's controls, its menu with the About item, and the drops it refuses.
#include "ui/main_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <memory>
#include <vector>

#include "tests/ui/modal_script.h"
#include "ui/about_dialog.h"

namespace tokivo::ui {
namespace {

using test_support::ModalScript;

// The controls carry their template numbers as object names, and these three helpers rely on that.
// 1000 and 1001 are the two suffix choices, 1002 the log check box.
QRadioButton* Alphabetic(CTokivoDlg& dialog) {
  return dialog.findChild<QRadioButton*>(QStringLiteral("1000"));
}
QRadioButton* Numeric(CTokivoDlg& dialog) {
  return dialog.findChild<QRadioButton*>(QStringLiteral("1001"));
}
QCheckBox* LogCheck(CTokivoDlg& dialog) {
  return dialog.findChild<QCheckBox*>(QStringLiteral("1002"));
}

// Any nonzero suffixMode ticks the alphabetic button, but the number itself is kept: a 2 is shown
// as alphabetic and is still 2 afterwards.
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
    // Set before show(), which is when the buttons take their state from the batch.
    dialog.batch().suffixMode = row.suffixMode;
    dialog.show();
    EXPECT_EQ(Alphabetic(dialog)->isChecked(), row.alphabetic);
    EXPECT_EQ(Numeric(dialog)->isChecked(), !row.alphabetic);
    EXPECT_EQ(dialog.batch().suffixMode, row.suffixMode) << "opening changes nothing";
  }
}

// Starting at 2 shows that a click stores the button's own value, 0 or 1, whatever was there
// before.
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
  // Changed behind the dialog's back while the alphabetic button stays ticked. The click below
  // changes no tick, so the value can return to 1 only if the dialog reacts to the click itself
  // and not to a change of state.
  dialog.batch().suffixMode = 7;
  QTest::mouseClick(Alphabetic(dialog), Qt::LeftButton);  // already ticked
  EXPECT_EQ(dialog.batch().suffixMode, 1);
}

// Unlike suffixMode, logFlag is corrected on opening: 0, 1 and 2 are the three states of the box
// and stay, anything else is shown as off and written back as 0. So 3 becomes 0, and so does -1.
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

// From the indeterminate 2 the clicks give 1, 0, 1, 0. Qt's own three-state order would pass
// through the indeterminate state again, which must not happen here.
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
  // The step keeps both pointers and runs later, so the dialog and the counter have to outlive the
  // script.
  return [owner, opened](QWidget* modal) {
    auto* about = qobject_cast<CAboutDlg*>(modal);
    // Another kind of window ends the step before the count goes up, so the caller's check of the
    // count fails as well.
    ASSERT_NE(about, nullptr) << modal->metaObject()->className();
    ++*opened;
    EXPECT_EQ(about->windowTitle(), QStringLiteral("バージョン情報 Tokivo"));
    EXPECT_EQ(about->parentWidget(), owner);
    EXPECT_EQ(about->focusWidget(), about->findChild<QPushButton*>(QStringLiteral("1")));
    // Closes the box through its focused button; until then the code that opened it does not get
    // control back.
    QTest::keyClick(about, Qt::Key_Return);
  };
}

// Two modal windows follow one another, and the script's steps meet them in that order: the first
// picks the About item from the menu, the second checks the About box that this opens. Both ways
// of asking for the menu must lead there.
TEST(MainDialogTest, AboutItemThenUndoEndTheMenuAndAboutOpensTheAboutBox) {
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
          // Guards the index of the last but one item below.
          ASSERT_GE(actions.size(), 2);
          EXPECT_EQ(actions.last()->text(), QStringLiteral("元に戻す…"));
          QAction* about = actions[actions.size() - 2];
          EXPECT_EQ(about->text(), QStringLiteral("バージョン情報 Tokivo(&A)..."));
          EXPECT_FALSE(about->isSeparator());
          // The separator sets About apart from items above it, so it is looked for only if there
          // are some.
          if (actions.size() > 2) {
            EXPECT_TRUE(actions[actions.size() - 3]->isSeparator());
          }
          // Makes About the current item, so that Return triggers this one wherever the menu's
          // selection was.
          menu->setActiveAction(about);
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
    // The event carries the position twice, within the control and on the screen; mapToGlobal
    // keeps the two in agreement.
    QContextMenuEvent event(row.reason, where, target->mapToGlobal(where));
    // sendEvent returns when the event has been handled. The counts are read straight after it, so
    // the menu and the About box have to be over by then.
    QApplication::sendEvent(target, &event);
    EXPECT_EQ(aboutOpened, 1);
    EXPECT_EQ(script.stepsLeft(), 0u);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  }
}

TEST(MainDialogTest, MenuKeyAndShiftF10OpenTheMenu) {
  struct Row {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // How many menus the key should open. F10 without Shift is there to show that the modifier
    // counts.
    int menus;
  };
  const Row rows[] = {
      {"Menu key", Qt::Key_Menu, Qt::NoModifier, 1},
      {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, 1},
      {"F10 alone", Qt::Key_F10, Qt::NoModifier, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTokivoDlg dialog;
    dialog.show();
    // Without an active window there may be no focus widget to send the key to.
    QApplication::setActiveWindow(&dialog);
    int menus = 0;
    QPoint menuAt;
    // For F10 alone this step stays unused, which is why the menus are counted and the steps left
    // are not checked.
    ModalScript script({[&](QWidget* modal) {
      auto* menu = qobject_cast<QMenu*>(modal);
      ASSERT_NE(menu, nullptr) << modal->metaObject()->className();
      ++menus;
      // Noted while the menu is open, since it is closed before the position is compared.
      menuAt = menu->pos();
      EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("元に戻す…"));
      menu->close();
    }});
    QTest::keyClick(QApplication::focusWidget(), row.key, row.modifiers);
    QCoreApplication::processEvents();
    EXPECT_EQ(menus, row.menus);
    if (menus == 1) {
      // Opened by a key, the menu stands at the focused control, not wherever the pointer is.
      const QRect check =
          LogCheck(dialog)->rect().translated(LogCheck(dialog)->mapToGlobal(QPoint(0, 0)));
      EXPECT_TRUE(check.contains(menuAt)) << menuAt.x() << "," << menuAt.y();
    }
  }
}

// The arrow keys move the focus within the group of the focused control as the template's group
// marks make the groups: the one that control 6 starts holds the group box, both radio buttons, the
// check box and, round the end of the template, the picture. Of those only the buttons can take
// the focus. A radio button reached this way is ticked, as a click would, and sets suffixMode.
TEST(MainDialogTest, ArrowKeysMoveWithinTheGroupAndTickTheRadioButtonReached) {
  // focus and suffixMode are what is expected after the key, not before it.
  struct Step {
    Qt::Key key;
    const char* focus;
    int32_t suffixMode;
  };
  struct Row {
    const char* name;
    int32_t suffixModeAtOpen;
    std::vector<Step> steps;
  };
  // The focusable order is 1000, 1001, 1002 and then round again. In the first row Up from 1002
  // reaches 1001 and sets 0, Up again reaches 1000 and sets 1, and a third Up comes round to 1002,
  // where the mode stays 1 because a check box does not set it.
  const Row rows[] = {
      {"up from the check box: numeric, then alphabetic",
       1,
       {{Qt::Key_Up, "1001", 0}, {Qt::Key_Up, "1000", 1}, {Qt::Key_Up, "1002", 1}}},
      {"down from the check box goes round the group to alphabetic",
       0,
       {{Qt::Key_Down, "1000", 1}, {Qt::Key_Down, "1001", 0}, {Qt::Key_Down, "1002", 0}}},
      {"left and right as up and down",
       0,
       {{Qt::Key_Left, "1001", 0}, {Qt::Key_Left, "1000", 1}, {Qt::Key_Right, "1001", 0}}},
      {"Tab goes back to the only tab stop",
       1,
       {{Qt::Key_Up, "1001", 0}, {Qt::Key_Tab, "1002", 0}, {Qt::Key_Tab, "1002", 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTokivoDlg dialog;
    dialog.batch().suffixMode = row.suffixModeAtOpen;
    // With the box ticked, an arrow key that acted as a click on it would turn this to 0 and be
    // noticed at the end.
    dialog.batch().logFlag = 1;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Every row counts its steps from the check box, so without the focus there the rest would
    // mean nothing.
    ASSERT_EQ(QApplication::focusWidget(), LogCheck(dialog));
    for (std::size_t i = 0; i < row.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = row.steps[i];
      // Sent to whatever has the focus now, so each step goes on from where the last one ended.
      QTest::keyClick(QApplication::focusWidget(), step.key);
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(step.focus));
      EXPECT_EQ(dialog.batch().suffixMode, step.suffixMode);
      EXPECT_EQ(Alphabetic(dialog)->isChecked(), step.suffixMode != 0);
      EXPECT_EQ(Numeric(dialog)->isChecked(), step.suffixMode == 0);
    }
    EXPECT_EQ(LogCheck(dialog)->checkState(), Qt::Checked) << "the arrows never tick the box";
    EXPECT_EQ(dialog.batch().logFlag, 1);
  }
}

// Whichever way a radio button gets the focus, the tab stops stay those of the template.
TEST(MainDialogTest, RadioButtonWithTheFocusStaysNoTabStop) {
  CTokivoDlg dialog;
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // Qt adds Tab focus to a button of an exclusive group when it receives the focus. The two clicks
  // and the arrow key let each button receive it, so a dialog that cleared the policy just once,
  // at creation, would fail below.
  QTest::mouseClick(Numeric(dialog), Qt::LeftButton);
  QTest::mouseClick(Alphabetic(dialog), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), Alphabetic(dialog));
  QTest::keyClick(Alphabetic(dialog), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), Numeric(dialog));
  for (QRadioButton* radio : {Alphabetic(dialog), Numeric(dialog)}) {
    // TabFocus is one bit of the policy; focus by click may remain, as the clicks above need it.
    EXPECT_FALSE(radio->focusPolicy() & Qt::TabFocus) << radio->objectName().toStdString();
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), LogCheck(dialog));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), LogCheck(dialog)) << "the only tab stop";
}

// The menu already has one item and FillContextMenu adds four: options, separator, About, undo. It
// appends and does not clear what the caller put in. The dialog need not be shown for this.
TEST(MainDialogTest, AboutItemFollowsASeparatorAfterOtherItemsAndUndoFollowsIt) {
  CTokivoDlg dialog;
  QMenu menu;
  menu.addAction(QStringLiteral("other"));
  dialog.FillContextMenu(menu);
  const QList<QAction*> actions = menu.actions();
  // The indexes up to 4 below depend on this size.
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[1]->text(), QStringLiteral("オプション(&O)..."));
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_EQ(actions[3]->text(), QStringLiteral("バージョン情報 Tokivo(&A)..."));
  EXPECT_EQ(actions[4]->text(), QStringLiteral("元に戻す…"));
  EXPECT_FALSE(actions[4]->isEnabled()) << "no work folder: nothing to undo";
}

TEST(MainDialogTest, WindowCommandsOfTheAboutRangeOpenTheAboutBox) {
  struct Row {
    const char* name;
    int command;
    int opens;
  };
  // The About range runs from 0x10 to 0x1F: both ends open the box, while 0x0F, just below it,
  // does not. A handler that compared with 0x10 alone would miss 0x1F.
  const Row rows[] = {
      {"0x10", 0x10, 1},           {"0x1F", 0x1F, 1}, {"0x40", 0x40, 0},  // 0x20 undo, 0x30 options
      {"close 0xF060", 0xF060, 0}, {"0x0F", 0x0F, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTokivoDlg dialog;
    dialog.show();
    int aboutOpened = 0;
    // Rows that open nothing get a script without steps, so a window that came up all the same
    // would be reported as unexpected. Both branches name the type because a bare braced list
    // cannot stand in a conditional expression.
    ModalScript script(row.opens != 0
                           ? std::deque<ModalScript::Step>{ExpectAboutBox(&dialog, &aboutOpened)}
                           : std::deque<ModalScript::Step>{});
    dialog.OnSysCommand(row.command);
    // Gives a box that opens after OnSysCommand has returned the chance to appear before the count
    // is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(aboutOpened, row.opens);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  }
}

// A drop as a file manager makes it: the URI list as raw bytes.
std::unique_ptr<QMimeData> UriListDrop(const QByteArray& uriList) {
  // setData keeps the bytes as given. Going through setUrls would turn them into QUrl values
  // first, and relative or oddly encoded entries might not arrive as written.
  auto data = std::make_unique<QMimeData>();
  data->setData(QStringLiteral("text/uri-list"), uriList);
  return data;
}

TEST(MainDialogTest, RefusesDropsWithNothingLocalInThem) {
  struct Row {
    const char* name;
    QByteArray uriList;  // none: a text drop
    Qt::DropActions actions;
  };
  // Two rows come close to being taken: the comment holds a proper local address behind its #, and
  // the last row names a local file and is refused for its action alone.
  const Row rows[] = {
      {"web address", "https://example.org/a.jpg\r\n", Qt::CopyAction},
      {"another machine's file", "file://otherhost/tmp/a.jpg\r\n", Qt::CopyAction},
      {"web and another machine", "ftp://example.org/b.jpg\r\nfile://nas/photos\r\n",
       Qt::CopyAction},
      {"a relative file address", "file:photos/a.jpg\r\n", Qt::CopyAction},
      {"comments only", "# file:///tmp/a.jpg\r\n", Qt::CopyAction},
      {"plain text only", {}, Qt::CopyAction},
      {"move only: never taken, the source would delete its files", "file:///tmp/a.jpg\r\n",
       Qt::MoveAction},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTokivoDlg dialog;
    dialog.show();
    std::unique_ptr<QMimeData> data = UriListDrop(row.uriList);
    // isNull is true for the row given as {}, and would be false even for an empty literal. That
    // row offers a path as plain text with no URI list, and text must not be taken for a file.
    if (row.uriList.isNull()) {
      data = std::make_unique<QMimeData>();
      data->setText(QStringLiteral("/tmp/a.jpg"));
    }
    ModalScript script;  // no question may come up
    // Enter, move and drop are sent in the order of a real drag. Each is sent even though the one
    // before was refused, so that every handler has to refuse by itself and none can lean on the
    // enter event.
    QDragEnterEvent enter(QPoint(10, 10), row.actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDragMoveEvent move(QPoint(12, 12), row.actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent drop(QPointF(12, 12), row.actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(dialog.IsBusyWithDrop());
    // Lets anything put off until later run first, so that a question raised with a delay is still
    // seen by the next check.
    test_support::RunPendingEvents();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  }
}

// The source offers copy and move, and the dialog has to settle on copy, because after a move the
// source may delete its files. Just the enter event is sent, so no drop is made and no files are
// processed.
TEST(MainDialogTest, TakesADropOfLocalFilesAsACopy) {
  CTokivoDlg dialog;
  dialog.show();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(&dialog, &enter);
  EXPECT_TRUE(enter.isAccepted());
  // Accepting is not enough: the action stored in the event is what the source is told.
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
}

}  // namespace
}  // namespace tokivo::ui
