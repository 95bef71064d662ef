// The one host that the engine's and the fault matrix's batches run with: it answers as the test
// scripts it and writes down every call, with the busy depth at the moments that matter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/rename_batch.h"

namespace tokivo::test_support {

class RecordingHost : public BatchHost {
 public:
  // The script.
  int32_t logCheckBox = 0;
  bool proceed = true;    // the answer to the first question
  int confirmResult = 1;  // the answer to the listing
  bool throwAtConfirm = false;
  std::function<void()> atConfirm;  // runs while the listing is shown, before the answer
  std::function<bool()> stopWhen;   // the user's request to stop, asked between entries

  // The record.
  struct ProgressCall {
    BatchStage stage;
    int64_t done;
    int64_t total;
  };
  std::vector<std::string> calls;  // every call but progress, with its text
  std::string listing;             // the last listing shown, each line ended by "\n"
  std::vector<std::string> reports;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  int busyDepth = 0;
  int busyDepthAtConfirm = -1;
  std::vector<int> busyDepthAtReports;
  std::vector<ProgressCall> progress;

  int32_t ReadLogCheckBox() override;
  void BringToFront() override;
  bool AskOkCancel(const std::string& text) override;
  int ConfirmListing(const RenameListing& shown) override;
  void Report(const std::string& text) override;
  void ReportError(const std::string& text) override;
  void ReportWarning(const std::string& text) override;
  void BeginBusy() override;
  void EndBusy() override;
  void Progress(BatchStage stage, int64_t done, int64_t total) override;
  bool StopRequested() override { return stopWhen && stopWhen(); }

  // How many progress calls came for a stage.
  int ProgressCount(BatchStage stage) const;
};

}  // namespace tokivo::test_support
