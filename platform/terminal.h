// Whether the terminal front-end talks to a person: standard input and standard error as ttys.
#pragma once

namespace tokivo {

bool StandardInputIsTerminal();
bool StandardErrorIsTerminal();

}  // namespace tokivo
