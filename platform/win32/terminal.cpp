// Terminal tests on Windows: a console (or a character device) on standard input and error.
#include "platform/terminal.h"

#include <io.h>
#include <stdio.h>

namespace tokivo {

bool StandardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace tokivo
