// The command line of tokivo-cli: its options, its PATH arguments and its usage and help texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/photo_options.h"

namespace tokivo {

struct CommandLine {
  enum class Action { kRun, kUndo, kHistory, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  bool yes = false;                   // --yes: every question answered yes
  bool dryRun = false;                // --dry-run: the listing only
  std::optional<int32_t> suffixMode;  // --suffix=alpha (1) or numeric (0)
  std::optional<int32_t> logFlag;     // --log (1) or --no-log (0)
  std::optional<uint64_t> undoBatch;  // --undo BATCH: the batch to take back (none: the latest)
  std::optional<DateRule> dateRule;   // --date=latest or --date=taken
  std::optional<bool> companions;     // --companions or --no-companions
  int32_t offsetMinutes = 0;          // --offset=±H:MM
  std::vector<std::string> paths;     // in the order given
  std::string error;                  // what was wrong, for kUsageError
};

// Reads the arguments after the program name. "--" ends the options; everything after it, and
// every argument not starting with "-", is a PATH. "--undo" may be followed by a batch number;
// "--undo" and "--history" take no PATH. "--help" and "--version" win over the rest.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// One-line usage, in Japanese and English.
std::string UsageText();
// The full help, in Japanese and English, naming the work folder where this copy keeps the
// settings file and the rename log (empty: it cannot be told).
std::string HelpText(const std::string& workFolder);

}  // namespace tokivo
