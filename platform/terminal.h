// The terminal front-end's view of the process: whether it talks to a person (standard input and
// standard error as terminals), and Ctrl-C or a termination request taken as a request to stop.
#pragma once

namespace tokivo {

bool StandardInputIsTerminal();
bool StandardErrorIsTerminal();

// From here on, an interrupt (Ctrl-C) or a termination request no longer ends the process: it is
// recorded, and a blocking read of standard input returns. A second one ends the process at once
// with status 130, after the log line being written, if any, and the holds below. Call once.
void CatchStopRequests();

// While it is held (by any thread; the holds are counted), a second request lets the holders
// release it first, a second at most, before it ends the process: a batch holds it over its
// renames, so that the renames under way end and every rename done gets its log line and journal
// record, and no file is left under the private name of a rename cut short.
void HoldSecondStop();
void ReleaseSecondStop();
// How long a second request waits for the holds at most.
inline constexpr int kSecondStopWaitMilliseconds = 1000;

// True once such a request came.
bool StopWasRequested();

// Standard output written in large blocks, flushed where the program flushes it (before each
// question and after each report). On Windows the C runtime otherwise writes to a character
// device (a console, NUL) a few bytes at a time, each with a look at the console's mode: a
// listing of 20,000 names took seconds under Wine. Nothing to do on POSIX.
void BufferStandardOutput();

}  // namespace tokivo
