// The window's side of a rename batch: the questions and reports as message boxes modal to the
// main dialog, the confirmation dialog, the busy cursor, and the progress window of a long batch,
// whose Cancel button asks the batch to stop.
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

  // A new batch starts: no stop has been asked for.
  void StartBatch() { stopRequested_ = false; }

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
  // True once Cancel of the progress window was pressed in this batch.
  bool StopRequested() override { return stopRequested_; }

 private:
  void CloseProgress();

  QWidget* owner_;
  std::function<int32_t()> readLogCheckBox_;

  bool stopRequested_ = false;
  int progressDelayMs_ = 500;
  int progressDialogsShown_ = 0;
  QElapsedTimer progressClock_;
  QElapsedTimer progressRepaint_;
  QPointer<BatchProgressDialog> progress_;
};

}  // namespace tokivo::ui
