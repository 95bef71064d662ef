// The terminal on POSIX: ttys, and SIGINT, SIGTERM and SIGHUP as stop requests.
#include "platform/terminal.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>

#include "platform/posix/stop_signals.h"

namespace tokivo {

namespace {

constexpr int kInterruptedExit = 130;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Sent by the signal thread to the main thread, so that a blocking read there (of an answer on
// standard input) returns; caught and otherwise ignored.
constexpr int kWakeSignal = SIGURG;

std::atomic<int> stopRequests{0};
std::atomic<int> appendsInProgress{0};
std::atomic<int> secondStopHolds{0};
std::atomic<bool> exitRequested{false};
std::atomic<bool> holdsWaitedFor{false};  // the second request's wait for the holds is over
pthread_t mainThread;

// Ends the program once a second request came and nothing holds it back: never in a log line,
// and not before the holds are released or waited for long enough.
void ExitIfFree() {
  if (exitRequested.load() && appendsInProgress.load() == 0 &&
      (secondStopHolds.load() == 0 || holdsWaitedFor.load())) {
    _exit(kInterruptedExit);
  }
}

// The first request asks the batch to stop after the entry at hand; a second one, while it stops,
// ends the program at once (after a log line being written, and the holds).
void OnStopSignal(int) {
  if (stopRequests.fetch_add(1) == 0) {
    pthread_kill(mainThread, kWakeSignal);
    return;
  }
  exitRequested = true;
  ExitIfFree();
}

// On the stop signals' own thread, once a second request came: the holds get their time, then the
// program ends (or, in a log line, as the line is done).
void WaitForTheHolds() {
  constexpr int kStepMilliseconds = 5;
  const struct timespec step { 0, kStepMilliseconds * 1000000L };
  for (int waited = 0; waited < kSecondStopWaitMilliseconds && secondStopHolds.load() != 0;
       waited += kStepMilliseconds) {
    nanosleep(&step, nullptr);
  }
  holdsWaitedFor = true;
  ExitIfFree();
}

void OnWakeSignal(int) {}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kStopSignals) sigaddset(&set, signal);
  return set;
}

// The one thread that takes the stop signals; every other thread holds them off. A thread held in
// a system call that a caught signal does not end (a hung FUSE or network mount) would keep a
// request pending, unseen, and the kernel drops a second one of the same kind: here the requests
// always arrive.
void* TakeStopSignals(void*) {
  const sigset_t set = StopSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  for (;;) {
    pause();
    if (exitRequested.load()) WaitForTheHolds();
  }
  return nullptr;
}

}  // namespace

SecondStopHeldOff::SecondStopHeldOff() { appendsInProgress.fetch_add(1); }

SecondStopHeldOff::~SecondStopHeldOff() {
  if (appendsInProgress.fetch_sub(1) == 1) ExitIfFree();
}

void HoldSecondStop() { secondStopHolds.fetch_add(1); }

void ReleaseSecondStop() {
  if (secondStopHolds.fetch_sub(1) == 1) ExitIfFree();
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void CatchStopRequests() {
  mainThread = pthread_self();
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read waiting at a question returns
  action.sa_handler = OnWakeSignal;
  sigaction(kWakeSignal, &action, nullptr);
  action.sa_handler = OnStopSignal;
  for (const int signal : kStopSignals) {
    sigaction(signal, &action, nullptr);
  }
  // Held off here and in every thread started from here on, taken by a thread of their own; the
  // main thread takes them itself only when that thread cannot be had.
  const sigset_t set = StopSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  pthread_t taker;
  if (pthread_create(&taker, nullptr, TakeStopSignals, nullptr) == 0) {
    pthread_detach(taker);
  } else {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
}

bool StopWasRequested() { return stopRequests.load() != 0; }

void BufferStandardOutput() {}

}  // namespace tokivo
