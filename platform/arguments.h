// The program's command-line arguments in the program's own form of names.
#pragma once

#include <string>
#include <vector>

namespace tokivo {

// The arguments after the program's name. On POSIX argv as it is (names are bytes); on Windows
// the wide command line split as the C runtime splits it, in UTF-8, so that a path the ANSI code
// page cannot spell arrives whole (argv there holds "?" in its place).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace tokivo
