// The terminal on Windows: a console on standard input and error, and Ctrl-C and Ctrl-Break as
// stop requests (closing the console window still ends the process at once).
#include "platform/terminal.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace tokivo {

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> secondStopHolds{0};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // A second request while the batch stops ends the program at once, once the renames under
      // way have ended and been written down (a second at most).
      if (stopRequested.exchange(true)) {
        constexpr int kStepMilliseconds = 5;
        for (int waited = 0; waited < kSecondStopWaitMilliseconds && secondStopHolds.load() != 0;
             waited += kStepMilliseconds) {
          Sleep(kStepMilliseconds);
        }
        ExitProcess(130);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// A console, not merely a character device: the NUL device is one too.
bool IsConsole(DWORD standardHandle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

}  // namespace

bool StandardInputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }

bool StandardErrorIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

void CatchStopRequests() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void HoldSecondStop() { secondStopHolds.fetch_add(1); }

void ReleaseSecondStop() { secondStopHolds.fetch_sub(1); }

bool StopWasRequested() { return stopRequested; }

void BufferStandardOutput() { std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16); }

}  // namespace tokivo
