// Keeps type-ahead from answering a box of a batch.
#include "win32ui/type_ahead_guard.h"

#include <cstdint>

#include "app/type_ahead_rule.h"

namespace tokivo::win32ui {

namespace {

// The guard of this thread and the time its box was last brought forward.
thread_local std::optional<DWORD> broughtForwardAt;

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
    if (!TakesKey(message, broughtForwardAt, IsButton(GetFocus()))) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Restarts the quiet time whenever a window of this thread is activated while the program is in
// front: the box as it appears, or again when the user comes back to it.
LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && !AnotherProgramIsActive()) broughtForwardAt = GetTickCount();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The program comes forward (the user clicked its task-bar button or its box): the quiet time
// starts now.
LRESULT CALLBACK WatchProgramActivation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const CWPSTRUCT& message = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (message.message == WM_ACTIVATEAPP && message.wParam != 0) {
      broughtForwardAt = GetTickCount();
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool AnotherProgramIsActive() {
  const HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(foreground, &process);
  return process != GetCurrentProcessId();
}

bool TakesKey(const MSG& message, std::optional<DWORD> broughtForwardAt, bool focusOnButton) {
  const bool keyDown = message.message == WM_KEYDOWN;
  const bool character = message.message == WM_CHAR;
  if (!keyDown && !character) return true;
  const bool enterOrSpace = keyDown ? message.wParam == VK_RETURN || message.wParam == VK_SPACE
                                    : message.wParam == L'\r' || message.wParam == L' ';
  // Keys on anything but a button (the listing, which keeps Enter to itself) answer nothing.
  if (!enterOrSpace || !focusOnButton) return true;
  const bool held = keyDown && (message.lParam & (1L << 30)) != 0;
  // The key's own time, not the time it is handled: a busy moment does not let it through. A key
  // from before the box was brought forward counts as pressed at once.
  std::optional<int64_t> since;
  if (broughtForwardAt) since = static_cast<LONG>(message.time - *broughtForwardAt);
  return GuardedBoxTakesKey(since, held);
}

void DiscardPendingInput() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}

TypeAheadGuard::TypeAheadGuard() {
  broughtForwardAt.reset();
  if (!AnotherProgramIsActive()) broughtForwardAt = GetTickCount();
  const DWORD thread = GetCurrentThreadId();
  messages_ = SetWindowsHookExW(WH_MSGFILTER, FilterMessage, nullptr, thread);
  activations_ = SetWindowsHookExW(WH_CBT, WatchActivation, nullptr, thread);
  programActivations_ = SetWindowsHookExW(WH_CALLWNDPROC, WatchProgramActivation, nullptr, thread);
}

TypeAheadGuard::~TypeAheadGuard() {
  if (messages_ != nullptr) UnhookWindowsHookEx(messages_);
  if (activations_ != nullptr) UnhookWindowsHookEx(activations_);
  if (programActivations_ != nullptr) UnhookWindowsHookEx(programActivations_);
}

}  // namespace tokivo::win32ui
