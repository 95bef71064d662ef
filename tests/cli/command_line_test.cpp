// The command line of tokivo-cli: what each argument list asks for.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tokivo {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, ReadsOptionsAndPathsInOrder) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    Action action;
    bool yes;
    bool dryRun;
    std::optional<int32_t> suffixMode;
    std::optional<int32_t> logFlag;
    std::vector<std::string> paths;
  };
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
    if (row.action == Action::kRun) {
      EXPECT_EQ(line.error, "");
    }
  }
}

TEST(CommandLineTest, UsageErrorNamesTheArgument) {
  EXPECT_NE(ParseCommandLine({"--quiet", "x"}).error.find("--quiet"), std::string::npos);
  EXPECT_NE(ParseCommandLine({"--suffix=Alpha", "x"}).error.find("--suffix=Alpha"),
            std::string::npos);
}

}  // namespace
}  // namespace tokivo
