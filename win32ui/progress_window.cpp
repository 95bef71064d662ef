// The progress window of a long batch.
#include "win32ui/progress_window.h"

#include <commctrl.h>

#include <algorithm>

#include "res/resource.h"
#include "win32ui/message_box.h"
#include "win32ui/window_geometry.h"

namespace tokivo::win32ui {

namespace {

bool IsAnswerKey(const MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      return message.wParam == VK_RETURN || message.wParam == VK_SPACE;
    case WM_CHAR:
      return message.wParam == L'\r' || message.wParam == L' ';
    default:
      return false;
  }
}

}  // namespace

void BatchProgressWindow::Open(HWND owner) {
  Close();
  cancelRequested_ = false;
  marquee_ = false;
  owner_ = owner;
  window_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_BATCH_PROGRESS),
                               owner, DialogProc, reinterpret_cast<LPARAM>(this));
  if (window_ == nullptr) return;
  SetWindowTextW(window_, ApplicationTitle().c_str());
  CentreWindow(window_, owner);
  // As a modal window would: the owner takes no clicks or keys while the batch runs.
  if (owner_ != nullptr) EnableWindow(owner_, FALSE);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
}

void BatchProgressWindow::Show(const std::wstring& text, int64_t done, int64_t total) {
  if (window_ == nullptr) return;
  SetDlgItemTextW(window_, IDC_PROGRESS_TEXT, text.c_str());
  const HWND bar = GetDlgItem(window_, IDC_PROGRESS_BAR);
  const bool marquee = total <= 0;
  if (marquee != marquee_) {
    const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
    SetWindowLongPtrW(bar, GWL_STYLE, marquee ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
    SendMessageW(bar, PBM_SETMARQUEE, marquee ? TRUE : FALSE, 0);
    marquee_ = marquee;
  }
  if (!marquee) {
    const int maximum = static_cast<int>(std::min<int64_t>(total, INT32_MAX));
    SendMessageW(bar, PBM_SETRANGE32, 0, maximum);
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::min<int64_t>(done, maximum)), 0);
  }
}

void BatchProgressWindow::TakeMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that owns it
      return;
    }
    // Enter and Space may be type-ahead meant for a box of the batch: Cancel acts only on a click,
    // Escape or the close box.
    if (window_ != nullptr && IsAnswerKey(message) &&
        (message.hwnd == window_ || IsChild(window_, message.hwnd))) {
      continue;
    }
    if (window_ != nullptr && IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void BatchProgressWindow::Close() {
  if (window_ == nullptr) return;
  // The owner first, so that it takes the activation back when the window goes.
  if (owner_ != nullptr) EnableWindow(owner_, TRUE);
  DestroyWindow(window_);
  window_ = nullptr;
}

INT_PTR CALLBACK BatchProgressWindow::DialogProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    return TRUE;
  }
  auto* self = reinterpret_cast<BatchProgressWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    // Cancel, Escape: the batch stops after the file at hand; the button says it was heard.
    self->cancelRequested_ = true;
    EnableWindow(GetDlgItem(window, IDCANCEL), FALSE);
    return TRUE;
  }
  return FALSE;
}

}  // namespace tokivo::win32ui
