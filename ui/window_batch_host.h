// The window's side of a rename batch: the questions and reports as message boxes modal to the
// main dialog, the confirmation dialog, the busy cursor, and the progress dialog of a long batch.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/rename_batch.h"

class QWidget;

namespace tokivo::ui {

class BatchProgressDialog;

class WindowBatchHost : public BatchHost {
 public:
  // `owner` is the main dialog, to which every box is modal; `readLogCheckBox` reads its log
  // check box back into the batch and gives its state.
  WindowBatchHost(QWidget* owner, std::function<int32_t()> readLogCheckBox);
  ~WindowBatchHost() override;
  WindowBatchHost(const WindowBatchHost&) = delete;
  WindowBatchHost& operator=(const WindowBatchHost&) = delete;

  // How long a batch runs before its progress dialog shows.
  void SetProgressDelay(int milliseconds) { progressDelayMs_ = milliseconds; }
  int progressDialogsShown() const { return progressDialogsShown_; }

  int32_t ReadLogCheckBox() override;
  void BringToFront() override;
  bool AskOkCancel(const std::string& text) override;
  int ConfirmListing(const std::string& listing) override;
  void Report(const std::string& text) override;
  void ReportError(const std::string& text) override;
  void ReportWarning(const std::string& text) override;
  void BeginBusy() override;
  void EndBusy() override;
  void Progress(BatchStage stage, int64_t done, int64_t total) override;

 private:
  void CloseProgress();

  QWidget* owner_;
  std::function<int32_t()> readLogCheckBox_;

  int progressDelayMs_ = 500;
  int progressDialogsShown_ = 0;
  QElapsedTimer progressClock_;
  QElapsedTimer progressRepaint_;
  QPointer<BatchProgressDialog> progress_;
};

}  // namespace tokivo::ui
