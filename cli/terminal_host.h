// The terminal's side of a rename batch: questions on stderr answered from stdin, the listing and
// the summary on stdout, and a progress counter for long batches.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/rename_batch.h"

namespace tokivo {

// Batches of more files than this show the progress counter.
inline constexpr int64_t kProgressThreshold = 1000;

inline constexpr const char* kConfirmText = "実行する！ [y] / やめとく [N]: ";

struct TerminalHostOptions {
  bool yes = false;                     // every question answered yes without asking
  bool dryRun = false;                  // no first question; stop after the listing
  int32_t logFlag = 0;                  // what the batch reads as the log check box
  bool inputIsTerminal = false;         // otherwise every question is answered no
  bool errorIsTerminal = false;         // otherwise no progress counter
  std::function<bool()> stopRequested;  // Ctrl-C or a termination request came
  // Holds a second request back while the renames are under way (true), or no longer (false).
  std::function<void(bool)> holdSecondStop;
};

class TerminalHost : public BatchHost {
 public:
  TerminalHost(const TerminalHostOptions& options, std::istream& in, std::ostream& out,
               std::ostream& err);

  // True when the user said no (or could not be asked) at one of the questions.
  bool declined() const { return declined_; }

  int32_t ReadLogCheckBox() override { return options_.logFlag; }
  void BringToFront() override {}
  bool AskOkCancel(const std::string& text) override;
  int ConfirmListing(const RenameListing& listing) override;
  void Report(const std::string& text) override;
  void ReportError(const std::string& text) override;
  void ReportWarning(const std::string& text) override;
  void BeginBusy() override {}
  void EndBusy() override { ClearProgress(); }
  void Progress(BatchStage stage, int64_t done, int64_t total) override;
  bool StopRequested() override { return options_.stopRequested && options_.stopRequested(); }
  void RenamesUnderWay(bool underWay) override {
    if (options_.holdSecondStop) options_.holdSecondStop(underWay);
  }

 private:
  // Prints the question on stderr and reads the answer: yes only for "y" or "yes".
  bool Ask(const std::string& question);
  void ClearProgress();

  TerminalHostOptions options_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  bool declined_ = false;
  bool progressShown_ = false;
  BatchStage progressStage_ = BatchStage::kCollect;
  int64_t progressDone_ = 0;
};

}  // namespace tokivo
