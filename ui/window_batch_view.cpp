// The Qt window's side of the batch conversation.
#include "ui/window_batch_view.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <utility>

#include "ui/batch_progress_dialog.h"
#include "ui/message_box.h"
#include "ui/rename_conf_dialog.h"

namespace tokivo::ui {

// Turns each request of the batch conversation into Qt windows owned by the main dialog and hands
// the user's answer back as a bool. Only the progress window lives on between calls: OpenProgress
// makes it, ShowProgress updates it and lets a press of Cancel through, and CloseProgress or the
// destructor deletes it. Its Cancel callback writes to this object, so the window must not outlive
// the view.
WindowBatchView::WindowBatchView(QWidget* owner, std::function<int32_t()> readLogCheckBox)
    : owner_(owner), readLogCheckBox_(std::move(readLogCheckBox)) {}

WindowBatchView::~WindowBatchView() { CloseProgress(); }

// Counts from the steady clock's own starting point: only the difference between two results means
// anything, and setting the system time does not disturb it.
int64_t WindowBatchView::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void WindowBatchView::BringToFront() {
  owner_->raise();
  owner_->activateWindow();
}

bool WindowBatchView::ShowBox(const std::string& text, MessageKind kind,
                              const std::vector<std::string>& details) {
  QString detailsText;
  if (!details.empty()) {
    std::string lines = std::string(kNotRenamedHeadingText) + "\n";
    for (const std::string& line : details) {
      lines += line + "\n";
    }
    // Decoded as file names, by Qt's rule for the platform, while `text` is read as UTF-8.
    detailsText = QFile::decodeName(QByteArray::fromStdString(lines));
  }
  return ShowMessageBox(owner_, QString::fromUtf8(text), kind, BoxGuard::kGuarded, detailsText) ==
         QMessageBox::Ok;
}

bool WindowBatchView::ShowConfirmation(const RenameListing& listing) {
  std::string text;
  for (std::size_t i = 0; i < listing.size(); ++i) {
    listing.AppendLine(i, text);
    text += '\n';
  }
  CRenameConfDlg confirm(owner_);
  confirm.listingText = QFile::decodeName(QByteArray::fromStdString(text));
  ArrowWhileAsking arrow;
  return confirm.DoModal() == 1;
}

// Qt stacks override cursors, so each true needs its own false.
void WindowBatchView::SetBusyCursor(bool busy) {
  if (busy) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void WindowBatchView::OpenProgress() {
  CloseProgress();
  // Cleared on opening, not on closing: ShowProgress still reports an earlier Cancel once the
  // window is gone.
  cancelPressed_ = false;
  progress_ = new BatchProgressDialog(owner_, [this] { cancelPressed_ = true; });
}

bool WindowBatchView::ShowProgress(const std::string& text, int64_t done, int64_t total) {
  if (progress_ == nullptr) {
    return cancelPressed_;
  }
  progress_->ShowProgress(QString::fromUtf8(text), done, total);
  // The progress window is modal to the main dialog, which takes no drop, key or close while a
  // batch runs: the user's input reaches only Cancel.
  QCoreApplication::processEvents();
  // Read after the events are processed, since the Cancel callback runs inside that call.
  return cancelPressed_;
}

void WindowBatchView::CloseProgress() {
  if (progress_ != nullptr) {
    delete progress_.data();
  }
}

}  // namespace tokivo::ui
