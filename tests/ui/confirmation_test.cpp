// The confirmation dialog on its own: how each way of closing it answers, and the listing box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "tests/ui/modal_script.h"
#include "ui/rename_conf_dialog.h"

namespace tokivo::ui {
namespace {

using test_support::FindButton;
using test_support::ModalScript;

QPlainTextEdit* ListingBox(QWidget* dialog) {
  return dialog->findChild<QPlainTextEdit*>(QStringLiteral("1005"));
}

TEST(ConfirmationDialogTest, AnswersByHowItWasClosed) {
  struct Row {
    const char* name;
    std::function<void(QWidget*)> close;
    int result;
  };
  const Row rows[] = {
      {"Enter right away chooses 実行する！",
       [](QWidget* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); }, 1},
      {"Space on 実行する！", [](QWidget* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Space); },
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
         QTest::keyClick(box, Qt::Key_Return);
         EXPECT_TRUE(d->isVisible());
         EXPECT_EQ(box->toPlainText().count(u'\n'), 3);
         QTest::mouseClick(FindButton(d, QStringLiteral("やめとく")), Qt::LeftButton);
       },
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CRenameConfDlg dialog;
    dialog.listingText = QStringLiteral("a.jpg -> 20090118_102223.jpg\nb.jpg -> \n");
    ModalScript script({[&](QWidget* modal) {
      ASSERT_EQ(modal, &dialog);
      EXPECT_EQ(ListingBox(modal)->toPlainText(), dialog.listingText);
      row.close(modal);
    }});
    EXPECT_EQ(dialog.DoModal(), row.result);
    EXPECT_EQ(script.stepsLeft(), 0u);
  }
}

TEST(ConfirmationDialogTest, EmptyListingStillOpensAndRuns) {
  CRenameConfDlg dialog;
  ModalScript script({[](QWidget* modal) {
    EXPECT_TRUE(ListingBox(modal)->toPlainText().isEmpty());
    FindButton(modal, QStringLiteral("実行する！"))->click();
  }});
  EXPECT_EQ(dialog.DoModal(), 1);
}

TEST(ConfirmationDialogTest, LongListingScrollsWithoutWrapping) {
  CRenameConfDlg dialog;
  QString listing;
  for (int i = 0; i < 200; ++i) {
    listing += QStringLiteral(
                   "IMG_%1_with_a_rather_long_name_that_is_wider_than_the_box.jpg -> "
                   "20090118_102223_%1.jpg\n")
                   .arg(i, 3, 10, QLatin1Char('0'));
  }
  dialog.listingText = listing;
  dialog.show();
  QPlainTextEdit* box = ListingBox(&dialog);
  EXPECT_EQ(box->document()->blockCount(), 201);
  EXPECT_EQ(box->document()->lineCount(), 201) << "no line is wrapped";
  EXPECT_TRUE(box->verticalScrollBar()->isVisible());
  EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(box->verticalScrollBar()->value(), 0) << "shown from the first line";
  EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(box->isReadOnly());
}

}  // namespace
}  // namespace tokivo::ui
