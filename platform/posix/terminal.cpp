// The terminal on POSIX: ttys, and SIGINT, SIGTERM and SIGHUP as stop requests.
#include "platform/terminal.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace tokivo {

namespace {

volatile sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

}  // namespace

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void CatchStopRequests() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read waiting at a question returns
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signal, &action, nullptr);
  }
}

bool StopWasRequested() { return stopRequested != 0; }

void BufferStandardOutput() {}

}  // namespace tokivo
