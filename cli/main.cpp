// tokivo-cli: the terminal front-end. One run is one drop of the PATH arguments, through the same
// start-up and rename batch as the window.
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/host_file_system.h"
#include "app/startup.h"
#include "cli/command_line.h"
#include "cli/drop_paths.h"
#include "cli/history_text.h"
#include "cli/not_renamed_report.h"
#include "cli/terminal_host.h"
#include "engine/rename_batch.h"
#include "engine/undo.h"
#include "platform/arguments.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/terminal.h"

namespace {

enum ExitStatus : int {
  kExitDone = 0,          // dry run, or every entry renamed
  kExitNotAll = 1,        // some entry was not renamed, a path was refused or not found, a log
                          // line could not be written, or there was nothing to undo
  kExitUsage = 2,         // unknown option, no PATH (and no --undo or --history)
  kExitDeclined = 3,      // no at a question; nothing renamed
  kExitInterrupted = 130  // Ctrl-C or a termination request: the batch stopped
};

// The log flag as the window's check box would read it from the settings: 0, 1 or 2 (the
// indeterminate state), any other value becomes 0.
int32_t LogCheckBoxFrom(int32_t logFlag) { return logFlag >= 0 && logFlag <= 2 ? logFlag : 0; }

// Tells the files not renamed and gives the exit status of a batch that has run; `notAll` when
// something outside the batch already kept it from being whole.
int ExitStatusOf(const tokivo::RenameBatch& batch, const tokivo::TerminalHost& host, bool dryRun,
                 bool notAll) {
  std::cout << std::flush;
  std::cerr << tokivo::NotRenamedReport(batch.notRenamed) << std::flush;

  if (tokivo::StopWasRequested()) {
    return kExitInterrupted;
  }
  if (host.declined()) {
    return kExitDeclined;
  }
  if (dryRun) {
    return notAll || batch.errorFlag != 0 ? kExitNotAll : kExitDone;
  }
  const bool allDone =
      batch.failedCount == 0 && batch.errorFlag == 0 && !batch.logIncomplete && !notAll;
  return allDone ? kExitDone : kExitNotAll;
}

int Run(const std::vector<std::string>& args) {
  using tokivo::CommandLine;
  const CommandLine line = tokivo::ParseCommandLine(args);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::cout << tokivo::HelpText(tokivo::WorkFolderFor(tokivo::ExecutablePath()));
      return kExitDone;
    case CommandLine::Action::kVersion:
      std::cout << "tokivo-cli " << TOKIVO_VERSION << '\n';
      return kExitDone;
    case CommandLine::Action::kUsageError:
      std::cerr << "tokivo-cli: " << line.error << '\n' << tokivo::HostText(tokivo::UsageText());
      return kExitUsage;
    case CommandLine::Action::kRun:
    case CommandLine::Action::kUndo:
    case CommandLine::Action::kHistory:
      break;
  }
  tokivo::CatchStopRequests();
  tokivo::BufferStandardOutput();

  // Start-up as the window's; the settings file is read here and never written by this program.
  const tokivo::StartUpResult start = tokivo::StartUp(
      [](const std::string& text) { std::cerr << tokivo::HostText(text) << std::endl; });
  tokivo::HostFileSystem files;

  if (line.action == CommandLine::Action::kHistory) {
    std::cout << tokivo::HistoryText(
                     tokivo::JournalBatches(tokivo::ReadJournal(files, start.workFolder)))
              << std::flush;
    return kExitDone;
  }

  tokivo::TerminalHostOptions options;
  options.yes = line.yes;
  options.dryRun = line.dryRun;
  options.logFlag = line.logFlag.value_or(LogCheckBoxFrom(start.choices.logFlag));
  options.inputIsTerminal = tokivo::StandardInputIsTerminal();
  options.errorIsTerminal = tokivo::StandardErrorIsTerminal();
  options.stopRequested = tokivo::StopWasRequested;
  options.holdSecondStop = [](bool held) {
    held ? tokivo::HoldSecondStop() : tokivo::ReleaseSecondStop();
  };
  tokivo::TerminalHost host(options, std::cin, std::cout, std::cerr);
  tokivo::RenameBatch batch;
  batch.suffixMode = line.suffixMode.value_or(start.choices.suffixMode);
  batch.listingOnly = line.dryRun;

  // An undo is a batch of its own, from the journal rather than from PATHs.
  if (line.action == CommandLine::Action::kUndo) {
    const tokivo::UndoResult undone =
        tokivo::RunUndoBatch(batch, host, files, start.workFolder, line.undoBatch);
    return ExitStatusOf(batch, host, line.dryRun, undone == tokivo::UndoResult::kNothingToUndo);
  }

  // Every PATH as the file system resolves it; one that cannot be taken is told and left out.
  bool pathRefused = false;
  std::vector<std::string> paths;
  for (const std::string& argument : line.paths) {
    tokivo::DroppedPath dropped = tokivo::DroppedPathFrom(argument);
    if (!dropped.error.empty()) {
      std::cerr << "tokivo-cli: " << tokivo::HostNameText(tokivo::EscapeName(argument)) << ": "
                << tokivo::HostText(dropped.error) << '\n';
      pathRefused = true;
      continue;
    }
    paths.push_back(std::move(dropped.path));
  }
  if (paths.empty()) {
    return kExitNotAll;  // nothing left to take
  }
  tokivo::Drop drop = tokivo::MakeDrop(std::move(paths));
  batch.options = start.options;
  batch.options.dateRule = line.dateRule.value_or(start.options.dateRule);
  batch.options.companions = line.companions.value_or(start.options.companions);
  batch.options.offsetMinutes = line.offsetMinutes;
  tokivo::RunRenameBatch(batch, host, drop, files, start.workFolder);
  return ExitStatusOf(batch, host, line.dryRun, pathRefused);
}

}  // namespace

int main(int argc, char** argv) { return Run(tokivo::ProgramArguments(argc, argv)); }
