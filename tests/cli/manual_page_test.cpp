// The manual page of tokivo-cli against the program: every option it documents is one the
// command line takes, and it documents the same options as --help.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cli/command_line.h"

namespace tokivo {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every long option named in a text, such as --yes, --suffix=alpha or --offset=±H:MM.
std::set<std::string> OptionsIn(const std::string& text) {
  static const std::regex option("--[a-z][a-z-]*(=[a-z]+|=±H:MM)?");
  std::set<std::string> options;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    options.insert(it->str());
  }
  return options;
}

// The options a manual page (scdoc source) documents: its synopsis, and the terms of the list
// in its OPTIONS section (the lines that begin with an option in bold).
std::string DocumentedOptions(const std::string& page) {
  std::string documented;
  std::istringstream in(page);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0) {
      section = line.substr(2);
    } else if (section == "SYNOPSIS" || (section == "OPTIONS" && line.rfind("*-", 0) == 0)) {
      documented += line + '\n';
    }
  }
  return documented;
}

TEST(ManualPageTest, DocumentsTheOptionsTheCommandLineTakes) {
  const std::set<std::string> manual =
      OptionsIn(DocumentedOptions(ReadText(TOKIVO_CLI_MANUAL_SOURCE)));
  ASSERT_FALSE(manual.empty());
  for (const std::string& option : manual) {
    SCOPED_TRACE(option);
    // Taken with a PATH, or (--undo, --history) on its own; a value shown as its form is given
    // as a value of that form.
    const std::string given = std::regex_replace(option, std::regex("±H:MM"), "-1:30");
    const CommandLine line = ParseCommandLine({given, "photos"});
    const CommandLine alone = ParseCommandLine({given});
    EXPECT_TRUE(line.action != CommandLine::Action::kUsageError ||
                alone.action != CommandLine::Action::kUsageError)
        << line.error;
  }
  EXPECT_EQ(manual, OptionsIn(HelpText("/home/someone/.local/state/tokivo")));
}

}  // namespace
}  // namespace tokivo
