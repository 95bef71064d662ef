// The terminal host on its own: questions, answers, listing, reports and the progress counter,
// through string streams in place of the terminal.
#include "cli/terminal_host.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/host.h"

namespace tokivo {
namespace {

// The host is constructed from the three streams, and members are initialised in the order of
// their declaration, so host must stay last.
struct Terminal {
  explicit Terminal(const TerminalHostOptions& options, const std::string& typed = "")
      : in(typed), host(options, in, out, err) {}
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  TerminalHost host;
};

TerminalHostOptions Interactive() {
  TerminalHostOptions options;
  options.inputIsTerminal = true;
  return options;
}

TEST(TerminalHostTest, AnswersFromTheTerminal) {
  struct Row {
    const char* name;
    std::string typed;
    bool firstYes;
    bool confirmed;
  };
  // Only "y" and "yes" agree, whatever their case and the spaces around them. An empty line, the
  // end of the input and any other word count as no, so nothing is renamed by accident.
  const std::vector<Row> rows = {
      {"y and y", "y\ny\n", true, true},           {"YES and  yes ", "YES\n yes \n", true, true},
      {"y then n", "y\nn\n", true, false},         {"y then Enter", "y\n\n", true, false},
      {"y then end of input", "y\n", true, false}, {"no", "no\n", false, false},
      {"something else", "ok\n", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Terminal terminal(Interactive(), row.typed);
    const bool yes = terminal.host.AskOkCancel("本当に実行するのけ？");
    EXPECT_EQ(yes, row.firstYes);
    // The second question is put only after a yes to the first.
    if (yes) {
      // The listing comes as lines and goes to a stream that ends lines in "\n".
      EXPECT_EQ(terminal.host.ConfirmListing(RenameListing({"a.jpg -> b.jpg", "c.jpg -> "})),
                row.confirmed ? 1 : 0);
      EXPECT_EQ(terminal.out.str(), "a.jpg -> b.jpg\nc.jpg -> \n");
    }
    // One no to either question is enough: in "y then n" the first answer is true, the listing is
    // not confirmed, and declined() is true.
    EXPECT_EQ(terminal.host.declined(), !row.confirmed);
    // The program's words in the host's code page.
    EXPECT_EQ(terminal.err.str().rfind(HostText("本当に実行するのけ？ [y/N]: "), 0), 0u);
    // Questions go to the error stream, which leaves standard output with the listing alone. The
    // confirm text may appear only when the second question was reached.
    EXPECT_EQ(terminal.err.str().find(HostText(kConfirmText)) != std::string::npos, yes);
  }
}

TEST(TerminalHostTest, InputThatIsNotATerminalIsNeverRead) {
  TerminalHostOptions options;
  options.inputIsTerminal = false;
  // The typed text would agree to both questions, so a refusal shows that it was not used.
  Terminal terminal(options, "y\ny\n");
  EXPECT_FALSE(terminal.host.AskOkCancel("本当に実行するのけ？"));
  EXPECT_EQ(terminal.host.ConfirmListing(RenameListing({"x"})), 0);
  EXPECT_TRUE(terminal.host.declined());
  // Position 0 means that not a single character was taken; a stream that had run into its end
  // would report -1 here.
  EXPECT_EQ(terminal.in.tellg(), 0);
}

TEST(TerminalHostTest, YesAndDryRunAskNothing) {
  TerminalHostOptions yes;
  yes.yes = true;
  Terminal withYes(yes);
  EXPECT_TRUE(withYes.host.AskOkCancel("本当に実行するのけ？"));
  EXPECT_EQ(withYes.host.ConfirmListing(RenameListing({"x"})), 1);
  EXPECT_EQ(withYes.err.str(), "");

  TerminalHostOptions dryRun;
  dryRun.dryRun = true;
  // Both options are set to show that dryRun wins: the first question passes, but the listing is
  // not confirmed.
  dryRun.yes = true;
  Terminal withDryRun(dryRun);
  EXPECT_TRUE(withDryRun.host.AskOkCancel("本当に実行するのけ？"));
  EXPECT_EQ(withDryRun.host.ConfirmListing(RenameListing({"x"})), 0);  // stops after the listing
  EXPECT_EQ(withDryRun.out.str(), "x\n");
  EXPECT_EQ(withDryRun.err.str(), "");
  // Stopping after a dry run's listing is what was asked for and must not count as a refusal by
  // the user.
  EXPECT_FALSE(withDryRun.host.declined());
}

TEST(TerminalHostTest, ReportsGoToStdoutAndErrorsToStderr) {
  TerminalHostOptions options;
  // The value 2 must come back as it was given, not reduced to 0 or 1.
  options.logFlag = 2;
  Terminal terminal(options);
  EXPECT_EQ(terminal.host.ReadLogCheckBox(), 2);
  // Report adds the final line feed itself and turns the text into the host's code page.
  terminal.host.Report("1 コ\n2 コ");
  terminal.host.ReportError("oops");
  EXPECT_EQ(terminal.out.str(), HostText("1 コ\n2 コ\n"));
  EXPECT_EQ(terminal.err.str(), "oops\n");
}

TEST(TerminalHostTest, ProgressCounterOnlyOnATerminalPastTheThreshold) {
  struct Row {
    const char* name;
    bool errorIsTerminal;
    int64_t files;
    bool shown;
  };
  // The counter needs strictly more files than kProgressThreshold: one more shows it, the
  // threshold itself does not.
  const std::vector<Row> rows = {
      {"long batch on a terminal", true, kProgressThreshold + 1, true},
      {"threshold itself", true, kProgressThreshold, false},
      {"not a terminal", false, kProgressThreshold + 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TerminalHostOptions options;
    options.errorIsTerminal = row.errorIsTerminal;
    // A dry run asks no question, so the error stream holds the counter and nothing else.
    options.dryRun = true;
    Terminal terminal(options);
    for (int64_t i = 1; i <= row.files; ++i) {
      // While collecting, the total is passed as 0 and the line shows the count alone; scanning
      // shows both, as "N / N" at the end.
      terminal.host.Progress(BatchStage::kCollect, i, 0);
    }
    for (int64_t i = 1; i <= row.files; ++i) {
      terminal.host.Progress(BatchStage::kScan, i, row.files);
    }
    terminal.host.ConfirmListing(RenameListing(std::vector<std::string>()));
    const std::string err = terminal.err.str();
    // The last count of each stage must have been drawn, although not every file causes a redraw.
    EXPECT_EQ(err.find("collecting " + std::to_string(row.files)) != std::string::npos, row.shown);
    const std::string lastScan =
        "scanning " + std::to_string(row.files) + " / " + std::to_string(row.files);
    EXPECT_EQ(err.find(lastScan) != std::string::npos, row.shown);
    if (row.shown) {
      // One line redrawn in place, cleared before the listing; never a line feed.
      EXPECT_EQ(err.find('\n'), std::string::npos);
      // The last four bytes are a carriage return and the terminal's "erase to the end of the
      // line", so the listing starts on an empty line.
      EXPECT_EQ(err.substr(err.size() - 4), "\r\x1b[K");
      EXPECT_LT(err.size(), 4000u);  // redrawn every hundred files, not every file
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

}  // namespace
}  // namespace tokivo
