// The terminal's side of a rename batch.
#include "cli/terminal_host.h"

#include <algorithm>
#include <cctype>

#include "platform/code_page.h"

namespace tokivo {

namespace {

// Redraws of the counter are kept this far apart, so that printing never slows a batch down.
constexpr int64_t kProgressStep = 100;

const char* StageLabel(BatchStage stage) {
  switch (stage) {
    case BatchStage::kCollect:
      return "集めています / collecting";
    case BatchStage::kScan:
      return "調べています / scanning";
    case BatchStage::kRename:
      return "リネームしています / renaming";
  }
  return "";
}

bool IsYes(std::string answer) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  answer.erase(answer.begin(), std::find_if(answer.begin(), answer.end(), notSpace));
  answer.erase(std::find_if(answer.rbegin(), answer.rend(), notSpace).base(), answer.end());
  std::transform(answer.begin(), answer.end(), answer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return answer == "y" || answer == "yes";
}

}  // namespace

TerminalHost::TerminalHost(const TerminalHostOptions& options, std::istream& in, std::ostream& out,
                           std::ostream& err)
    : options_(options), in_(in), out_(out), err_(err) {}

bool TerminalHost::AskOkCancel(const std::string& text) {
  if (options_.yes || options_.dryRun) {
    return true;
  }
  return Ask(HostText(text) + " [y/N]: ");
}

int TerminalHost::ConfirmListing(const RenameListing& listing) {
  ClearProgress();
  // "\n" ends a line; on Windows the stream's text mode writes it as CR LF. The lines are made
  // into a buffer of some tens of kilobytes at a time and written as it fills.
  constexpr std::size_t kWriteBytes = 64 * 1024;
  std::string text;
  std::string line;
  text.reserve(kWriteBytes + 4096);
  for (std::size_t i = 0; i < listing.size(); ++i) {
    line.clear();
    listing.AppendLine(i, line);
    AppendHostNameText(text, line);
    text += '\n';
    if (text.size() >= kWriteBytes) {
      out_.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  out_ << std::flush;
  if (options_.dryRun) {
    return 0;
  }
  if (options_.yes) {
    return 1;
  }
  return Ask(HostText(kConfirmText)) ? 1 : 0;
}

void TerminalHost::Report(const std::string& text) {
  ClearProgress();
  out_ << HostText(text) << '\n' << std::flush;
}

void TerminalHost::ReportError(const std::string& text) {
  ClearProgress();
  err_ << HostText(text) << '\n' << std::flush;
}

void TerminalHost::ReportWarning(const std::string& text) {
  ClearProgress();
  err_ << HostText(text) << '\n' << std::flush;
}

void TerminalHost::Progress(BatchStage stage, int64_t done, int64_t total) {
  if (!options_.errorIsTerminal) {
    return;
  }
  // While collecting the total is unknown: the count itself tells when the batch is long.
  const int64_t size = stage == BatchStage::kCollect ? done : total;
  if (size <= kProgressThreshold) {
    return;
  }
  const bool last = total > 0 && done == total;
  if (progressShown_ && stage == progressStage_ && done - progressDone_ < kProgressStep && !last) {
    return;
  }
  err_ << "\r\x1b[K" << HostText(StageLabel(stage)) << ' ' << done;
  if (total > 0) {
    err_ << " / " << total;
  }
  err_ << std::flush;
  progressShown_ = true;
  progressStage_ = stage;
  progressDone_ = done;
}

bool TerminalHost::Ask(const std::string& question) {
  ClearProgress();
  out_ << std::flush;
  err_ << question << std::flush;
  bool yes = false;
  if (StopRequested()) {
    err_ << '\n';
  } else if (!options_.inputIsTerminal) {
    err_ << "n\n"
         << HostText(
                "(標準入力が端末ではありません。--yes で質問を省けます / standard input is "
                "not a terminal; --yes skips the questions)")
         << '\n';
  } else {
    std::string answer;
    if (std::getline(in_, answer) && !StopRequested()) {
      yes = IsYes(answer);
    } else {
      err_ << '\n';
    }
  }
  err_ << std::flush;
  if (!yes) {
    declined_ = true;
  }
  return yes;
}

void TerminalHost::ClearProgress() {
  if (progressShown_) {
    err_ << "\r\x1b[K" << std::flush;
    progressShown_ = false;
  }
}

}  // namespace tokivo
