// Keeps type-ahead from answering the question or the confirmation.
#include "win32ui/type_ahead_guard.h"

namespace tokivo::win32ui {

namespace {

// The guard of this thread and the time its box was last activated.
thread_local DWORD activatedAt = 0;

bool IsButton(HWND window) {
  wchar_t className[16] = {};
  return window != nullptr && GetClassNameW(window, className, 16) > 0 &&
         lstrcmpiW(className, L"Button") == 0;
}

// Runs for every message of a dialog box's or a message box's own loop, before the dialog sees
// it; a nonzero result throws the message away.
LRESULT CALLBACK FilterMessage(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_DIALOGBOX) {
    const MSG& message = *reinterpret_cast<const MSG*>(lParam);
    if (!TakesKey(message, activatedAt, IsButton(GetFocus()))) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Restarts the quiet time whenever a window of this thread is activated: the box as it appears,
// or again when the user comes back to it.
LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) activatedAt = GetTickCount();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool TakesKey(const MSG& message, DWORD activatedAt, bool focusOnButton) {
  const bool keyDown = message.message == WM_KEYDOWN;
  const bool character = message.message == WM_CHAR;
  if (!keyDown && !character) return true;
  const bool enterOrSpace = keyDown ? message.wParam == VK_RETURN || message.wParam == VK_SPACE
                                    : message.wParam == L'\r' || message.wParam == L' ';
  // Enter in the listing box (the only one that wants it) breaks a line; it answers nothing.
  if (!enterOrSpace || !focusOnButton) return true;
  if (keyDown && (message.lParam & (1L << 30)) != 0) return false;  // held down
  // The key's own time, not the time it is handled: a busy moment does not let it through. A key
  // from before the box was activated counts as pressed at once.
  const auto since = static_cast<LONG>(message.time - activatedAt);
  return since >= static_cast<LONG>(kTypeAheadQuietMs);
}

void DiscardPendingInput() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}

TypeAheadGuard::TypeAheadGuard() {
  activatedAt = GetTickCount();
  const DWORD thread = GetCurrentThreadId();
  messages_ = SetWindowsHookExW(WH_MSGFILTER, FilterMessage, nullptr, thread);
  activations_ = SetWindowsHookExW(WH_CBT, WatchActivation, nullptr, thread);
}

TypeAheadGuard::~TypeAheadGuard() {
  if (messages_ != nullptr) UnhookWindowsHookEx(messages_);
  if (activations_ != nullptr) UnhookWindowsHookEx(activations_);
}

}  // namespace tokivo::win32ui
