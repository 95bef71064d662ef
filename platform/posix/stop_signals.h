// What a stop signal and a log append share on POSIX: a second stop request ends the program at
// once, but never in the middle of a log line.
#pragma once

namespace tokivo {

// While it lives, a second stop request waits: the program ends as the guard goes, so that a log
// line being written (or being cut back) is left whole.
class SecondStopHeldOff {
 public:
  SecondStopHeldOff();
  ~SecondStopHeldOff();
  SecondStopHeldOff(const SecondStopHeldOff&) = delete;
  SecondStopHeldOff& operator=(const SecondStopHeldOff&) = delete;
};

}  // namespace tokivo
