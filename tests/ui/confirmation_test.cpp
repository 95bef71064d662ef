// The confirmation dialog on its own: how each way of closing it answers, the keys it refuses
// right after it opens, and the listing box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "tests/ui/modal_script.h"
#include "ui/dialog_units.h"
#include "ui/rename_conf_dialog.h"

namespace tokivo::ui {
namespace {

using test_support::FindButton;
using test_support::ModalScript;

// The box is looked up by object name among the dialog's descendants. findChild gives null for a
// name it does not find and the tests use the result directly, so the control has to keep the name
// "1005".
QPlainTextEdit* ListingBox(QWidget* dialog) {
  return dialog->findChild<QPlainTextEdit*>(QStringLiteral("1005"));
}

// Each row opens a new dialog, closes it in its own way from inside the modal loop and compares
// what DoModal returns: 1 for 実行する！, 2 for the other ways out. Escape, the close box and the mouse
// act without a wait; the two rows that press a key on the focused button wait first.
TEST(ConfirmationDialogTest, AnswersByHowItWasClosed) {
  struct Row {
    const char* name;
    std::function<void(QWidget*)> close;
    int result;
  };
  const Row rows[] = {
      {"Enter, once the box has been there a moment, chooses 実行する！",
       [](QWidget* d) {
         // Without this wait the key would fall into the moment after opening in which keys are
         // refused, and the dialog would stay open.
         test_support::WaitOutTypeAheadQuietTime();
         // The key goes to whatever has the focus, not to a button looked up by name, so the row
         // also depends on 実行する！ having the focus at opening.
         QTest::keyClick(d->focusWidget(), Qt::Key_Return);
       },
       1},
      {"Space on 実行する！",
       [](QWidget* d) {
         test_support::WaitOutTypeAheadQuietTime();
         QTest::keyClick(d->focusWidget(), Qt::Key_Space);
       },
       1},
      {"click 実行する！",
       [](QWidget* d) {
         QTest::mouseClick(FindButton(d, QStringLiteral("実行する！")), Qt::LeftButton);
       },
       1},
      {"click やめとく",
       [](QWidget* d) {
         QTest::mouseClick(FindButton(d, QStringLiteral("やめとく")), Qt::LeftButton);
       },
       2},
      {"Escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, 2},
      {"close box", [](QWidget* d) { d->close(); }, 2},
      {"Enter inside the box breaks the line; the dialog stays",
       [](QWidget* d) {
         QPlainTextEdit* box = ListingBox(d);
         box->setFocus();
         // The listing already holds two line ends and this key adds one, hence the 3 below. A
         // default button that took Enter for itself would close the dialog instead.
         QTest::keyClick(box, Qt::Key_Return);
         EXPECT_TRUE(d->isVisible());
         EXPECT_EQ(box->toPlainText().count(u'\n'), 3);
         // The dialog is still open at this point, so the row has to close it or DoModal would not
         // return.
         QTest::mouseClick(FindButton(d, QStringLiteral("やめとく")), Qt::LeftButton);
       },
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CRenameConfDlg dialog;
    dialog.listingText = QStringLiteral("a.jpg -> 20090118_102223.jpg\nb.jpg -> \n");
    // The script is set up before DoModal because that call blocks until the dialog closes; the
    // step runs inside it. Capturing by reference works since dialog and row outlive the call.
    ModalScript script({[&](QWidget* modal) {
      // A failed ASSERT here leaves the step, not the test: the macro returns from the lambda.
      ASSERT_EQ(modal, &dialog);
      EXPECT_EQ(ListingBox(modal)->toPlainText(), dialog.listingText);
      row.close(modal);
    }});
    EXPECT_EQ(dialog.DoModal(), row.result);
    // Shows that the step did run; otherwise its checks could be skipped without a failure.
    EXPECT_EQ(script.stepsLeft(), 0u);
  }
}

// A double press, or a key typed while the batch was still busy, must not choose "実行する！"
// before anybody has seen the listing.
TEST(ConfirmationDialogTest, KeysFromBeforeItOpensOrRightAfterDoNotAnswer) {
  // beforeItShows runs ahead of DoModal, for keys that are already waiting when the dialog
  // appears; rightAfter runs in the script's step, with the dialog open.
  struct Row {
    const char* name;
    std::function<void()> beforeItShows;
    std::function<void(QWidget*)> rightAfter;
  };
  const auto press = [](Qt::Key key) {
    // key is captured by value because the returned function runs long after press has returned.
    return [key](QWidget* d) { QTest::keyClick(d->focusWidget(), key); };
  };
  const auto nothing = [](QWidget*) {};
  const Row rows[] = {
      {"Enter typed before it shows", [] { test_support::QueueKeyClick(Qt::Key_Return); }, nothing},
      {"Space typed before it shows", [] { test_support::QueueKeyClick(Qt::Key_Space); }, nothing},
      {"Enter as it appears", [] {}, press(Qt::Key_Return)},
      {"keypad Enter as it appears", [] {}, press(Qt::Key_Enter)},
      {"Space as it appears", [] {}, press(Qt::Key_Space)},
      {"Enter held down from before: its repeats once the moment is over", [] {},
       [](QWidget* d) {
         test_support::WaitOutTypeAheadQuietTime();
         // The last argument marks the press as an auto-repeat. As the quiet time is already over
         // here, refusing this key has to rest on that mark and not on the clock.
         QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
         QApplication::sendEvent(d->focusWidget(), &repeat);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CRenameConfDlg dialog;
    dialog.listingText = QStringLiteral("a.jpg -> 20090118_102223.jpg\n");
    // Starts as false so that a step that did not run fails the check after DoModal.
    bool stayedOpen = false;
    ModalScript script({[&](QWidget* modal) {
      row.rightAfter(modal);
      // Delivers keys still in the queue, and whatever they set off, before the dialog is asked
      // whether it is still visible.
      QCoreApplication::processEvents();
      stayedOpen = modal->isVisible();
      // The refused key was aimed at 実行する！. With the focus elsewhere the row would pass without
      // testing anything.
      EXPECT_EQ(modal->focusWidget(), FindButton(modal, QStringLiteral("実行する！")));
      // Declining gives 2, so a key that had got through as 実行する！ would show up as a 1 from
      // DoModal.
      FindButton(modal, QStringLiteral("やめとく"))->click();
    }});
    row.beforeItShows();
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(script.stepsLeft(), 0u);
  }
}

// The quiet time holds back keys, not the mouse, so this click comes with no wait and still has to
// answer 1.
TEST(ConfirmationDialogTest, AMouseClickAnswersAtOnce) {
  CRenameConfDlg dialog;
  ModalScript script({[](QWidget* modal) {
    QTest::mouseClick(FindButton(modal, QStringLiteral("実行する！")), Qt::LeftButton);
  }});
  EXPECT_EQ(dialog.DoModal(), 1) << "a click on a button one can see is meant";
}

// listingText is left as constructed. An empty listing neither keeps the dialog from opening nor
// disables 実行する！.
TEST(ConfirmationDialogTest, EmptyListingStillOpensAndRuns) {
  CRenameConfDlg dialog;
  ModalScript script({[](QWidget* modal) {
    EXPECT_TRUE(ListingBox(modal)->toPlainText().isEmpty());
    FindButton(modal, QStringLiteral("実行する！"))->click();
  }});
  EXPECT_EQ(dialog.DoModal(), 1);
}

// name is a pattern whose %1 becomes the line's index, padded with zeros to at least three digits:
// 7 gives IMG_007.jpg, 1234 gives IMG_1234.jpg. Each line ends in a line feed, so a text box shows
// one more, empty, line after the last.
QString Listing(int lines, const QString& name) {
  QString listing;
  for (int i = 0; i < lines; ++i) {
    listing += name.arg(i, 3, 10, QLatin1Char('0')) + QStringLiteral(" -> 20090118_102223.jpg\n");
  }
  return listing;
}

// A long listing takes the box a while: the dialog opens with its first lines and takes the rest
// while it answers. The box ends with the whole listing, shown from the first line, and with no
// undo of the slices; what the user typed meanwhile stays, and 実行する！ reads back the whole.
TEST(ConfirmationDialogTest, ALongListingComesWholeWhileTheDialogAnswers) {
  // The length matters: both parts below expect the box to be still filling when their step
  // starts, and a short listing could be complete by then.
  const QString listing = Listing(50000, QStringLiteral("IMG_%1.jpg"));
  {
    SCOPED_TRACE("left alone until it is whole");
    CRenameConfDlg dialog;
    dialog.listingText = listing;
    ModalScript script({[&](QWidget* modal) {
      QPlainTextEdit* box = ListingBox(modal);
      EXPECT_FALSE(dialog.ListingFilled());
      // What is there so far has to be an exact beginning of the listing, with nothing missing or
      // out of order.
      EXPECT_TRUE(listing.startsWith(box->toPlainText()));
      EXPECT_GE(box->document()->blockCount(), 1000) << "more lines than a screen holds";
      // qWaitFor keeps the event loop running, which lets the rest arrive, and returns as soon as
      // the condition holds; 20000 ms is the upper limit.
      ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ListingFilled(); }, 20000));
      // Compared with == inside EXPECT_TRUE so that a failure prints a size and not two texts of
      // 50000 lines.
      EXPECT_TRUE(box->toPlainText() == listing) << box->toPlainText().size() << " characters";
      EXPECT_FALSE(box->document()->isUndoAvailable());
      // Text added at the end must move neither the user's cursor nor the view.
      EXPECT_EQ(box->textCursor().position(), 0);
      EXPECT_EQ(box->verticalScrollBar()->value(), 0);
      FindButton(modal, QStringLiteral("やめとく"))->click();
    }});
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(script.stepsLeft(), 0u);
  }
  {
    SCOPED_TRACE("typed into while it comes, then 実行する！ at once");
    CRenameConfDlg dialog;
    dialog.listingText = listing;
    ModalScript script({[&](QWidget* modal) {
      QPlainTextEdit* box = ListingBox(modal);
      box->setFocus();
      // The cursor stands at the start, so these characters go before the first line. The slices
      // still to come have to be added at the end and not at the cursor.
      QTest::keyClicks(box, QStringLiteral("ok "));
      EXPECT_FALSE(dialog.ListingFilled());
      QTest::mouseClick(FindButton(modal, QStringLiteral("実行する！")), Qt::LeftButton);
    }});
    EXPECT_EQ(dialog.DoModal(), 1);
    // The click came while part of the listing was not yet in the box. The text read back still
    // has to hold that part, behind the typed "ok ".
    EXPECT_TRUE(dialog.listingText == QStringLiteral("ok ") + listing)
        << dialog.listingText.size() << " characters read back";
  }
}

// Shown with show() and not DoModal, as layout alone is checked and nothing has to answer the
// dialog.
TEST(ConfirmationDialogTest, LongListingScrollsWithoutWrapping) {
  CRenameConfDlg dialog;
  dialog.listingText =
      Listing(200, QStringLiteral("IMG_%1_with_a_rather_long_name_that_is_wider_than_the_box.jpg"));
  dialog.show();
  QCoreApplication::processEvents();
  QPlainTextEdit* box = ListingBox(&dialog);
  EXPECT_EQ(box->document()->blockCount(), 201);
  // lineCount counts lines as laid out and blockCount those of the text. Both are 201 for 200 line
  // ends, so a wrapped line would make this number larger.
  EXPECT_EQ(box->document()->lineCount(), 201) << "no line is wrapped";
  EXPECT_TRUE(box->verticalScrollBar()->isVisible());
  EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(box->verticalScrollBar()->value(), 0) << "shown from the first line";
  EXPECT_FALSE(box->isReadOnly());
}

// The box scrolls sideways by itself; a horizontal scroll bar shows that it does, and only then.
TEST(ConfirmationDialogTest, HorizontalScrollBarOnlyWhenALineIsWiderThanTheBox) {
  struct Row {
    const char* name;
    QString namePattern;
    int widen;  // pixels added to the dialog's width
    bool scrollBar;
  };
  // The %1 survives the joining and is filled in later by Listing; the 120 wide letters make the
  // line longer than the box.
  const QString wide = QStringLiteral("IMG_%1_") + QString(120, u'w') + QStringLiteral(".jpg");
  // The last two rows share one name and differ in width alone, so the bar has to follow the room
  // there is and not the length of the text.
  const Row rows[] = {
      {"short names", QStringLiteral("IMG_%1.jpg"), 0, false},
      {"a name wider than the box", wide, 0, true},
      {"the same name in a box made wide enough", wide, 2000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CRenameConfDlg dialog;
    dialog.listingText = Listing(5, row.namePattern);
    dialog.show();
    dialog.resize(dialog.width() + row.widen, dialog.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(ListingBox(&dialog)->horizontalScrollBar()->isVisible(), row.scrollBar);
  }
}

TEST(ConfirmationDialogTest, OpensAtTheTemplateSizeAndTheListingGrowsWithIt) {
  CRenameConfDlg dialog;
  dialog.listingText = Listing(100, QStringLiteral("IMG_%1.jpg"));
  dialog.show();
  QCoreApplication::processEvents();
  // The template's 282 by 161 are dialog units, whose size in pixels depends on the font.
  // Converting them with the dialog's own font keeps the test independent of the fonts installed.
  const QSize templateSize = DialogUnitsToPixels(BaseUnitsOf(dialog.font()), 0, 0, 282, 161).size();
  EXPECT_EQ(dialog.size(), templateSize);
  EXPECT_EQ(dialog.minimumSize(), templateSize) << "never smaller than the template";
  EXPECT_GT(dialog.maximumWidth(), templateSize.width()) << "the user may make it larger";
  EXPECT_GT(dialog.maximumHeight(), templateSize.height());

  QPlainTextEdit* box = ListingBox(&dialog);
  QAbstractButton* run = FindButton(&dialog, QStringLiteral("実行する！"));
  QAbstractButton* decline = FindButton(&dialog, QStringLiteral("やめとく"));
  const QRect boxBefore = box->geometry();
  // Measured from the right edge, because that is the distance that has to stay the same: 300
  // pixels more width must move each button 300 to the right.
  const int runFromRight = dialog.width() - run->geometry().left();
  const int declineFromRight = dialog.width() - decline->geometry().left();
  const int linesBefore = box->viewport()->height();
  const int runTop = run->geometry().top();

  dialog.resize(templateSize + QSize(300, 200));
  QCoreApplication::processEvents();
  // The top left corner stays and the right and bottom edges move by 300 and 200, so the box takes
  // up all of the growth.
  EXPECT_EQ(box->geometry(), boxBefore.adjusted(0, 0, 300, 200));
  EXPECT_EQ(dialog.width() - run->geometry().left(), runFromRight);
  EXPECT_EQ(dialog.width() - decline->geometry().left(), declineFromRight);
  EXPECT_EQ(run->geometry().top(), runTop);
  EXPECT_GT(box->viewport()->height(), linesBefore) << "more of the listing in view";
}

}  // namespace
}  // namespace tokivo::ui
