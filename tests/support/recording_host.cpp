/*
 * Notes the batch's calls as text, in order, and answers them from fields that the test sets
 * beforehand. BeginBusy and EndBusy move one depth counter, which the listing and the reports copy
 * as they arrive, so a test can check afterwards how busy the batch was then. Progress goes to a
 * list of its own, which ProgressCount filters by stage.
 */
#include "tests/support/recording_host.h"

#include <algorithm>
#include <stdexcept>

namespace tokivo::test_support {

int32_t RecordingHost::ReadLogCheckBox() {
  calls.push_back("ReadLogCheckBox");
  return logCheckBox;
}

void RecordingHost::BringToFront() { calls.push_back("BringToFront"); }

bool RecordingHost::AskOkCancel(const std::string& text) {
  calls.push_back("AskOkCancel " + text);
  return proceed;
}

int RecordingHost::ConfirmListing(const RenameListing& shown) {
  // Written down as the lines, each ended by "\n".
  std::string text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    text += shown.Line(i) + "\n";
  }
  calls.push_back("ConfirmListing " + text);
  listing = text;
  busyDepthAtConfirm = busyDepth;
  // The record is complete before the hook runs, so the hook can read `listing`, and a throw still
  // leaves the call written down.
  if (atConfirm) {
    atConfirm();
  }
  if (throwAtConfirm) {
    throw std::runtime_error("the dialog could not be made");
  }
  return confirmResult;
}

void RecordingHost::Report(const std::string& text) {
  calls.push_back("Report " + text);
  reports.push_back(text);
  // Shared with errors and warnings: an entry's place follows the order of all three kinds
  // together.
  busyDepthAtReports.push_back(busyDepth);
}

void RecordingHost::ReportError(const std::string& text) {
  calls.push_back("ReportError " + text);
  errors.push_back(text);
  busyDepthAtReports.push_back(busyDepth);
}

void RecordingHost::ReportWarning(const std::string& text) {
  calls.push_back("ReportWarning " + text);
  warnings.push_back(text);
  busyDepthAtReports.push_back(busyDepth);
}

void RecordingHost::BeginBusy() {
  calls.push_back("BeginBusy");
  ++busyDepth;
}

void RecordingHost::EndBusy() {
  calls.push_back("EndBusy");
  --busyDepth;
}

void RecordingHost::Progress(BatchStage stage, int64_t done, int64_t total) {
  progress.push_back(ProgressCall{stage, done, total});
}

int RecordingHost::ProgressCount(BatchStage stage) const {
  return static_cast<int>(
      std::count_if(progress.begin(), progress.end(),
                    [stage](const ProgressCall& c) { return c.stage == stage; }));
}

}  // namespace tokivo::test_support
