// The About box (template 100): the program's name and version, opened from the main dialog's
// system menu, centred on it.
#pragma once

#include <windows.h>

namespace tokivo::win32ui {

class CAboutDlg {
 public:
  // The owner is the main dialog; none gives a box of its own.
  explicit CAboutDlg(HWND owner = nullptr) : owner_(owner) {}

  // Runs the box: 1 for "OK" and Enter, 2 for Escape and the close box, -1 when it cannot be made.
  INT_PTR DoModal();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND owner_;
};

}  // namespace tokivo::win32ui
