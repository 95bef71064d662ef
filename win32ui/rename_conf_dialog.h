// The confirmation dialog (template 131): the rename listing of one batch, and the choice between
// "実行する！" and "やめとく". It changes nothing; it only tells which button closed it.
#pragma once

#include <windows.h>

#include <string>

namespace tokivo::win32ui {

class CRenameConfDlg {
 public:
  // The owner is the main dialog, which is disabled while this dialog is open.
  explicit CRenameConfDlg(HWND owner = nullptr) : owner_(owner) {}

  // The rename listing: one line per entry, each ended by CR LF, names as the bytes of the ANSI
  // code page (escaped where a name is shown).
  std::string listingText;

  // Runs the dialog centred on its owner, with the focus on "実行する！": 1 (IDOK) for
  // "実行する！", 2 (IDCANCEL) for "やめとく", Escape or the close box, -1 when it cannot be made.
  INT_PTR DoModal();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND owner_;
};

}  // namespace tokivo::win32ui
