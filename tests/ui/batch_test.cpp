// Drops on the main dialog run real rename batches on temp folders, with every question, the
// confirmation dialog and the reports answered the way a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <string>
#include <vector>

#include "app/settings.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/modal_script.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/rename_conf_dialog.h"

namespace tokivo::ui {
namespace {

using test_support::AnswerBox;
using test_support::BoxSeen;
using test_support::FindButton;
using test_support::ModalScript;
using test_support::TempFolder;

const QString kQuestion = QStringLiteral("本当に実行するのけ？");
const QString kRun = QStringLiteral("実行する！");

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    photos_ = temp_.Join("photos");
    // Two photos of the same second: which one keeps the bare name depends on the folder's own
    // listing order, so checks look at the set of names.
    test_support::WriteFile(photos_ + "/b.jpg",
                            test_support::JpegWithDates({"2009:01:18 10:22:23"}));
    test_support::WriteFile(photos_ + "/a.jpg",
                            test_support::JpegWithDates({"2009:01:18 10:22:23"}));
    test_support::WriteFile(photos_ + "/notes.txt", "2009:01:18 10:22:23");
    work_ = temp_.Join("work");
    test_support::MakeFolders(work_);
    dialog_.UseWorkFolder(work_);
    dialog_.show();
  }
  void TearDown() override {
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "every busy cursor was ended";
  }

  // Drops the paths on the dialog the way the desktop does and runs the batch to its end.
  void Drop(const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) {
      urls.push_back(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
    }
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog_, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog_, &drop);
    ASSERT_TRUE(drop.isAccepted());
    test_support::RunPendingEvents();
    EXPECT_FALSE(dialog_.IsBusyWithDrop());
  }

  std::vector<std::string> UnchangedNames() const { return {"a.jpg", "b.jpg", "notes.txt"}; }

  TempFolder temp_;
  std::string photos_;
  std::string work_;
  CTokivoDlg dialog_;
};

TEST_F(BatchTest, DroppedFolderIsRenamedAfterBothQuestions) {
  dialog_.batch().logFlag = 2;  // the indeterminate box keeps the log too
  dialog_.UpdateData(false);
  QTest::mouseClick(dialog_.findChild<QAbstractButton*>(QStringLiteral("1000")), Qt::LeftButton);

  BoxSeen question;
  BoxSeen summary;
  bool secondDropRefused = false;
  QString listingShown;
  ModalScript script({
      [&](QWidget* modal) {
        // While the batch asks, another drop is refused.
        QMimeData more;
        more.setUrls({QUrl::fromLocalFile(QString::fromStdString(photos_))});
        QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &more, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&dialog_, &enter);
        secondDropRefused = !enter.isAccepted();
        AnswerBox(QMessageBox::Ok, &question)(modal);
      },
      [&](QWidget* modal) {
        auto* confirm = qobject_cast<CRenameConfDlg*>(modal);
        ASSERT_NE(confirm, nullptr) << modal->metaObject()->className();
        EXPECT_EQ(confirm->parentWidget(), &dialog_) << "modal to the main dialog";
        EXPECT_EQ(confirm->focusWidget(), FindButton(confirm, kRun));
        auto* edit = confirm->findChild<QPlainTextEdit*>(QStringLiteral("1005"));
        ASSERT_NE(edit, nullptr);
        listingShown = edit->toPlainText();
        // Whatever is typed into the box changes nothing.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QStringLiteral("a.jpg -> keep.jpg"));
        FindButton(confirm, kRun)->click();
      },
      AnswerBox(QMessageBox::Ok, &summary),
  });
  Drop({photos_});

  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  EXPECT_TRUE(secondDropRefused);

  EXPECT_EQ(question.text, kQuestion);
  EXPECT_EQ(question.icon, QMessageBox::Warning);
  EXPECT_EQ(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(question.title, ApplicationTitle());
  EXPECT_EQ(question.title, QStringLiteral("ui_tests")) << "the executable's name";
  EXPECT_EQ(question.parent, &dialog_);

  // One line per photo, ordered by planned name, alphabetic suffixes as the radio button says.
  const QStringList lines = listingShown.split(u'\n');
  ASSERT_EQ(lines.size(), 3) << listingShown.toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(".jpg -> 20090118_102223.jpg")))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(".jpg -> 20090118_102223_a.jpg")))
      << lines[1].toStdString();
  EXPECT_NE(lines[0].left(5), lines[1].left(5));
  EXPECT_TRUE(lines[2].isEmpty());

  EXPECT_EQ(summary.text, QStringLiteral("2 コのファイルをリネームしたのだ。"));
  EXPECT_EQ(summary.icon, QMessageBox::Information);
  EXPECT_EQ(summary.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(summary.title, ApplicationTitle());
  EXPECT_EQ(summary.parent, &dialog_);

  EXPECT_EQ(
      test_support::ListNames(photos_),
      (std::vector<std::string>{"20090118_102223.jpg", "20090118_102223_a.jpg", "notes.txt"}));
  const std::string log = test_support::ReadFile(work_ + "/renamelog.txt");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_EQ(dialog_.batch().logFlag, 2) << "read back from the indeterminate box";
}

TEST_F(BatchTest, DecliningEitherQuestionRenamesNothing) {
  struct Row {
    const char* name;
    std::function<std::deque<ModalScript::Step>()> steps;
  };
  const auto declineConfirmation = [](std::function<void(CRenameConfDlg*)> how) {
    return [how](QWidget* modal) {
      auto* confirm = qobject_cast<CRenameConfDlg*>(modal);
      ASSERT_NE(confirm, nullptr) << modal->metaObject()->className();
      how(confirm);
    };
  };
  const Row rows[] = {
      {"Cancel at the question",
       [] { return std::deque<ModalScript::Step>{AnswerBox(QMessageBox::Cancel)}; }},
      {"やめとく",
       [&] {
         return std::deque<ModalScript::Step>{AnswerBox(QMessageBox::Ok),
                                              declineConfirmation([](CRenameConfDlg* d) {
                                                FindButton(d, QStringLiteral("やめとく"))->click();
                                              })};
       }},
      {"Escape at the confirmation",
       [&] {
         return std::deque<ModalScript::Step>{
             AnswerBox(QMessageBox::Ok),
             declineConfirmation([](CRenameConfDlg* d) { QTest::keyClick(d, Qt::Key_Escape); })};
       }},
      {"close box of the confirmation",
       [&] {
         return std::deque<ModalScript::Step>{
             AnswerBox(QMessageBox::Ok),
             declineConfirmation([](CRenameConfDlg* d) { d->close(); })};
       }},
  };
  dialog_.batch().logFlag = 1;
  dialog_.UpdateData(false);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ModalScript script(row.steps());
    Drop({photos_});
    EXPECT_EQ(script.stepsLeft(), 0u);
    EXPECT_TRUE(script.unexpected().isEmpty())
        << "no report after declining: " << script.unexpected().join(u',').toStdString();
    EXPECT_EQ(test_support::ListNames(photos_), UnchangedNames());
    EXPECT_FALSE(test_support::FileExists(work_ + "/renamelog.txt"));
    EXPECT_FALSE(dialog_.batch().list.has_value());
  }
}

TEST_F(BatchTest, RefusedPathGivesTheErrorNoteAfterTheSummary) {
  // A path of more than 1023 bytes cannot be taken into the list.
  std::string deep = temp_.path();
  while (deep.size() < 1100) {
    deep += "/" + std::string(200, 'd');
  }
  deep += "/x.jpg";
  test_support::WriteFile(deep, test_support::JpegWithDates({"2010:02:03 04:05:06"}));

  BoxSeen summary;
  BoxSeen error;
  QString listingShown = QStringLiteral("not shown");
  ModalScript script({
      AnswerBox(QMessageBox::Ok),
      [&](QWidget* modal) {
        auto* confirm = qobject_cast<CRenameConfDlg*>(modal);
        ASSERT_NE(confirm, nullptr) << modal->metaObject()->className();
        listingShown = confirm->findChild<QPlainTextEdit*>(QStringLiteral("1005"))->toPlainText();
        QTest::keyClick(confirm, Qt::Key_Return);  // "実行する！" holds the focus
      },
      AnswerBox(QMessageBox::Ok, &summary),
      AnswerBox(QMessageBox::Ok, &error),
  });
  Drop({deep});

  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_TRUE(listingShown.isEmpty()) << "nothing was collected";
  EXPECT_EQ(summary.text, QStringLiteral("0 コのファイルをリネームしたのだ。"));
  EXPECT_EQ(summary.icon, QMessageBox::Information);
  EXPECT_EQ(error.text,
            QStringLiteral("何らかの理由でリネーム出来なかったファイルがある。\n\nかたじけない。"));
  EXPECT_EQ(error.icon, QMessageBox::Critical);
  EXPECT_EQ(error.title, ApplicationTitle());
  EXPECT_EQ(error.parent, &dialog_);
  EXPECT_TRUE(test_support::FileExists(deep));
}

TEST_F(BatchTest, FolderWithATrailingSlashIsTakenAsTheFolder) {
  dialog_.batch().logFlag = 1;
  dialog_.UpdateData(false);
  ModalScript script({
      AnswerBox(QMessageBox::Ok),
      [](QWidget* modal) { FindButton(modal, kRun)->click(); },
      AnswerBox(QMessageBox::Ok),
  });
  Drop({photos_ + "/"});
  EXPECT_EQ(script.stepsLeft(), 0u);
  const std::string log = test_support::ReadFile(work_ + "/renamelog.txt");
  EXPECT_NE(log.find(photos_ + "/a.jpg"), std::string::npos) << log;
  EXPECT_EQ(log.find("//"), std::string::npos) << log;
}

TEST_F(BatchTest, LongBatchShowsAModalProgressDialogUnderTheBusyCursor) {
  dialog_.batchHost().SetProgressDelay(0);  // every batch counts as long
  const auto noProgressDialog = [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (qobject_cast<QProgressDialog*>(window) != nullptr && window->isVisible()) {
        return false;
      }
    }
    return true;
  };
  int shownBeforeConfirmation = -1;
  bool arrowOverConfirmation = false;
  bool clearBeforeConfirmation = false;
  ModalScript script({
      AnswerBox(QMessageBox::Ok),
      [&](QWidget* modal) {
        shownBeforeConfirmation = dialog_.batchHost().progressDialogsShown();
        clearBeforeConfirmation = noProgressDialog();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        arrowOverConfirmation = cursor != nullptr && cursor->shape() == Qt::ArrowCursor;
        FindButton(modal, kRun)->click();
      },
      AnswerBox(QMessageBox::Ok),
  });
  Drop({photos_});
  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_EQ(shownBeforeConfirmation, 1) << "shown while collecting and scanning";
  EXPECT_TRUE(clearBeforeConfirmation) << "gone before the confirmation";
  EXPECT_TRUE(arrowOverConfirmation) << "the user answers with an arrow, over the busy cursor";
  EXPECT_EQ(dialog_.batchHost().progressDialogsShown(), 2) << "shown again while renaming";
  EXPECT_TRUE(noProgressDialog());
  EXPECT_EQ(test_support::ListNames(photos_).size(), 3u);
}

}  // namespace
}  // namespace tokivo::ui
