// The conversation of a rename batch with the person at a window.
#include "app/batch_conversation.h"

#include <exception>

#include "app/not_renamed.h"
#include "app/type_ahead_rule.h"

namespace tokivo {

namespace {

// The progress window is redrawn, and takes its input, at most this often, so that a batch of
// many small files does not spend its time drawing.
constexpr int64_t kProgressRepaintMs = 50;

}  // namespace

int32_t LogFlagOf(CheckState state) {
  switch (state) {
    case CheckState::kTicked:
      return 1;
    case CheckState::kIndeterminate:
      return 2;
    case CheckState::kUnticked:
      break;
  }
  return 0;
}

// The flag comes by reference so that the repair reaches the caller: 7 or -1 is rewritten to 0 and
// shows as unticked, while 2 is kept and shows as indeterminate.
CheckState CheckStateOf(int32_t& logFlag) {
  if (logFlag < 0 || logFlag > 2) {
    logFlag = 0;
  }
  return logFlag == 1   ? CheckState::kTicked
         : logFlag == 2 ? CheckState::kIndeterminate
                        : CheckState::kUnticked;
}

CheckState StateAfterClick(CheckState state) {
  return state == CheckState::kTicked ? CheckState::kUnticked : CheckState::kTicked;
}

BatchConversation::BatchConversation(BatchView& view, const RenameBatch& batch)
    : view_(view), batch_(batch) {}

BatchConversation::~BatchConversation() { CloseProgressWindow(); }

bool BatchConversation::Run(const std::function<void()>& batch,
                            const std::function<void()>& afterFailure) {
  // ShowProgress handles waiting input while a batch runs, so a second start can arrive from
  // inside the first. Going on would clear the stop request of the running batch.
  if (running_) {
    return false;
  }
  running_ = true;
  stopRequested_ = false;
  try {
    batch();
  } catch (const std::exception&) {
    // The cursors are ended by now; the list stays for the next batch to release.
    if (afterFailure) {
      afterFailure();
    }
    // The progress window must be gone before the modal box shows. running_ is still true under
    // that box, so a batch started from there is refused.
    CloseProgressWindow();
    Box(kErrorNoteText, MessageKind::kError, {});
  }
  running_ = false;
  return true;
}

// Works on the time since the last box closed: closed at 1000 and a key at 1200 gives 200, and no
// value when no box has closed yet.
bool BatchConversation::MainDialogTakesEnter(int64_t keyTimeMs) const {
  return tokivo::MainDialogTakesEnter(boxClosedAt_ ? std::optional(keyTimeMs - *boxClosedAt_)
                                                   : std::nullopt);
}

bool BatchConversation::Box(const std::string& text, MessageKind kind,
                            const std::vector<std::string>& details) {
  const bool ok = view_.ShowBox(text, kind, details);
  // Taken after ShowBox returns, since the quiet time counts from the closing, not the opening.
  boxClosedAt_ = view_.NowMs();
  return ok;
}

bool BatchConversation::AskOkCancel(const std::string& text) {
  return Box(text, MessageKind::kOkCancel, {});
}

int BatchConversation::ConfirmListing(const RenameListing& listing) {
  CloseProgressWindow();
  const bool go = view_.ShowConfirmation(listing);
  boxClosedAt_ = view_.NowMs();
  // Both answers are nonzero, so a caller has to compare with 1 and not test for truth.
  return go ? 1 : 2;
}

void BatchConversation::Report(const std::string& text) {
  CloseProgressWindow();
  // The list is read from the batch state at this moment, so it must be filled before the report.
  Box(text, MessageKind::kInformation, NotRenamedLines(batch_.notRenamed));
}

void BatchConversation::ReportError(const std::string& text) {
  CloseProgressWindow();
  Box(text, MessageKind::kError, {});
}

void BatchConversation::ReportWarning(const std::string& text) {
  CloseProgressWindow();
  Box(text, MessageKind::kOk, {});
}

void BatchConversation::BeginBusy() {
  // Calls nest and only the outermost pair switches the cursor.
  if (busyDepth_++ == 0) {
    view_.SetBusyCursor(true);
  }
  busySince_ = view_.NowMs();  // each busy stretch (collect and scan, then rename) is timed anew
}

void BatchConversation::EndBusy() {
  CloseProgressWindow();
  // The test for a positive depth keeps an unmatched call from going to -1, after which the next
  // BeginBusy would not set the cursor.
  if (busyDepth_ > 0 && --busyDepth_ == 0) {
    view_.SetBusyCursor(false);
  }
}

void BatchConversation::Progress(BatchStage stage, int64_t done, int64_t total) {
  if (!busySince_) {
    return;
  }
  const int64_t now = view_.NowMs();
  if (!progressOpen_) {
    // There is no timer: the window opens from the first call late enough. With the delay of 500,
    // a stretch begun at 1000 opens it at 1500 or later.
    if (now - *busySince_ < progressDelayMs_) {
      return;
    }
    view_.OpenProgress();
    progressOpen_ = true;
    ++progressWindowsShown_;
    // Forgets the last window's drawing time, so that a new window is filled at once.
    progressShownAt_.reset();
  }
  // Drawn at 1500, the window skips calls up to 1549 and draws again from 1550. A skipped call
  // handles no input either.
  if (progressShownAt_ && now - *progressShownAt_ < kProgressRepaintMs) {
    return;
  }
  progressShownAt_ = now;
  if (view_.ShowProgress(StageProgressText(stage, done, total), done, total)) {
    // Only a flag is set here; the batch learns of it by asking StopRequested.
    stopRequested_ = true;
  }
}

void BatchConversation::CloseProgressWindow() {
  // Also ends the timed stretch, so a late Progress cannot reopen the window before the next
  // BeginBusy.
  busySince_.reset();
  if (progressOpen_) {
    progressOpen_ = false;
    view_.CloseProgress();
  }
}

}  // namespace tokivo
