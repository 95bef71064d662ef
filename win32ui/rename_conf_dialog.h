// The confirmation dialog (template 131): the rename listing of one batch, and the choice between
// "実行する！" and "やめとく". It changes nothing; it only tells which button closed it.
#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>

#include "engine/rename_listing.h"

namespace tokivo::win32ui {

class CRenameConfDlg {
 public:
  // The owner is the main dialog, which is disabled while this dialog is open.
  explicit CRenameConfDlg(HWND owner = nullptr) : owner_(owner) {}

  // The rename listing, one entry a line, in UTF-8 (names escaped where a name is shown). The list
  // view asks for the lines it draws, and the listing makes each when asked, so a listing of any
  // length shows at once.
  RenameListing listing{std::vector<std::string>()};

  // Runs the dialog centred on its owner, with the focus on "実行する！": 1 (IDOK) for
  // "実行する！", 2 (IDCANCEL) for "やめとく", Escape or the close box, -1 when it cannot be made.
  // The user may enlarge it; the listing grows with it, the buttons keep to its right edge.
  INT_PTR DoModal();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND window);
  void Layout(HWND window) const;
  // The text of one line as the list view draws it (empty past the end).
  std::wstring LineText(int index) const;
  // The answer to the list view's request for a line's text.
  void CopyLineText(LVITEMW& item) const;
  // Draws a line longer than the list view draws whole; the custom-draw answer.
  LRESULT DrawLongLine(NMLVCUSTOMDRAW& draw);

  HWND owner_;
  // The dialog's size as the template makes it: the smallest it may be.
  SIZE minimumSize_{};
  // The listing's and the buttons' distances from the client area's right and bottom edges.
  int listingRightGap_ = 0;
  int listingBottomGap_ = 0;
  int okRightGap_ = 0;
  int cancelRightGap_ = 0;
};

}  // namespace tokivo::win32ui
