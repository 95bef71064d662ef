// The Qt window's side of the batch conversation: its boxes as message boxes modal to the main
// dialog, the confirmation dialog, the wait cursor and the progress window. Only toolkit code: what
// is asked, shown and when is the conversation's.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/batch_conversation.h"

class QWidget;

namespace tokivo::ui {

class BatchProgressDialog;

class WindowBatchView : public BatchView {
 public:
  // `owner` is the main dialog, to which every box is modal; `readLogCheckBox` reads its log
  // check box back into the batch and gives its state.
  WindowBatchView(QWidget* owner, std::function<int32_t()> readLogCheckBox);
  ~WindowBatchView() override;
  WindowBatchView(const WindowBatchView&) = delete;
  WindowBatchView& operator=(const WindowBatchView&) = delete;

  int64_t NowMs() override;
  int32_t ReadLogCheckBox() override { return readLogCheckBox_(); }
  void BringToFront() override;
  bool ShowBox(const std::string& text, MessageKind kind,
               const std::vector<std::string>& details) override;
  bool ShowConfirmation(const RenameListing& listing) override;
  void SetBusyCursor(bool busy) override;
  void OpenProgress() override;
  bool ShowProgress(const std::string& text, int64_t done, int64_t total) override;
  void CloseProgress() override;

 private:
  QWidget* owner_;
  std::function<int32_t()> readLogCheckBox_;
  QPointer<BatchProgressDialog> progress_;
  bool cancelPressed_ = false;
};

}  // namespace tokivo::ui
