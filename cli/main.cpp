// tokivo-cli: the terminal front-end. One run is one drop of the PATH arguments, through the same
// start-up and rename batch as the window.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/host_file_system.h"
#include "app/startup.h"
#include "cli/command_line.h"
#include "cli/drop_paths.h"
#include "cli/terminal_host.h"
#include "engine/rename_batch.h"
#include "platform/terminal.h"

namespace {

enum ExitStatus : int {
  kExitDone = 0,      // dry run, or every entry renamed
  kExitNotAll = 1,    // some entry was not renamed or a path was refused
  kExitUsage = 2,     // unknown option, no PATH
  kExitDeclined = 3,  // no at a question; nothing renamed
};

// The log flag as the window's check box would read it from the settings: 0, 1 or 2 (the
// indeterminate state), any other value becomes 0.
int32_t LogCheckBoxFrom(int32_t logFlag) { return logFlag >= 0 && logFlag <= 2 ? logFlag : 0; }

int Run(const std::vector<std::string>& args) {
  using tokivo::CommandLine;
  const CommandLine line = tokivo::ParseCommandLine(args);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::cout << tokivo::HelpText();
      return kExitDone;
    case CommandLine::Action::kVersion:
      std::cout << "tokivo-cli " << TOKIVO_VERSION << '\n';
      return kExitDone;
    case CommandLine::Action::kUsageError:
      std::cerr << "tokivo-cli: " << line.error << '\n' << tokivo::UsageText();
      return kExitUsage;
    case CommandLine::Action::kRun:
      break;
  }

  // Start-up as the window's; the settings file is read here and never written by this program.
  const tokivo::StartUpResult start =
      tokivo::StartUp([](const std::string& text) { std::cerr << text << std::endl; });
  const tokivo::Choices& choices = start.choices;

  std::error_code error;
  const std::filesystem::path currentFolder = std::filesystem::current_path(error);
  std::vector<std::string> paths;
  for (const std::string& path : line.paths) {
    if (error && !path.empty() && path.front() != '/') {
      std::cerr << "tokivo-cli: 現在のフォルダが分かりません / cannot tell the current folder: "
                << path << '\n';
      return kExitNotAll;
    }
    paths.push_back(tokivo::DroppedPathFrom(path, currentFolder.string()));
  }
  tokivo::Drop drop = tokivo::MakeDrop(std::move(paths));

  tokivo::TerminalHostOptions options;
  options.yes = line.yes;
  options.dryRun = line.dryRun;
  options.logFlag = line.logFlag.value_or(LogCheckBoxFrom(choices.logFlag));
  options.inputIsTerminal = tokivo::StandardInputIsTerminal();
  options.errorIsTerminal = tokivo::StandardErrorIsTerminal();
  tokivo::TerminalHost host(options, std::cin, std::cout, std::cerr);

  tokivo::RenameBatch batch;
  batch.suffixMode = line.suffixMode.value_or(choices.suffixMode);
  tokivo::HostFileSystem files;
  tokivo::RunRenameBatch(batch, host, drop, files, start.workFolder);
  std::cout << std::flush;

  if (host.declined()) {
    return kExitDeclined;
  }
  if (line.dryRun) {
    return kExitDone;
  }
  return batch.failedCount != 0 || batch.errorFlag != 0 ? kExitNotAll : kExitDone;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
