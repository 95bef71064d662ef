// Drops on the main dialog run real rename batches on temp folders, with every question, the
// confirmation dialog and the reports answered the way a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/modal_script.h"
#include "ui/batch_progress_dialog.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/rename_conf_dialog.h"
#include "ui/template_texts.h"

namespace tokivo::ui {
namespace {

using test_support::AnswerBox;
using test_support::BoxSeen;
using test_support::FindButton;
using test_support::ModalScript;
using test_support::TempFolder;

const QString kQuestion = QStringLiteral("本当に実行するのけ？");
// The label by which the scripts find the button that starts the renames.
const QString kRun = QStringLiteral("実行する！");

// Gives each test a main dialog, a folder with two photos and a text file, and a separate work
// folder. A test first sets up a ModalScript with the answers and then calls Drop or DropUriList.
// Both end in DropData, which returns once the batch is over, so the checks can follow directly.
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
    // The text is a date like the one in the photos, but the file is no JPEG, so it has to keep
    // its name through every batch.
    test_support::WriteFile(photos_ + "/notes.txt", "2009:01:18 10:22:23");
    work_ = temp_.Join("work");
    test_support::MakeFolders(work_);
    // The tests look for renamelog.txt in this folder, apart from the photos, so the log does not
    // turn up in the listings of renamed files.
    dialog_.UseWorkFolder(work_);
    dialog_.show();
  }
  void TearDown() override {
    // Override cursors are stacked in Qt, so a null pointer shows that each one set was also
    // restored. The check runs after each test of the fixture.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "every busy cursor was ended";
  }

  // Drops the paths on the dialog the way the desktop does and runs the batch to its end.
  void Drop(const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) {
      // decodeName turns file name bytes into text as Qt does for local files. Names that are not
      // valid text are dropped through DropUriList instead, which passes the bytes on as they are.
      urls.push_back(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
    }
    data.setUrls(urls);
    DropData(data);
  }

  // Drops a URI list of these very bytes, as a file manager writes it. `beforeBatch` runs once
  // the drop is taken, before its batch starts.
  void DropUriList(const QByteArray& uriList, const std::function<void()>& beforeBatch = {}) {
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    DropData(data, beforeBatch);
  }

  // The script for the dialogs must exist before this is called, because the questions open while
  // the pending events run. An ASSERT that fails here leaves only this function, not the test that
  // called it.
  void DropData(const QMimeData& data, const std::function<void()>& beforeBatch = {}) {
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog_, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog_, &drop);
    ASSERT_TRUE(drop.isAccepted());
    if (beforeBatch) {
      beforeBatch();
    }
    // The drop handler takes the paths, and the batch itself starts from the event loop. This call
    // therefore covers the whole batch with its modal dialogs; without it nothing would have been
    // renamed yet.
    test_support::RunPendingEvents();
    EXPECT_FALSE(dialog_.IsBusyWithDrop());
  }

  // The file URL of a path of bytes: every byte but the plain ones as %XX.
  static QByteArray FileUrl(const std::string& path) {
    // The slash is left out of the encoding so that the path keeps its parts. A name of the bytes
    // FF FE followed by .jpg becomes %FF%FE.jpg.
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
  }

  std::vector<std::string> UnchangedNames() const { return {"a.jpg", "b.jpg", "notes.txt"}; }

  // Declared before the dialog and so destroyed after it: the folders are still there while the
  // dialog is taken down.
  TempFolder temp_;
  std::string photos_;
  std::string work_;
  CTokivoDlg dialog_;
};

TEST_F(BatchTest, DroppedFolderIsRenamedAfterBothQuestions) {
  dialog_.batch().logFlag = 2;  // the indeterminate box keeps the log too
  // Carries the flag into the dialog's controls. The batch works from the controls, as the check
  // at the end of this test shows, so setting the member alone would not be enough.
  dialog_.UpdateData(false);
  // Chooses alphabetic suffixes, which is why the second photo ends in _a here and not in a number
  // as in the undo test.
  QTest::mouseClick(dialog_.findChild<QAbstractButton*>(QStringLiteral("1000")), Qt::LeftButton);

  BoxSeen question;
  BoxSeen summary;
  bool secondDropRefused = false;
  QString listingShown;
  // One step stands for one modal dialog, in the order in which they open: the question, the
  // confirmation, the summary. A step has to close its dialog or the batch cannot go on.
  // Afterwards stepsLeft tells of dialogs that never came and unexpected of those that had no
  // step.
  ModalScript script({
      [&](QWidget* modal) {
        // While the batch asks, another drop is refused.
        QMimeData more;
        more.setUrls({QUrl::fromLocalFile(QString::fromStdString(photos_))});
        QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &more, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&dialog_, &enter);
        secondDropRefused = !enter.isAccepted();
        // AnswerBox gives back a step, which is called at once on this box: it notes what the box
        // shows and then presses OK.
        AnswerBox(QMessageBox::Ok, &question)(modal);
      },
      [&](QWidget* modal) {
        auto* confirm = qobject_cast<CRenameConfDlg*>(modal);
        ASSERT_NE(confirm, nullptr) << modal->metaObject()->className();
        EXPECT_EQ(confirm->parentWidget(), &dialog_) << "modal to the main dialog";
        EXPECT_EQ(confirm->focusWidget(), FindButton(confirm, kRun));
        auto* edit = confirm->findChild<QPlainTextEdit*>(QStringLiteral("1005"));
        ASSERT_NE(edit, nullptr);
        // Read before anything is typed, so that it holds the listing as the batch made it.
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
  // Each entry ends with a newline, so two photos split into two lines and an empty third piece.
  ASSERT_EQ(lines.size(), 3) << listingShown.toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(".jpg -> 20090118_102223.jpg")))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(".jpg -> 20090118_102223_a.jpg")))
      << lines[1].toStdString();
  // The first five characters are the old names, a.jpg and b.jpg in either order. That they differ
  // shows that no photo is listed twice.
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
  // One log line for each renamed file; notes.txt adds none.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_EQ(dialog_.batch().logFlag, 2) << "read back from the indeterminate box";
}

// The menu's undo item, enabled once there is a batch to take back.
QAction* UndoItem(CTokivoDlg& dialog, QMenu& menu) {
  // Filling the menu sets the item's state at that moment, so a test asks with a new menu after
  // each batch. The item is recognized by the command number in its data, not by its text, and the
  // result is null when no action carries it.
  dialog.FillContextMenu(menu);
  for (QAction* action : menu.actions()) {
    if (action->data().toInt() == kUndoCommand) return action;
  }
  return nullptr;
}

TEST_F(BatchTest, UndoItemShowsTheReverseListingThenTakesTheBatchBack) {
  {
    QMenu menu;
    ASSERT_NE(UndoItem(dialog_, menu), nullptr);
    EXPECT_FALSE(UndoItem(dialog_, menu)->isEnabled());
  }
  {
    // The inner block ends this script before the one for the undo is made, so that two scripts
    // never answer the same dialog.
    ModalScript drop({AnswerBox(QMessageBox::Ok),
                      [](QWidget* modal) { FindButton(modal, kRun)->click(); },
                      AnswerBox(QMessageBox::Ok)});
    Drop({photos_});
  }
  // The rest of the test needs a batch that really renamed something; otherwise there would be
  // nothing to take back.
  ASSERT_EQ(test_support::ListNames(photos_).front().substr(0, 8), "20090118");
  QMenu menu;
  QAction* item = UndoItem(dialog_, menu);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());

  BoxSeen question;
  BoxSeen summary;
  QString listingShown;
  ModalScript undo({
      AnswerBox(QMessageBox::Ok, &question),
      [&](QWidget* modal) {
        auto* confirm = qobject_cast<CRenameConfDlg*>(modal);
        ASSERT_NE(confirm, nullptr) << modal->metaObject()->className();
        listingShown = confirm->findChild<QPlainTextEdit*>(QStringLiteral("1005"))->toPlainText();
        FindButton(confirm, kRun)->click();
      },
      AnswerBox(QMessageBox::Ok, &summary),
  });
  // Hands the item's command number to the handler without popping up the menu. The undo runs to
  // its end inside this call, dialogs included, which is why no pending events are run before the
  // checks.
  dialog_.OnSysCommand(item->data().toInt());
  EXPECT_EQ(undo.stepsLeft(), 0u);
  EXPECT_TRUE(undo.unexpected().isEmpty()) << undo.unexpected().join(u',').toStdString();
  EXPECT_EQ(question.text, kQuestion);
  const QStringList lines = listingShown.split(u'\n');
  ASSERT_EQ(lines.size(), 3) << listingShown.toStdString();
  // The undo goes backwards: the file renamed last, with suffix 002, is listed before 001.
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("20090118_102223_002.jpg -> ")))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("20090118_102223_001.jpg -> ")))
      << lines[1].toStdString();
  EXPECT_EQ(summary.text, QStringLiteral("2 コのファイルをリネームしたのだ。"));
  EXPECT_EQ(test_support::ListNames(photos_), UnchangedNames());
  QMenu after;
  // The one batch has been taken back, so the item is disabled again as it was before the drop.
  EXPECT_FALSE(UndoItem(dialog_, after)->isEnabled());
}

TEST_F(BatchTest, DecliningEitherQuestionRenamesNothing) {
  struct Row {
    const char* name;
    // A function and not a ready list, so that the steps are made fresh when the row's turn comes.
    std::function<std::deque<ModalScript::Step>()> steps;
  };
  // Wraps one way of closing the confirmation into a step that first makes sure the modal window
  // is that dialog. `how` is captured by value because the step runs after this lambda has
  // returned.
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
  // The log is switched on so that its absence below means that nothing was renamed, not that
  // logging was off.
  dialog_.batch().logFlag = 1;
  dialog_.UpdateData(false);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ModalScript script(row.steps());
    // All four rows drop the same folder. That works because no row may rename anything, so each
    // starts from the same files.
    Drop({photos_});
    EXPECT_EQ(script.stepsLeft(), 0u);
    EXPECT_TRUE(script.unexpected().isEmpty())
        << "no report after declining: " << script.unexpected().join(u',').toStdString();
    EXPECT_EQ(test_support::ListNames(photos_), UnchangedNames());
    EXPECT_FALSE(test_support::FileExists(work_ + "/renamelog.txt"));
    // The declined batch must not leave its list behind in the dialog.
    EXPECT_FALSE(dialog_.batch().list.has_value());
  }
}

TEST_F(BatchTest, RefusedPathGivesTheErrorNoteAfterTheSummary) {
  // A path of more than 1023 bytes cannot be taken into the list.
  std::string deep = temp_.path();
  // Each round adds 201 bytes, so the loop ends between 1100 and 1300, well over the limit, while
  // a single folder name stays at 200 bytes, short enough for common file systems.
  while (deep.size() < 1100) {
    deep += "/" + std::string(200, 'd');
  }
  deep += "/x.jpg";
  test_support::WriteFile(deep, test_support::JpegWithDates({"2010:02:03 04:05:06"}));

  BoxSeen summary;
  BoxSeen error;
  // A starting text that the dialog would not show, so that an empty listing can be told from a
  // step that never ran.
  QString listingShown = QStringLiteral("not shown");
  ModalScript script({
      AnswerBox(QMessageBox::Ok),
      [&](QWidget* modal) {
        auto* confirm = qobject_cast<CRenameConfDlg*>(modal);
        ASSERT_NE(confirm, nullptr) << modal->metaObject()->className();
        listingShown = confirm->findChild<QPlainTextEdit*>(QStringLiteral("1005"))->toPlainText();
        // The confirmation ignores keys for a short time after it opens, so an Enter sent at once
        // would be lost and the dialog would stay open.
        test_support::WaitOutTypeAheadQuietTime();
        QTest::keyClick(confirm, Qt::Key_Return);  // "実行する！" holds the focus
      },
      AnswerBox(QMessageBox::Ok, &summary),
      AnswerBox(QMessageBox::Ok, &error),
  });
  Drop({deep});

  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_TRUE(listingShown.isEmpty()) << "nothing was collected";
  // The refused path is not part of this count; it is told by the second box, which comes after
  // the summary.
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
  // A doubled slash would show that the folder was joined to the file names with its trailing
  // slash still on it.
  EXPECT_EQ(log.find("//"), std::string::npos) << log;
}

TEST_F(BatchTest, LongBatchShowsAModalProgressDialogUnderTheBusyCursor) {
  dialog_.batchHost().SetProgressDelay(0);  // every batch counts as long
  // Looks for a window that is visible, since a closed progress window may still exist as a hidden
  // widget.
  const auto noProgressDialog = [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->inherits("tokivo::ui::BatchProgressDialog") && window->isVisible()) {
        return false;
      }
    }
    return true;
  };
  // Starts at -1 so that a step that never ran cannot pass for a count of windows.
  int shownBeforeConfirmation = -1;
  bool arrowOverConfirmation = false;
  bool clearBeforeConfirmation = false;
  ModalScript script({
      AnswerBox(QMessageBox::Ok),
      [&](QWidget* modal) {
        shownBeforeConfirmation = dialog_.batchHost().progressWindowsShown();
        clearBeforeConfirmation = noProgressDialog();
        // overrideCursor gives the top of the stack, so an arrow here lies over the busy cursor
        // and gives way to it again once the answer is in.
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
  EXPECT_EQ(dialog_.batchHost().progressWindowsShown(), 2) << "shown again while renaming";
  EXPECT_TRUE(noProgressDialog());
  EXPECT_EQ(test_support::ListNames(photos_).size(), 3u);
}

// Enter typed before the question shows, Enter as it shows, and the second press of a double
// press arriving while the batch collects: none of them answers anything.
TEST_F(BatchTest, TypeAheadAnswersNeitherTheQuestionNorTheConfirmation) {
  bool questionStayed = false;
  bool confirmationStayed = false;
  ModalScript script({
      [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << "the question was answered unseen: "
                                << modal->metaObject()->className();
        EXPECT_EQ(box->text(), kQuestion);
        // Sent as soon as the box shows, within the time in which it ignores keys.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Lets a close that the key may have caused take effect before the visibility is read.
        QCoreApplication::processEvents();
        questionStayed = box->isVisible();
        box->button(QMessageBox::Ok)->click();
        // Queued after the click has answered the question, so this Enter arrives while the batch
        // is collecting or as the confirmation opens.
        test_support::QueueKeyClick(Qt::Key_Return);
      },
      [&](QWidget* modal) {
        auto* confirm = qobject_cast<CRenameConfDlg*>(modal);
        ASSERT_NE(confirm, nullptr) << modal->metaObject()->className();
        // Delivers the queued Enter if it is still waiting; the next line then presses Enter once
        // more by hand.
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        confirmationStayed = confirm->isVisible();
        // Declines on purpose: had any photo been renamed, only a stray Enter could have done it.
        FindButton(confirm, QStringLiteral("やめとく"))->click();
      },
  });
  // The hook puts an Enter into the queue after the drop is accepted and before the batch starts,
  // so the key is already waiting when the question opens.
  DropUriList(FileUrl(photos_), [] { test_support::QueueKeyClick(Qt::Key_Return); });
  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  EXPECT_TRUE(questionStayed);
  EXPECT_TRUE(confirmationStayed);
  EXPECT_EQ(test_support::ListNames(photos_), UnchangedNames()) << "nothing renamed unseen";
}

// The summary and the main dialog keep a double press from closing both: Enter at once does not
// close the summary, and an Enter just after the summary closed does not close the program; a
// deliberate one later does.
TEST_F(BatchTest, EnterTwiceAtTheSummaryDoesNotCloseTheProgram) {
  bool summaryStayed = false;
  ModalScript script({
      AnswerBox(QMessageBox::Ok),
      [&](QWidget* modal) { FindButton(modal, kRun)->click(); },
      [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        QTest::keyClick(box->button(QMessageBox::Ok), Qt::Key_Return);
        QCoreApplication::processEvents();
        summaryStayed = box->isVisible();
        // The same key is sent on both sides of this wait. The first must leave the summary open
        // and the second has to close it, or the script would never get past this step.
        test_support::WaitOutTypeAheadQuietTime();
        QTest::keyClick(box->button(QMessageBox::Ok), Qt::Key_Return);
      },
  });
  Drop({photos_});
  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_TRUE(summaryStayed) << "Enter at once closed the summary";

  // Comes right after the summary has closed, when the main dialog must still ignore Enter. Past
  // the wait the same key accepts the dialog.
  QTest::keyClick(&dialog_, Qt::Key_Return);
  EXPECT_TRUE(dialog_.isVisible()) << "the second Enter closed the program";
  test_support::WaitOutTypeAheadQuietTime();
  QTest::keyClick(&dialog_, Qt::Key_Return);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
}

// An exception out of a batch (memory exhausted while the heads are read) is told as the error
// note, with every busy cursor ended, and the next drop runs as usual.
TEST_F(BatchTest, AnExceptionInABatchIsToldAndTheNextDropRuns) {
  test_support::FaultFileSystem files;
  // Atomic because the hook may run on another thread than the one that clears the flag.
  std::atomic<bool> throwing = true;
  files.beforeCall = [&](test_support::FaultFileSystem::Call call, const std::string&) {
    // Reads of the file heads throw and other calls pass, so the batch gets under way and collects
    // its files before it fails.
    if (call == test_support::FaultFileSystem::Call::kReadFileHead && throwing) {
      throw std::bad_alloc();
    }
  };
  // Declared after the file system and the flag, and so destroyed before both of them.
  const test_support::ReadersLeftBehindAwaited readersEnded;
  dialog_.UseFileSystem(files);
  BoxSeen error;
  {
    // There is no step for the confirmation: the exception ends the batch after the question, and
    // the next box has to be the error note.
    ModalScript script({AnswerBox(QMessageBox::Ok), AnswerBox(QMessageBox::Ok, &error)});
    Drop({photos_});
    EXPECT_EQ(script.stepsLeft(), 0u);
  }
  EXPECT_EQ(error.text, QString::fromUtf8(kErrorNoteText));
  EXPECT_EQ(error.icon, QMessageBox::Critical);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // The dialog keeps the same file system; with the fault switched off the second drop shows
  // whether the first one left anything stuck.
  throwing = false;
  QString listing;
  ModalScript script({
      AnswerBox(QMessageBox::Ok),
      [&](QWidget* modal) {
        listing = modal->findChild<QPlainTextEdit*>(QStringLiteral("1005"))->toPlainText();
        FindButton(modal, QStringLiteral("やめとく"))->click();
      },
  });
  Drop({photos_});
  EXPECT_EQ(script.stepsLeft(), 0u);
  // The pattern stops before any suffix, so it counts both photos, whichever of them has the bare
  // name.
  EXPECT_EQ(listing.count(QStringLiteral(" -> 20090118_102223")), 2) << listing.toStdString();
  EXPECT_EQ(test_support::ListNames(photos_), UnchangedNames());
}

// Names that are not UTF-8 reach the batch as the very bytes of the file system, from a drop as a
// file manager writes it: every byte of the name as %XX.
TEST_F(BatchTest, DroppedNamesThatAreNotUtf8AreTakenAsTheirBytes) {
  const std::string shiftJisFolder = temp_.Join("\x97\xB7\x8Ds");  // 旅行 in Shift_JIS
  // The bytes FF and FE never occur in UTF-8, so any detour through decoded text would lose this
  // name.
  const std::string invalidUtf8File = temp_.Join("other/\xFF\xFE.jpg");
  test_support::WriteFile(shiftJisFolder + "/c.jpg",
                          test_support::JpegWithDates({"2011:05:06 07:08:09"}));
  test_support::WriteFile(invalidUtf8File, test_support::JpegWithDates({"2012:03:04 05:06:07"}));
  QString listingShown;
  BoxSeen summary;
  ModalScript script({
      AnswerBox(QMessageBox::Ok),
      [&](QWidget* modal) {
        listingShown = modal->findChild<QPlainTextEdit*>(QStringLiteral("1005"))->toPlainText();
        FindButton(modal, kRun)->click();
      },
      AnswerBox(QMessageBox::Ok, &summary),
  });
  // A URI list ends its lines with CR LF. One entry is a folder and the other a single file, so
  // both ways into the batch meet such bytes.
  DropUriList(FileUrl(shiftJisFolder) + "\r\n" + FileUrl(invalidUtf8File) + "\r\n");
  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_EQ(listingShown.count(u'\n'), 2) << listingShown.toStdString();
  EXPECT_EQ(summary.text, QStringLiteral("2 コのファイルをリネームしたのだ。"));
  // The folder is listed by its original bytes, so finding the new name there shows that the
  // rename went to that very folder.
  EXPECT_EQ(test_support::ListNames(shiftJisFolder),
            std::vector<std::string>{"20110506_070809.jpg"});
  EXPECT_EQ(test_support::ListNames(temp_.Join("other")),
            std::vector<std::string>{"20120304_050607.jpg"});
}

// Of a drop that mixes items, the local files and folders are taken; another machine's file
// ("file://otherhost/…") and a web address are not.
TEST_F(BatchTest, TheLocalItemsOfAMixedDropAreTaken) {
  QString listingShown;
  ModalScript script({
      AnswerBox(QMessageBox::Ok),
      [&](QWidget* modal) {
        listingShown = modal->findChild<QPlainTextEdit*>(QStringLiteral("1005"))->toPlainText();
        FindButton(modal, QStringLiteral("やめとく"))->click();
      },
  });
  // The address on the other host names a folder that does exist here. If the host were ignored,
  // b.jpg would turn up in the listing too. "localhost" counts as this machine.
  DropUriList(
      "https://example.org/x.jpg\r\n"
      "file://otherhost" +
      QByteArray::fromStdString(photos_) +
      "\r\n"
      "file://localhost" +
      QByteArray::fromStdString(photos_) + "/a.jpg\r\n");
  EXPECT_EQ(script.stepsLeft(), 0u);
  // a.jpg gets the bare name because it is alone in this batch; b.jpg has the same second but was
  // not dropped.
  EXPECT_EQ(listingShown, QStringLiteral("a.jpg -> 20090118_102223.jpg\n"));
}

// Null while no progress window shows. The class name is checked before the cast, and the timers
// below poll this function to find the moment to press.
BatchProgressDialog* VisibleProgressWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->inherits("tokivo::ui::BatchProgressDialog") && window->isVisible()) {
      return static_cast<BatchProgressDialog*>(window);
    }
  }
  return nullptr;
}

// The progress window keeps its place and size from the start, its whole text shows, and the bar
// has room under it, where the Cancel button stands.
TEST_F(BatchTest, ProgressWindowKeepsItsSizeAsItsTextGrows) {
  BatchConversation& host = dialog_.batchHost();
  host.SetProgressDelay(0);
  // Drives the host directly, without a drop or a batch. BeginBusy needs its EndBusy below, or the
  // cursor check after the test would fail.
  host.BeginBusy();
  struct Call {
    BatchStage stage;
    int64_t done;
    int64_t total;
  };
  // The numbers run from one digit to seven and back to one, so a window that fits itself to its
  // text would change its size on the way. A total of 0 occurs while collecting, where it is not
  // yet known.
  const Call calls[] = {
      {BatchStage::kCollect, 1, 0},
      {BatchStage::kCollect, 40000, 0},
      {BatchStage::kScan, 1, 40000},
      {BatchStage::kScan, 39999, 40000},
      {BatchStage::kRename, 1234567, 9876543},
      {BatchStage::kCollect, 7, 0},
  };
  std::optional<QRect> first;
  for (const Call& call : calls) {
    SCOPED_TRACE(StageText(call.stage, call.done, call.total).toStdString());
    host.Progress(call.stage, call.done, call.total);
    BatchProgressDialog* progress = VisibleProgressWindow();
    ASSERT_NE(progress, nullptr);
    if (!first) {
      // The first window shown sets the measure for all later calls.
      first = progress->geometry();
    }
    EXPECT_EQ(progress->geometry(), *first) << "neither wider nor moved";
    auto* text = progress->findChild<QLabel*>();
    auto* bar = progress->findChild<QProgressBar*>();
    QAbstractButton* cancel = FindButton(progress, QStringLiteral("キャンセル"));
    ASSERT_TRUE(text != nullptr && bar != nullptr && cancel != nullptr);
    EXPECT_EQ(text->text(), StageText(call.stage, call.done, call.total));
    // Measures the text in the label's own font, so a line that would be cut off fails here.
    EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->contentsRect().width());
    EXPECT_GT(cancel->geometry().top(), bar->geometry().bottom()) << "a margin under the bar";
    EXPECT_LE(cancel->geometry().bottom(), progress->rect().bottom());
    EXPECT_TRUE(progress->windowFlags() & Qt::WindowCloseButtonHint);
    QTest::qWait(60);  // the window is drawn again at most every 50 ms
  }
  host.EndBusy();
  EXPECT_EQ(VisibleProgressWindow(), nullptr);
}

// Cancel, the close box, Escape and Alt+F4 stop a batch after the file at hand: what was renamed
// has its log line, the rest counts as not renamed, and the summary says so.
TEST_F(BatchTest, CancelStopsTheRenamesAfterTheFileAtHand) {
  struct Row {
    const char* name;
    std::function<void(BatchProgressDialog*)> press;
  };
  const Row rows[] = {
      {"Cancel",
       [](BatchProgressDialog* progress) {
         QAbstractButton* cancel = FindButton(progress, QStringLiteral("キャンセル"));
         ASSERT_NE(cancel, nullptr) << "no Cancel button";
         QTest::mouseClick(cancel, Qt::LeftButton);
       }},
      {"close box", [](BatchProgressDialog* progress) { progress->close(); }},
      {"Escape", [](BatchProgressDialog* progress) { QTest::keyClick(progress, Qt::Key_Escape); }},
      {"Alt+F4",
       [](BatchProgressDialog* progress) {
         QTest::keyClick(progress, Qt::Key_F4, Qt::AltModifier);
       }},
  };
  dialog_.batchHost().SetProgressDelay(0);
  dialog_.batch().logFlag = 1;
  dialog_.UpdateData(false);
  int rowNumber = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new folder for each row, since the row before has left its own half renamed.
    const std::string folder = temp_.Join("cancel" + std::to_string(++rowNumber));
    // The day is written as a 0 and one digit, so this number must not go above 9. The six photos
    // get the days 01 to 06, and their new names need no suffixes.
    constexpr int kPhotos = 6;
    for (int i = 0; i < kPhotos; ++i) {
      test_support::WriteFile(
          folder + "/p" + std::to_string(i) + ".jpg",
          test_support::JpegWithDates({"2010:01:0" + std::to_string(i + 1) + " 10:00:00"}));
    }
    // Removes the log of the row before, so that the lines counted below belong to this row.
    std::remove((work_ + "/renamelog.txt").c_str());
    // Presses once the progress window shows during the renames.
    bool renaming = false;
    bool pressed = false;
    QTimer presser;
    // With an interval of 0 the timer fires each time events are processed, so it can press
    // between two files.
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&] {
      if (BatchProgressDialog* progress = VisibleProgressWindow();
          renaming && progress && !pressed) {
        // Set before the press, because pressing may process events and let the timer fire again.
        pressed = true;
        row.press(progress);
      }
    });
    presser.start();
    BoxSeen summary;
    ModalScript script({
        AnswerBox(QMessageBox::Ok),
        [&](QWidget* modal) {
          // The progress window also shows while collecting. Setting this just before the click
          // keeps the press from stopping the batch before there is anything to rename.
          renaming = true;
          FindButton(modal, kRun)->click();
        },
        AnswerBox(QMessageBox::Ok, &summary),
    });
    Drop({folder});
    EXPECT_TRUE(pressed);
    EXPECT_EQ(script.stepsLeft(), 0u);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
    int renamed = 0;
    for (const std::string& name : test_support::ListNames(folder)) {
      // New names start with the year and old ones with p, so this counts the files that were
      // renamed.
      renamed += name.rfind("2010", 0) == 0 ? 1 : 0;
    }
    EXPECT_GE(renamed, 1);
    // The batch finishes the file at hand and stops at the next one. With 2 of the 6 renamed, for
    // instance, the summary has to list 4 files and the log has to hold 2 lines.
    EXPECT_LT(renamed, kPhotos) << "stopped before the end";
    // The summary says that the batch was stopped, and offers the files not renamed with why.
    EXPECT_EQ(summary.text, QString::fromStdString(SummaryText(renamed, kPhotos - renamed, true)));
    // The comparison above uses the program's own SummaryText, so this checks independently that
    // the word for a stopped batch is there.
    EXPECT_TRUE(summary.text.contains(QStringLiteral("中止")));
    EXPECT_EQ(summary.detailsButton, QStringLiteral("詳細…"));
    EXPECT_EQ(summary.details.count(QStringLiteral(" (中止)\n")), kPhotos - renamed)
        << summary.details.toStdString();
    EXPECT_TRUE(summary.details.startsWith(QStringLiteral("リネームできなかったファイル:\n")));
    const std::string log = test_support::ReadFile(work_ + "/renamelog.txt");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), renamed) << log;
  }
}

// Cancel while the files are collected and scanned: no listing, nothing renamed, no message.
TEST_F(BatchTest, CancelBeforeTheConfirmationRenamesNothing) {
  dialog_.batchHost().SetProgressDelay(0);
  bool pressed = false;
  QTimer presser;
  presser.setInterval(0);
  QObject::connect(&presser, &QTimer::timeout, [&] {
    // Unlike the test above, nothing holds the press back, so it comes with the first progress
    // window, before the confirmation can open.
    if (BatchProgressDialog* progress = VisibleProgressWindow(); progress && !pressed) {
      pressed = true;
      QTest::keyClick(progress, Qt::Key_Escape);
    }
  });
  presser.start();
  // Only the question has a step. A confirmation or a report would be noted as unexpected and fail
  // the test.
  ModalScript script({AnswerBox(QMessageBox::Ok)});
  Drop({photos_});
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u',').toStdString();
  EXPECT_EQ(test_support::ListNames(photos_), UnchangedNames());
  EXPECT_FALSE(test_support::FileExists(work_ + "/renamelog.txt"));
  // The stopped batch leaves no list behind, just as when a question is declined.
  EXPECT_FALSE(dialog_.batch().list.has_value());
}

}  // namespace
}  // namespace tokivo::ui
