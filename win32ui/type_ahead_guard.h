// Keeps presses meant for something else from answering the question or the confirmation: what
// the user typed or clicked before the box was shown is thrown away, and for a short moment after
// the box appears its default button takes neither Enter nor Space, so that the second press of a
// double press cannot carry through to a box nobody has seen.
#pragma once

#include <windows.h>

namespace tokivo::win32ui {

// How long after a guarded box appears (or comes to the front) its buttons stay deaf to Enter and
// Space. People press a key twice 20 to 600 ms apart when they mean to press it once, and a box
// can appear at once after the first press, so the quiet time has to outlast 600 ms; 750 ms
// leaves a margin, yet stays below the second or so that anyone needs to see a new box and read
// its first line, so a deliberate answer is not refused. The same as the Qt window's.
inline constexpr DWORD kTypeAheadQuietMs = 750;

// Throws away the keyboard and mouse input waiting in this thread's queue. Called right before a
// guarded box is shown.
void DiscardPendingInput();

// While it lives, the boxes and dialogs that this thread shows take no Enter or Space on a button
// pressed before kTypeAheadQuietMs have passed since the box was last activated, and never a key
// held down (an auto-repeat). A click takes at once. One at a time on a thread.
class TypeAheadGuard {
 public:
  TypeAheadGuard();
  ~TypeAheadGuard();
  TypeAheadGuard(const TypeAheadGuard&) = delete;
  TypeAheadGuard& operator=(const TypeAheadGuard&) = delete;

 private:
  HHOOK messages_ = nullptr;
  HHOOK activations_ = nullptr;
};

// Whether a guarded box lets this key message through, `activatedAt` being the tick count at
// which the box was last activated.
bool TakesKey(const MSG& message, DWORD activatedAt, bool focusOnButton);

}  // namespace tokivo::win32ui
