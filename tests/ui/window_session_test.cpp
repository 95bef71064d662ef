// The window as a person uses it, on a real display with a window manager (scripts run this under
// Xvfb and openbox): real keys and clicks from the X server (xdotool), a real drag from another
// program, the real dialogs and real files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/host_file_system.h"
#include "engine/rename_batch.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/modal_script.h"
#include "ui/batch_progress_dialog.h"
#include "ui/main_dialog.h"
#include "ui/rename_conf_dialog.h"
#include "app/type_ahead_rule.h"
#include "ui/type_ahead_guard.h"

namespace tokivo::ui {
namespace {

using test_support::FindButton;
using test_support::ModalScript;
using test_support::TempFolder;

QString g_dragSource;  // the drag source program, from the command line

// Runs the event loop for a while.
void Spin(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until the condition holds; false when it did not within the time.
bool SpinUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > milliseconds) {
      return false;
    }
    Spin(10);
  }
  return true;
}

// Keys, pointer moves and clicks through the X server, as a person's. The event loop keeps
// running meanwhile, so that a drag can go on between this program and another.
void Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  ASSERT_TRUE(xdotool.waitForStarted()) << "xdotool is missing";
  SpinUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 20000);
  EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// The same from a place where the event loop must not run: the keys wait at the X server until
// the program reads them.
void XdotoolNow(const QStringList& arguments) {
  QProcess::execute(QStringLiteral("xdotool"), arguments);
}

bool IsActive(QWidget* window) { return QApplication::activeWindow() == window; }

// The global centre of a widget, as xdotool arguments.
QStringList CentreOf(QWidget* widget) {
  const QPoint centre = widget->mapToGlobal(widget->rect().center());
  return {QString::number(centre.x()), QString::number(centre.y())};
}

// A file system that does something at a chosen moment of a batch and can make renames slow.
class ScriptedFileSystem : public FileSystem {
 public:
  std::function<void()> atFirstRead;
  int renameDelayMs = 0;

  bool IsFolderOrUnreadable(const std::string& path) override {
    return real_.IsFolderOrUnreadable(path);
  }
  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    return real_.IdentityOf(path);
  }
  NameStatus StatusOfName(const std::string& path) override { return real_.StatusOfName(path); }
  bool ListFolder(const std::string& path,
                  const std::function<void(std::string_view, bool)>& onEntry) override {
    return real_.ListFolder(path, onEntry);
  }
  // A head reader is made just before its first read.
  std::unique_ptr<HeadReader> NewHeadReader() override {
    if (atFirstRead && !read_.exchange(true)) {
      atFirstRead();
    }
    return real_.NewHeadReader();
  }
  AppendOutcome AppendLine(const std::string& path, std::string_view line) override {
    return real_.AppendLine(path, line);
  }
  std::optional<std::string> ReadWholeFile(const std::string& path) override {
    return real_.ReadWholeFile(path);
  }
  bool DropFileStart(const std::string& path,
                     const std::function<std::size_t(std::string_view)>& bytesToDrop) override {
    return real_.DropFileStart(path, bytesToDrop);
  }
  RenameOutcome RenameNoReplace(const std::string& from, const std::string& to,
                                std::string& keptAs) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(renameDelayMs));
    return real_.RenameNoReplace(from, to, keptAs);
  }
  LocalTime Now() override { return real_.Now(); }

 private:
  HostFileSystem real_;
  std::atomic<bool> read_{false};
};

class WindowSessionTest : public ::testing::Test {
 protected:
  // A test that went wrong must fail, not hang on a box nobody will answer: past its time every
  // box, menu and dialog but the main one is closed.
  static constexpr qint64 kTestTimeMs = 30000;

  WindowSessionTest() {
    clock_.start();
    watchdog_.setInterval(250);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      if (clock_.elapsed() < kTestTimeMs) {
        return;
      }
      QWidget* stuck = QApplication::activePopupWidget() != nullptr
                           ? QApplication::activePopupWidget()
                           : QApplication::activeModalWidget();
      if (stuck != nullptr && stuck != &dialog_) {
        ADD_FAILURE() << "still open after " << kTestTimeMs
                      << " ms: " << stuck->metaObject()->className();
        stuck->close();
      }
    });
    watchdog_.start();
  }

  void SetUp() override {
    work_ = temp_.Join("work");
    test_support::MakeFolders(work_);
    dialog_.UseWorkFolder(work_);
    dialog_.UseFileSystem(files_);
    dialog_.show();
    dialog_.activateWindow();
    ASSERT_TRUE(SpinUntil([this] { return IsActive(&dialog_); })) << "no window manager?";
  }

  // Photos of distinct seconds in a fresh folder.
  std::string Photos(const std::string& name, int count) {
    const std::string folder = temp_.Join(name);
    for (int i = 0; i < count; ++i) {
      char date[32];
      std::snprintf(date, sizeof date, "2010:01:%02d 10:%02d:00", i / 60 + 1, i % 60);
      test_support::WriteFile(folder + "/p" + std::to_string(1000 + i) + ".jpg",
                              test_support::JpegWithDates({date}));
    }
    return folder;
  }

  static int RenamedIn(const std::string& folder) {
    int renamed = 0;
    for (const std::string& name : test_support::ListNames(folder)) {
      renamed += name.rfind("20", 0) == 0 ? 1 : 0;
    }
    return renamed;
  }

  TempFolder temp_;
  std::string work_;
  ScriptedFileSystem files_;
  CTokivoDlg dialog_;
  QElapsedTimer clock_;
  QTimer watchdog_;
};

// Enter pressed twice, quickly: the first press answers the question once it has been there a
// moment; the second reaches the X server while the batch is still busy, and a third comes as
// soon as the confirmation is active. Neither renames anything: only a press made once the
// listing has been there a moment does. The summary, too, takes no press made as it appears.
TEST_F(WindowSessionTest, QuickPressesRenameNothingUnseen) {
  const std::string photos = Photos("photos", 3);
  files_.atFirstRead = [] { XdotoolNow({"key", "Return"}); };
  bool questionStayed = false;
  bool confirmationStayed = false;
  bool summaryStayed = false;
  int renamedWhileShown = -1;
  ModalScript script({
      [&](QWidget* box) {
        ASSERT_TRUE(SpinUntil([&] { return IsActive(box); }));
        XdotoolNow({"key", "Return"});
        Spin(300);
        questionStayed = box->isVisible();
        Spin(kTypeAheadQuietMs);
        XdotoolNow({"key", "Return"});
      },
      [&](QWidget* confirm) {
        ASSERT_TRUE(qobject_cast<CRenameConfDlg*>(confirm) != nullptr);
        ASSERT_TRUE(SpinUntil([&] { return IsActive(confirm); }));
        XdotoolNow({"key", "Return"});
        Spin(kTypeAheadQuietMs / 2);
        confirmationStayed = confirm->isVisible();
        renamedWhileShown = RenamedIn(photos);
        Spin(kTypeAheadQuietMs);
        XdotoolNow({"key", "Return"});
      },
      [&](QWidget* summary) {
        ASSERT_TRUE(SpinUntil([&] { return IsActive(summary); }));
        XdotoolNow({"key", "Return"});
        Spin(300);
        summaryStayed = summary->isVisible();
        Spin(kTypeAheadQuietMs);
        XdotoolNow({"key", "Return"});
      },
  });
  dialog_.OnDropFiles({photos});
  EXPECT_EQ(script.stepsLeft(), 0u);
  EXPECT_TRUE(questionStayed) << "the question was answered by a press made as it appeared";
  EXPECT_TRUE(confirmationStayed) << "photos were renamed before the listing was seen";
  EXPECT_EQ(renamedWhileShown, 0);
  EXPECT_EQ(RenamedIn(photos), 3) << "a press made once the listing was seen renames";
  EXPECT_TRUE(summaryStayed) << "the summary was closed by a press made as it appeared";
}

// A folder with a Shift_JIS name dragged from another program: its URI list holds the name's
// bytes as %XX, and the batch finds the folder by those bytes.
TEST_F(WindowSessionTest, ShiftJisFolderDraggedFromAnotherProgram) {
  const std::string folder = temp_.Join("\x97\xB7\x8Ds");  // 旅行 in Shift_JIS
  test_support::WriteFile(folder + "/c.jpg", test_support::JpegWithDates({"2011:05:06 07:08:09"}));
  const QByteArray uriList = "file://" + QByteArray::fromStdString(folder).toPercentEncoding("/");
  ASSERT_TRUE(uriList.contains("%97%B7%8Ds"));

  QProcess source;
  source.start(g_dragSource, {QString::fromLatin1(uriList + "\r\n")});
  ASSERT_TRUE(source.waitForStarted());
  ASSERT_TRUE(SpinUntil([&] { return source.canReadLine(); }));
  const QStringList ready = QString::fromLatin1(source.readLine()).simplified().split(u' ');
  ASSERT_EQ(ready.size(), 5) << ready.join(u' ').toStdString();
  const QRect sourceArea(ready[1].toInt(), ready[2].toInt(), ready[3].toInt(), ready[4].toInt());

  QString listing;
  ModalScript script({
      [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); },
      [&](QWidget* confirm) {
        listing = confirm->findChild<QPlainTextEdit*>(QStringLiteral("1005"))->toPlainText();
        FindButton(confirm, QStringLiteral("実行する！"))->click();
      },
      [](QWidget* summary) {
        qobject_cast<QMessageBox*>(summary)->button(QMessageBox::Ok)->click();
      },
  });
  const QPoint from = sourceArea.center();
  const QPoint to = dialog_.mapToGlobal(dialog_.rect().center());
  QStringList drag = {"mousemove", QString::number(from.x()), QString::number(from.y()),
                      "mousedown", "1"};
  for (int step = 1; step <= 8; ++step) {
    drag << "sleep"
         << "0.05"
         << "mousemove" << QString::number(from.x() + (to.x() - from.x()) * step / 8)
         << QString::number(from.y() + (to.y() - from.y()) * step / 8);
  }
  drag << "sleep"
       << "0.3"
       << "mouseup"
       << "1";
  Xdotool(drag);
  EXPECT_TRUE(SpinUntil([&] { return script.stepsLeft() == 0 && !dialog_.IsBusyWithDrop(); }));
  source.kill();
  source.waitForFinished();
  EXPECT_EQ(listing, QStringLiteral("c.jpg -> 20110506_070809.jpg\n"));
  EXPECT_EQ(test_support::ListNames(folder), std::vector<std::string>{"20110506_070809.jpg"});
}

// The arrow keys move within the group of the check box and tick the radio button they reach;
// Tab goes back to the check box; the Menu key and Shift+F10 open the menu, once.
TEST_F(WindowSessionTest, KeyboardOnly) {
  dialog_.batch().suffixMode = 0;
  struct Step {
    const char* keys;
    const char* focus;
    int32_t suffixMode;
  };
  const Step steps[] = {
      {"Up", "1001", 0},    {"Up", "1000", 1},    {"Down", "1001", 0},
      {"Right", "1002", 0}, {"Right", "1000", 1}, {"Tab", "1002", 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    Xdotool({"key", step.keys});
    const auto focusIs = [&] {
      return QApplication::focusWidget() != nullptr &&
             QApplication::focusWidget()->objectName() == QString::fromLatin1(step.focus);
    };
    EXPECT_TRUE(SpinUntil(focusIs, 2000));
    EXPECT_EQ(dialog_.batch().suffixMode, step.suffixMode);
  }
  for (const char* keys : {"Menu", "shift+F10"}) {
    SCOPED_TRACE(keys);
    bool aboutThenUndo = false;
    ModalScript script({[&](QWidget* modal) {
      auto* menu = qobject_cast<QMenu*>(modal);
      ASSERT_NE(menu, nullptr) << modal->metaObject()->className();
      const QList<QAction*> actions = menu->actions();
      aboutThenUndo =
          actions.size() >= 2 &&
          actions[actions.size() - 2]->text() == QStringLiteral("バージョン情報 Tokivo(&A)...") &&
          actions.last()->text() == QStringLiteral("元に戻す…");
      // Escape once the menu is on the screen and holds the keyboard; the toolkit's menu is not
      // ours to test, so a press lost on a busy machine is pressed again.
      SpinUntil(
          [&] { return menu->windowHandle() != nullptr && menu->windowHandle()->isExposed(); });
      for (int attempt = 0; attempt < 3 && menu->isVisible(); ++attempt) {
        Spin(100);
        XdotoolNow({"key", "Escape"});
        SpinUntil([&] { return !menu->isVisible(); }, 1000);
      }
    }});
    Xdotool({"key", keys});
    EXPECT_TRUE(SpinUntil([&] { return script.stepsLeft() == 0; }, 2000));
    Spin(300);
    EXPECT_TRUE(aboutThenUndo);
    EXPECT_TRUE(script.unexpected().isEmpty()) << "one menu for one press";
    EXPECT_TRUE(dialog_.isVisible()) << "Escape closed the menu, not the dialog";
  }
}

// Cancel of the progress window, Escape and Alt+F4 (the window manager's close), each pressed
// through the X server while the renames run: the batch ends after the file at hand and says so.
TEST_F(WindowSessionTest, CancelStopsALongBatch) {
  struct Row {
    const char* name;
    std::function<void(BatchProgressDialog*)> press;
  };
  const Row rows[] = {
      {"Cancel clicked",
       [](BatchProgressDialog* progress) {
         XdotoolNow(QStringList{"mousemove"} +
                    CentreOf(FindButton(progress, QStringLiteral("キャンセル"))) +
                    QStringList{"click", "1"});
       }},
      {"Escape",
       [](BatchProgressDialog*) {
         XdotoolNow({"key", "Escape"});
       }},
      {"Alt+F4",
       [](BatchProgressDialog*) {
         XdotoolNow({"key", "alt+F4"});
       }},
  };
  dialog_.batchHost().SetProgressDelay(0);
  files_.renameDelayMs = 40;
  int rowNumber = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    constexpr int kPhotos = 40;
    const std::string photos = Photos("cancel" + std::to_string(++rowNumber), kPhotos);
    bool renaming = false;
    bool pressed = false;
    QTimer presser;
    presser.setInterval(20);
    QObject::connect(&presser, &QTimer::timeout, [&] {
      if (!renaming || pressed) {
        return;
      }
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<BatchProgressDialog*>(window);
        if (progress != nullptr && progress->isVisible() && IsActive(progress)) {
          pressed = true;
          row.press(progress);
        }
      }
    });
    presser.start();
    QString summary;
    ModalScript script({
        [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); },
        [&](QWidget* confirm) {
          renaming = true;
          FindButton(confirm, QStringLiteral("実行する！"))->click();
        },
        [&](QWidget* box) {
          summary = qobject_cast<QMessageBox*>(box)->text();
          qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        },
    });
    dialog_.OnDropFiles({photos});
    EXPECT_TRUE(pressed);
    EXPECT_EQ(script.stepsLeft(), 0u);
    const int renamed = RenamedIn(photos);
    EXPECT_GE(renamed, 1);
    EXPECT_LT(renamed, kPhotos) << "not stopped";
    EXPECT_EQ(summary, QString::fromStdString(SummaryText(renamed, kPhotos - renamed, true)));
  }
}

}  // namespace
}  // namespace tokivo::ui

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_session_tests DRAG_SOURCE\n");
    return 2;
  }
  tokivo::ui::g_dragSource = QString::fromLocal8Bit(argv[1]);
  return RUN_ALL_TESTS();
}
