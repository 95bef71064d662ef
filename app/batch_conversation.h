// The conversation of a rename batch with the person at a window, written once for both windows:
// the question, the confirmation, the busy cursor, the progress window with its pacing and stop
// request, the summary with the list of files not renamed, the notes after it, an exception told
// as the error note, and the main dialog's Enter after a box of a batch. A window gives the
// conversation a BatchView, a dozen toolkit primitives, and keeps nothing else of it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/message_kind.h"
#include "engine/rename_batch.h"

namespace tokivo {

// The texts of the conversation that are the windows' own.
inline constexpr const char* kCancelButtonText = "キャンセル";
inline constexpr const char* kShowDetailsText = "詳細…";
inline constexpr const char* kHideDetailsText = "詳細を隠す";
inline constexpr const char* kNotRenamedHeadingText = "リネームできなかったファイル:";

// The log check box: its three states, as the dialog data exchange maps them to the log flag.
enum class CheckState { kUnticked, kTicked, kIndeterminate };
// The box's state as the log flag: 0, 1 or 2.
int32_t LogFlagOf(CheckState state);
// What the box shows of a log flag; a flag outside 0 to 2 is first set to 0.
CheckState CheckStateOf(int32_t& logFlag);
// A click ticks the box, or unticks it when ticked; the indeterminate state is only ever set from
// the settings, never reached by clicking.
CheckState StateAfterClick(CheckState state);

// The toolkit primitives of a window. Every box is modal to the main dialog.
class BatchView {
 public:
  virtual ~BatchView() = default;
  // A steady clock in milliseconds: the one the window's guards measure key times with.
  virtual int64_t NowMs() = 0;
  // Reads the log check box back into the dialog's state and gives it.
  virtual int32_t ReadLogCheckBox() = 0;
  virtual void BringToFront() = 0;
  // A message box kept from type-ahead; true when it was closed by OK. When `details` has lines,
  // the box offers them (a 詳細 button), headed by kNotRenamedHeadingText.
  virtual bool ShowBox(const std::string& text, MessageKind kind,
                       const std::vector<std::string>& details) = 0;
  // The confirmation dialog with the rename listing, kept from type-ahead; true for "実行する！".
  // The listing is valid for the call only.
  virtual bool ShowConfirmation(const RenameListing& listing) = 0;
  // The wait cursor over the program's windows (the arrow while a box asks something).
  virtual void SetBusyCursor(bool busy) = 0;
  // The progress window over the main dialog, which takes no input while it shows; Cancel not
  // yet asked for.
  virtual void OpenProgress() = 0;
  // Shows the text and `done` of `total` (0: not known), then handles the input waiting for the
  // program. True once the user asked to stop: a click on Cancel, Escape or the close box, never
  // Enter or Space.
  virtual bool ShowProgress(const std::string& text, int64_t done, int64_t total) = 0;
  virtual void CloseProgress() = 0;
};

class BatchConversation final : public BatchHost {
 public:
  // `batch` is the dialog's batch state, read for the summary's list.
  BatchConversation(BatchView& view, const RenameBatch& batch);
  ~BatchConversation() override;
  BatchConversation(const BatchConversation&) = delete;
  BatchConversation& operator=(const BatchConversation&) = delete;

  // Runs one batch (a drop's or an undo) unless one runs already (false then): no stop asked for
  // at its start; whatever it throws is told as the error note after `afterFailure` has run, and
  // never leaves.
  bool Run(const std::function<void()>& batch, const std::function<void()>& afterFailure = {});
  bool running() const { return running_; }

  // Whether the main dialog takes an Enter pressed at `keyTimeMs` of the view's clock: not within
  // the quiet time after a box of a batch closed.
  bool MainDialogTakesEnter(int64_t keyTimeMs) const;

  // How long a busy stretch runs before the progress window shows.
  void SetProgressDelay(int64_t milliseconds) { progressDelayMs_ = milliseconds; }
  int progressWindowsShown() const { return progressWindowsShown_; }

  // BatchHost
  int32_t ReadLogCheckBox() override { return view_.ReadLogCheckBox(); }
  void BringToFront() override { view_.BringToFront(); }
  bool AskOkCancel(const std::string& text) override;
  int ConfirmListing(const RenameListing& listing) override;
  void Report(const std::string& text) override;
  void ReportError(const std::string& text) override;
  void ReportWarning(const std::string& text) override;
  void BeginBusy() override;
  void EndBusy() override;
  void Progress(BatchStage stage, int64_t done, int64_t total) override;
  bool StopRequested() override { return stopRequested_; }

 private:
  bool Box(const std::string& text, MessageKind kind, const std::vector<std::string>& details);
  void CloseProgressWindow();

  BatchView& view_;
  const RenameBatch& batch_;
  bool running_ = false;
  bool stopRequested_ = false;
  int busyDepth_ = 0;
  int64_t progressDelayMs_ = 500;
  std::optional<int64_t> busySince_;  // of the busy stretch whose progress may show
  bool progressOpen_ = false;
  std::optional<int64_t> progressShownAt_;
  int progressWindowsShown_ = 0;
  std::optional<int64_t> boxClosedAt_;
};

}  // namespace tokivo
