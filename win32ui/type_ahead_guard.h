// Keeps presses meant for something else from answering a box of a batch (the question, the
// confirmation, the summary and the notes after it): what the user typed or clicked before the box
// was shown is thrown away, and the box's buttons take Enter and Space only as the type-ahead rule
// says, so that the second press of a double press cannot carry through to a box nobody has seen.
#pragma once

#include <windows.h>

#include <optional>

namespace tokivo::win32ui {

// Throws away the keyboard and mouse input waiting in this thread's queue. Called right before a
// guarded box is shown.
void DiscardPendingInput();

// True when a window of another program is the foreground window.
bool AnotherProgramIsActive();

// While it lives, the boxes and dialogs that this thread shows take Enter or Space on a button as
// the type-ahead rule says, the quiet time counted from when the box was last brought forward: at
// once when the program is active, else once the user brings the program forward. A click takes
// at once. One at a time on a thread.
class TypeAheadGuard {
 public:
  TypeAheadGuard();
  ~TypeAheadGuard();
  TypeAheadGuard(const TypeAheadGuard&) = delete;
  TypeAheadGuard& operator=(const TypeAheadGuard&) = delete;

 private:
  HHOOK messages_ = nullptr;
  HHOOK activations_ = nullptr;
  HHOOK programActivations_ = nullptr;
};

// Whether a guarded box lets this key message through, `broughtForwardAt` being the tick count at
// which the box was last brought forward, none while it waits behind another program.
bool TakesKey(const MSG& message, std::optional<DWORD> broughtForwardAt, bool focusOnButton);

}  // namespace tokivo::win32ui
