// Terminal tests on POSIX.
#include "platform/terminal.h"

#include <unistd.h>

namespace tokivo {

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace tokivo
