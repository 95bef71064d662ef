// Takes the screenshots of the README on a real display (scripts/screenshots runs it under Xvfb):
// the main dialog, the confirmation dialog listing a dropped folder, and the About box.
// Usage: tokivo_screenshots OUTPUT_FOLDER PHOTO_FOLDER [NAME_SUFFIX]
// The photo folder is dropped on the dialog; its batch is declined, so nothing is renamed. The
// suffix goes before ".png" of every file ("@2x" for shots taken at QT_SCALE_FACTOR=2).
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <string>

#include "ui/about_dialog.h"
#include "ui/app_art.h"
#include "ui/main_dialog.h"
#include "ui/rename_conf_dialog.h"
#include "ui/template_texts.h"

namespace {

using tokivo::ui::CAboutDlg;
using tokivo::ui::CRenameConfDlg;
using tokivo::ui::CTokivoDlg;

QString g_outputFolder;
QString g_nameSuffix;
bool g_failed = false;

// Lets the window manager frame and the server paint a window that was just shown.
void Settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Saves the window with its frame, as the screen shows it.
void Shoot(QWidget* window, const QString& name) {
  const QRect frame = window->frameGeometry();
  const QPixmap shot =
      window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  const QString path = QDir(g_outputFolder).filePath(name + g_nameSuffix + QStringLiteral(".png"));
  if (shot.isNull() || !shot.save(path, "PNG")) {
    std::fprintf(stderr, "tokivo_screenshots: cannot save %s\n", qPrintable(path));
    g_failed = true;
    return;
  }
  std::printf("%s (%dx%d)\n", qPrintable(path), shot.width(), shot.height());
}

// Runs `onModal` for the next modal window of the given class once it is on screen.
template <typename Dialog>
void WhenShown(const std::function<void(Dialog*)>& onModal) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, onModal] {
    auto* modal = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (modal == nullptr || !modal->isVisible()) {
      return;
    }
    poll->stop();
    poll->deleteLater();
    Settle(700);
    onModal(modal);
  });
  poll->start();
}

QPushButton* ButtonWithText(QWidget* dialog, const char* text) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QString::fromUtf8(text)) {
      return button;
    }
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: tokivo_screenshots OUTPUT_FOLDER PHOTO_FOLDER [NAME_SUFFIX]\n");
    return 2;
  }
  QApplication app(argc, argv);
  app.setWindowIcon(tokivo::ui::ApplicationIcon());
  g_outputFolder = QString::fromLocal8Bit(argv[1]);
  g_nameSuffix = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
  QDir().mkpath(g_outputFolder);
  const std::string photos = QFile::encodeName(QString::fromLocal8Bit(argv[2])).toStdString();

  CTokivoDlg dialog;  // the defaults of a first run: numeric suffixes, log on
  dialog.batch().suffixMode = 0;
  dialog.batch().logFlag = 1;
  dialog.show();
  Settle(1000);
  Shoot(&dialog, QStringLiteral("main-dialog"));

  // The question, then the listing of the dropped folder; declined.
  WhenShown<QMessageBox>([](QMessageBox* question) {
    question->button(QMessageBox::Ok)->click();
    WhenShown<CRenameConfDlg>([](CRenameConfDlg* confirm) {
      Shoot(confirm, QStringLiteral("confirmation-dialog"));
      ButtonWithText(confirm, tokivo::ui::kConfirmDeclineText)->click();
    });
  });
  dialog.OnDropFiles({photos});

  WhenShown<CAboutDlg>([](CAboutDlg* about) {
    Shoot(about, QStringLiteral("about-box"));
    about->accept();
  });
  dialog.OnSysCommand(tokivo::ui::kAboutCommand);
  return g_failed ? 1 : 0;
}
