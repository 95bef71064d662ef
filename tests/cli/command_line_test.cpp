// The command line of tokivo-cli: what each argument list asks for.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tokivo {
namespace {

using Action = CommandLine::Action;

// Each row compares the whole result, also for a usage error: what was read is kept beside the
// error. With only "--yes" the action is kUsageError, yet yes is true.
TEST(CommandLineTest, ReadsOptionsAndPathsInOrder) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    Action action;
    bool yes;
    bool dryRun;
    // Empty means that no --suffix was given, which differs from 0 (numeric) and 1 (alpha).
    // logFlag works the same way: empty, 0 for --no-log, 1 for --log.
    std::optional<int32_t> suffixMode;
    std::optional<int32_t> logFlag;
    std::vector<std::string> paths;
  };
  // An unknown option does not stop the reading: "--quiet" makes the line a usage error, and the
  // "x" after it still lands in paths. That is also how a later --help can win over "--bogus".
  // After "--" even "--yes" is a path and leaves the flag false.
  const std::vector<Row> rows = {
      {"paths only", {"a", "b/"}, Action::kRun, false, false, {}, {}, {"a", "b/"}},
      {"every option",
       {"--yes", "--dry-run", "--suffix=alpha", "--no-log", "x"},
       Action::kRun,
       true,
       true,
       1,
       0,
       {"x"}},
      {"options after paths",
       {"x", "--suffix=numeric", "--log"},
       Action::kRun,
       false,
       false,
       0,
       1,
       {"x"}},
      {"the last of a pair wins",
       {"--log", "--no-log", "--suffix=numeric", "--suffix=alpha", "x"},
       Action::kRun,
       false,
       false,
       1,
       0,
       {"x"}},
      {"after -- everything is a path",
       {"--", "--yes", "-"},
       Action::kRun,
       false,
       false,
       {},
       {},
       {"--yes", "-"}},
      {"empty argument is a path", {""}, Action::kRun, false, false, {}, {}, {""}},
      {"no path", {"--yes"}, Action::kUsageError, true, false, {}, {}, {}},
      {"nothing at all", {}, Action::kUsageError, false, false, {}, {}, {}},
      {"unknown option", {"--quiet", "x"}, Action::kUsageError, false, false, {}, {}, {"x"}},
      {"bad suffix", {"--suffix=Alpha", "x"}, Action::kUsageError, false, false, {}, {}, {"x"}},
      {"help wins", {"--bogus", "--help"}, Action::kHelp, false, false, {}, {}, {}},
      {"version", {"--version"}, Action::kVersion, false, false, {}, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CommandLine line = ParseCommandLine(row.args);
    EXPECT_EQ(line.action, row.action);
    EXPECT_EQ(line.yes, row.yes);
    EXPECT_EQ(line.dryRun, row.dryRun);
    EXPECT_EQ(line.suffixMode, row.suffixMode);
    EXPECT_EQ(line.logFlag, row.logFlag);
    EXPECT_EQ(line.paths, row.paths);
    // The error must be empty for a line that runs. That a usage error names its argument is
    // checked by the tests further down.
    if (row.action == Action::kRun) {
      EXPECT_EQ(line.error, "");
    }
  }
}

TEST(CommandLineTest, ReadsThePhotographersOptions) {
  const struct {
    std::vector<std::string> args;
    bool usageError;
    std::optional<DateRule> dateRule;
    std::optional<bool> companions;
    // Signed minutes: +9:00 is 9 * 60 = 540, and -0:30 is -30, so the sign must count even though
    // the hour is zero. A value needs its sign, its minutes and the "=" form, and +49:00 is out of
    // range.
    int32_t offsetMinutes;
  } rows[] = {
      {{"x"}, false, std::nullopt, std::nullopt, 0},
      {{"--date=taken", "--companions", "--offset=+9:00", "x"}, false, DateRule::kTaken, true, 540},
      {{"--date=taken", "--date=latest", "--no-companions", "--offset=-0:30", "x"},
       false,
       DateRule::kLatest,
       false,
       -30},
      {{"--date=Taken", "x"}, true, std::nullopt, std::nullopt, 0},
      {{"--offset=9", "x"}, true, std::nullopt, std::nullopt, 0},
      {{"--offset=+49:00", "x"}, true, std::nullopt, std::nullopt, 0},
      {{"--offset", "+1:00", "x"}, true, std::nullopt, std::nullopt, 0},
  };
  for (const auto& row : rows) {
    // These rows have no name, so the first argument identifies them. The rows with a usage error
    // put the refused argument first, because the check of the error text looks for exactly that
    // one.
    SCOPED_TRACE(row.args[0]);
    const CommandLine line = ParseCommandLine(row.args);
    EXPECT_EQ(line.action == CommandLine::Action::kUsageError, row.usageError) << line.error;
    if (row.usageError) {
      EXPECT_NE(line.error.find(row.args[0]), std::string::npos) << line.error;
      // The values of a refused line are not compared, so the empty options and the 0 in those
      // rows are only fillers.
      continue;
    }
    EXPECT_EQ(line.dateRule, row.dateRule);
    EXPECT_EQ(line.companions, row.companions);
    EXPECT_EQ(line.offsetMinutes, row.offsetMinutes);
  }
}

// The error must quote the argument as it was typed, with its value: "--suffix=Alpha" in full, not
// just the option. For --undo the batch is an argument of its own, so there the refused "0x1" is
// what has to appear.
TEST(CommandLineTest, UsageErrorNamesTheArgument) {
  EXPECT_NE(ParseCommandLine({"--quiet", "x"}).error.find("--quiet"), std::string::npos);
  EXPECT_NE(ParseCommandLine({"--suffix=Alpha", "x"}).error.find("--suffix=Alpha"),
            std::string::npos);
  EXPECT_NE(ParseCommandLine({"--undo", "0x1"}).error.find("0x1"), std::string::npos);
}

TEST(CommandLineTest, UndoAndHistoryStandAlone) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    CommandLine::Action action;
    // Empty both when --undo names no batch and when there is no undo at all; the action tells the
    // two apart.
    std::optional<uint64_t> undoBatch;
  };
  using Action = CommandLine::Action;
  // The argument after --undo is taken as its batch unless it is an option: in "--undo --dry-run"
  // the batch stays empty. 99999999999999999999 does not fit in 64 bits (the largest value is
  // 18446744073709551615) and must be refused, not wrapped. With "--undo 3 photos" the 3 is kept
  // although the line is an error, while after "--" the 3 is a PATH, which undo does not accept.
  const std::vector<Row> rows = {
      {"undo the latest", {"--undo"}, Action::kUndo, {}},
      {"undo a batch, asked as a batch is",
       {"--yes", "--undo", "12", "--no-log"},
       Action::kUndo,
       12},
      {"dry run", {"--undo", "--dry-run"}, Action::kUndo, {}},
      {"history", {"--history"}, Action::kHistory, {}},
      {"a batch that is no number", {"--undo", "photos"}, Action::kUsageError, {}},
      {"batch 0", {"--undo", "0"}, Action::kUsageError, {}},
      {"a number too large", {"--undo", "99999999999999999999"}, Action::kUsageError, {}},
      {"undo with a PATH", {"--undo", "3", "photos"}, Action::kUsageError, 3},
      {"a PATH after --", {"--undo", "--", "3"}, Action::kUsageError, {}},
      {"history with a PATH", {"--history", "photos"}, Action::kUsageError, {}},
      {"history with --yes", {"--history", "--yes"}, Action::kUsageError, {}},
      {"both", {"--history", "--undo"}, Action::kUsageError, {}},
      {"help wins", {"--undo", "x", "--help"}, Action::kHelp, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CommandLine line = ParseCommandLine(row.args);
    EXPECT_EQ(line.action, row.action);
    EXPECT_EQ(line.undoBatch, row.undoBatch);
  }
}

}  // namespace
}  // namespace tokivo
