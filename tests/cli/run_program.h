// Runs a real program as a child process: with its input from a file or from a terminal, its
// output captured, and its exit status.
#pragma once

#include <string>
#include <vector>

namespace tokivo::test_support {

struct ProgramResult {
  int exitStatus = -1;  // -1 when the program did not exit normally
  std::string out;      // standard output (on a terminal: everything the terminal showed)
  std::string err;      // standard error (empty on a terminal)
};

// Standard input is a plain file holding `input`; standard output and error are plain files.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::string& workingFolder);

// Standard input, output and error are one pseudo-terminal; `input` is typed into it up front.
ProgramResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input, const std::string& workingFolder);

}  // namespace tokivo::test_support
