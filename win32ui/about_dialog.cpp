// The About box.
#include "win32ui/about_dialog.h"

#include "res/resource.h"
#include "win32ui/window_geometry.h"

namespace tokivo::win32ui {

INT_PTR CAboutDlg::DoModal() {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), owner_,
                         DialogProc, 0);
}

INT_PTR CALLBACK CAboutDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      FitStaticTexts(window, 40, 172);  // left of "OK"
      CentreWindow(window, GetWindow(window, GW_OWNER));
      return TRUE;  // the focus goes to "OK", the only tab stop
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace tokivo::win32ui
