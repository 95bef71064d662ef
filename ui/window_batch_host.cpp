// The window's side of a rename batch.
#include "ui/window_batch_host.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>
#include <utility>

#include "ui/batch_progress_dialog.h"
#include "ui/message_box.h"
#include "ui/rename_conf_dialog.h"

namespace tokivo::ui {

namespace {

// The progress dialog is repainted at most this often, so that a batch of many small files
// does not spend its time drawing.
constexpr qint64 kProgressRepaintMs = 50;

}  // namespace

WindowBatchHost::WindowBatchHost(QWidget* owner, std::function<int32_t()> readLogCheckBox)
    : owner_(owner), readLogCheckBox_(std::move(readLogCheckBox)) {}

WindowBatchHost::~WindowBatchHost() { CloseProgress(); }

int32_t WindowBatchHost::ReadLogCheckBox() { return readLogCheckBox_(); }

void WindowBatchHost::BringToFront() {
  owner_->raise();
  owner_->activateWindow();
}

bool WindowBatchHost::AskOkCancel(const std::string& text) {
  return ShowMessageBox(owner_, QString::fromUtf8(text), MessageKind::kOkCancel) == QMessageBox::Ok;
}

int WindowBatchHost::ConfirmListing(const std::string& listing) {
  CloseProgress();
  CRenameConfDlg confirm(owner_);
  confirm.listingText = QFile::decodeName(QByteArray::fromStdString(listing));
  ArrowWhileAsking arrow;
  return confirm.DoModal();
}

void WindowBatchHost::Report(const std::string& text) {
  CloseProgress();
  ShowMessageBox(owner_, QString::fromUtf8(text), MessageKind::kInformation);
}

void WindowBatchHost::ReportError(const std::string& text) {
  CloseProgress();
  ShowMessageBox(owner_, QString::fromUtf8(text), MessageKind::kError);
}

void WindowBatchHost::ReportWarning(const std::string& text) {
  CloseProgress();
  ShowMessageBox(owner_, QString::fromUtf8(text), MessageKind::kOk);
}

void WindowBatchHost::BeginBusy() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  progressClock_.start();  // each busy stretch (collect and scan, then rename) is timed anew
}

void WindowBatchHost::EndBusy() {
  CloseProgress();
  QGuiApplication::restoreOverrideCursor();
}

void WindowBatchHost::Progress(BatchStage stage, int64_t done, int64_t total) {
  if (!progressClock_.isValid()) {
    return;
  }
  if (progress_ == nullptr) {
    if (progressClock_.elapsed() < progressDelayMs_) {
      return;
    }
    progress_ = new BatchProgressDialog(owner_, [this] { stopRequested_ = true; });
    ++progressDialogsShown_;
    progressRepaint_.invalidate();
  }
  if (progressRepaint_.isValid() && progressRepaint_.elapsed() < kProgressRepaintMs) {
    return;
  }
  progressRepaint_.start();
  progress_->ShowProgress(stage, done, total);
  // The progress window is modal to the main dialog, which takes no drop, key or close while a
  // batch runs: the user's input reaches only Cancel.
  QCoreApplication::processEvents();
}

void WindowBatchHost::CloseProgress() {
  progressClock_.invalidate();
  if (progress_ != nullptr) {
    delete progress_.data();
  }
}

}  // namespace tokivo::ui
