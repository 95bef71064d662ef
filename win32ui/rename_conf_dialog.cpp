// The confirmation dialog.
#include "win32ui/rename_conf_dialog.h"

#include "res/resource.h"
#include "win32ui/message_box.h"
#include "win32ui/window_geometry.h"

namespace tokivo::win32ui {

INT_PTR CRenameConfDlg::DoModal() {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RENAME_CONF), owner_,
                         DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CRenameConfDlg::DialogProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* self = reinterpret_cast<const CRenameConfDlg*>(lParam);
      const HWND edit = GetDlgItem(window, IDC_LISTING_EDIT);
      // A long batch's listing is longer than an edit box takes by default.
      SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
      // The listing is UTF-8: the box shows every name as it is, whatever the code page spells.
      SetWindowTextW(edit, Wide(self->listingText).c_str());
      FitStaticTexts(window, 14, 160);  // left of the buttons
      CentreWindow(window, GetWindow(window, GW_OWNER));
      return TRUE;  // the focus goes to "実行する！", the first tab stop
    }
    case WM_COMMAND:
      // What the user typed into the box is not read back: the renames come from the list.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace tokivo::win32ui
