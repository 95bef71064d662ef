// How long the window takes from the user's OK at the batch's question to its confirmation
// listing on the screen, beside the terminal's dry run (tokivo-cli --dry-run) on the same tree:
// both collect, scan and order the same files; the window then shows the listing in its
// confirmation dialog, the terminal prints it. Rounds alternate between the two.
//
//   window_listing [--files N] [--rounds R] [--cli PATH] [--keep FOLDER]
//
// The tree: N files of 200 bytes, each with a date text, 100 to a folder (as a card's folders),
// made in a temp folder (or FOLDER, kept for the next run). The window is the real main dialog on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise. Prints each round and the
// medians, with the machine's load average before and after.
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ui/main_dialog.h"
#include "ui/rename_conf_dialog.h"

namespace {

using tokivo::ui::CRenameConfDlg;
using tokivo::ui::CTokivoDlg;

// CPU time (user and system) of this process, or of its children that have ended, in ms.
qint64 CpuMs(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto ms = [](const timeval& t) { return qint64{t.tv_sec} * 1000 + t.tv_usec / 1000; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Timing {
  qint64 wallMs = -1;
  qint64 cpuMs = -1;
  qint64 viewMs = -1;    // the window only: the listing's showing, from the dialog's to its paint
  qint64 filledMs = -1;  // the window only: from OK to the whole listing in the box
};

QString LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) {
    return QStringLiteral("unknown");
  }
  return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// 200-byte files, each with one date text, 100 to a folder; the seconds run on so that few
// names need a suffix.
void MakeTree(const QString& root, int files) {
  for (int i = 0; i < files; ++i) {
    const QString folder = QStringLiteral("%1/%2").arg(root).arg(i / 100, 4, 10, QChar(u'0'));
    if (i % 100 == 0) {
      QDir().mkpath(folder);
    }
    char head[201];
    std::snprintf(head, sizeof head, "%-200s",
                  QStringLiteral("JFIF 2009:01:%1 %2:%3:%4 Exif")
                      .arg(1 + i / 86400 % 28, 2, 10, QChar(u'0'))
                      .arg(i / 3600 % 24, 2, 10, QChar(u'0'))
                      .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                      .arg(i % 60, 2, 10, QChar(u'0'))
                      .toLatin1()
                      .constData());
    std::ofstream(
        QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(i, 6, 10, QChar(u'0')).toStdString(),
        std::ios::binary)
        .write(head, 200);
  }
}

// Watches the window's boxes: OK at the question starts the clock, the listing's first paint
// stops it; the box then takes the rest of a long listing while the dialog answers, and once it
// holds the whole listing the confirmation is declined, so that nothing is renamed.
class ListingClock : public QObject {
 public:
  qint64 elapsedMs = -1;
  qint64 viewMs = -1;  // of which from the confirmation's showing to the listing's first paint
  qint64 filledMs = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        QTimer::singleShot(0, box, [this, box] {
          clock_.start();
          box->button(QMessageBox::Ok)->click();
        });
      } else if (auto* confirm = qobject_cast<CRenameConfDlg*>(watched)) {
        confirm_ = confirm;
        shownAt_ = clock_.elapsed();
      }
    } else if (event->type() == QEvent::Paint && confirm_ != nullptr && elapsedMs < 0) {
      auto* edit = confirm_->findChild<QPlainTextEdit*>();
      if (edit != nullptr && watched == edit->viewport()) {
        elapsedMs = clock_.elapsed();
        viewMs = elapsedMs - shownAt_;
        DeclineOnceFilled();
      }
    }
    return false;
  }

 private:
  void DeclineOnceFilled() {
    if (!confirm_->ListingFilled()) {
      QTimer::singleShot(1, confirm_, [this] { DeclineOnceFilled(); });
      return;
    }
    filledMs = clock_.elapsed();
    confirm_->reject();
  }

  QElapsedTimer clock_;
  CRenameConfDlg* confirm_ = nullptr;
  qint64 shownAt_ = 0;
};

Timing TimeWindow(const QString& root) {
  const qint64 cpuBefore = CpuMs(RUSAGE_SELF);
  CTokivoDlg dialog;
  dialog.show();
  ListingClock clock;
  qApp->installEventFilter(&clock);
  dialog.OnDropFiles({QFile::encodeName(root).toStdString()});
  qApp->removeEventFilter(&clock);
  // The CPU time runs on to the confirmation's close, right after the box holds the listing.
  return {clock.elapsedMs, CpuMs(RUSAGE_SELF) - cpuBefore, clock.viewMs, clock.filledMs};
}

Timing TimeTerminal(const QString& cli, const QString& root) {
  const qint64 cpuBefore = CpuMs(RUSAGE_CHILDREN);
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  process.start(cli, {QStringLiteral("--dry-run"), QStringLiteral("--no-log"), root});
  process.waitForFinished(-1);
  const qint64 wallMs = process.exitStatus() == QProcess::NormalExit ? clock.elapsed() : -1;
  return {wallMs, CpuMs(RUSAGE_CHILDREN) - cpuBefore};
}

qint64 Median(const std::vector<Timing>& timings, qint64 Timing::*field) {
  std::vector<qint64> values;
  for (const Timing& timing : timings) {
    values.push_back(timing.*field);
  }
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  int files = 100000;
  int rounds = 3;
  QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../cli/tokivo-cli");
  QString keep;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QStringLiteral("--files")) {
      files = args[i + 1].toInt();
    } else if (args[i] == QStringLiteral("--rounds")) {
      rounds = args[i + 1].toInt();
    } else if (args[i] == QStringLiteral("--cli")) {
      cli = args[i + 1];
    } else if (args[i] == QStringLiteral("--keep")) {
      keep = args[i + 1];
    } else {
      std::fprintf(stderr,
                   "usage: window_listing [--files N] [--rounds R] [--cli PATH] [--keep FOLDER]\n");
      return 2;
    }
  }
  QTemporaryDir temp;
  const QString root = keep.isEmpty() ? temp.path() + QStringLiteral("/photos") : keep;
  if (!QDir(root).exists()) {
    MakeTree(root, files);
  }
  std::printf("%d files in %s; load average before: %s\n", files, qPrintable(root),
              qPrintable(LoadAverage()));
  std::vector<Timing> window;
  std::vector<Timing> terminal;
  TimeTerminal(cli, root);  // the tree into the page cache
  for (int round = 0; round < rounds; ++round) {
    terminal.push_back(TimeTerminal(cli, root));
    window.push_back(TimeWindow(root));
    std::printf(
        "round %d: window %lld ms (CPU %lld; showing the listing %lld; the whole listing in the "
        "box at %lld), tokivo-cli --dry-run %lld ms (CPU %lld)\n",
        round + 1, static_cast<long long>(window.back().wallMs),
        static_cast<long long>(window.back().cpuMs), static_cast<long long>(window.back().viewMs),
        static_cast<long long>(window.back().filledMs),
        static_cast<long long>(terminal.back().wallMs),
        static_cast<long long>(terminal.back().cpuMs));
    std::fflush(stdout);
  }
  const qint64 windowMedian = Median(window, &Timing::wallMs);
  const qint64 terminalMedian = Median(terminal, &Timing::wallMs);
  std::printf(
      "median: window %lld ms (CPU %lld; the whole listing in the box at %lld), tokivo-cli "
      "--dry-run %lld ms (CPU %lld), ratio %.2f; load average after: %s\n",
      static_cast<long long>(windowMedian), static_cast<long long>(Median(window, &Timing::cpuMs)),
      static_cast<long long>(Median(window, &Timing::filledMs)),
      static_cast<long long>(terminalMedian),
      static_cast<long long>(Median(terminal, &Timing::cpuMs)),
      terminalMedian > 0 ? static_cast<double>(windowMedian) / terminalMedian : 0.0,
      qPrintable(LoadAverage()));
  return windowMedian < 0 || terminalMedian < 0 ? 1 : 0;
}
