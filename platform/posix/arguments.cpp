// The command line on POSIX: argv as the kernel handed it over.
#include "platform/arguments.h"

namespace tokivo {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace tokivo
