// Message boxes of the Windows window.
#include "win32ui/message_box.h"

#include <commctrl.h>

#include "app/batch_conversation.h"
#include "res/resource.h"
#include "win32ui/window_geometry.h"

namespace tokivo::win32ui {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::wstring ApplicationTitle() {
  // The module path may be longer than MAX_PATH: grow the buffer until the whole path fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0) return L"tokivo";
    if (got < path.size()) {
      path.resize(got);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t nameStart = path.find_last_of(L"\\/") + 1;  // npos + 1 is 0
  std::wstring name = path.substr(nameStart);
  const std::size_t stop = name.find_last_of(L'.');
  if (stop != std::wstring::npos && stop > 0) name.resize(stop);
  return name;
}

namespace {

// The details of the box being shown on this thread, and the hook that finds that box.
thread_local const std::wstring* boxDetails = nullptr;
thread_local HHOOK findBox = nullptr;

INT_PTR CALLBACK DetailsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextW(window, IDC_NOT_RENAMED_EDIT, reinterpret_cast<const wchar_t*>(lParam));
      CentreWindow(window, GetWindow(window, GW_OWNER));
      SetFocus(GetDlgItem(window, IDOK));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(window, IDOK);
      return TRUE;
  }
  return FALSE;
}

// The box's own procedure, subclassed as the box is made. Once the box has placed its buttons (in
// its WM_INITDIALOG, by their ids), its Cancel button becomes the 詳細 button, whose click goes
// through here first. Escape and the close box still end the box as Cancel, which a box of one OK
// button counts as OK.
LRESULT CALLBACK BoxWithDetails(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR /*id*/, DWORD_PTR details) {
  if (message == WM_INITDIALOG) {
    const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
    const HWND button = GetDlgItem(box, IDCANCEL);
    if (button != nullptr) {
      SetWindowLongPtrW(button, GWLP_ID, IDC_DETAILS_BUTTON);
      SetWindowTextW(button, Wide(kShowDetailsText).c_str());
    }
    return result;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_DETAILS_BUTTON) {
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_NOT_RENAMED), box, DetailsProc,
                    static_cast<LPARAM>(details));
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(box, BoxWithDetails, 0);
  return DefSubclassProc(box, message, wParam, lParam);
}

// Subclasses the box as it is made: the first dialog window made while it is being shown (its
// controls come after it). Not at its activation, which comes before its WM_INITDIALOG under Wine,
// where a button renamed then is left out of the box's layout, outside the box.
LRESULT CALLBACK MakeDetailsButton(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && boxDetails != nullptr) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    if (GetClassNameW(window, className, 16) > 0 && lstrcmpW(className, L"#32770") == 0) {
      SetWindowSubclass(window, BoxWithDetails, 0,
                        reinterpret_cast<DWORD_PTR>(boxDetails->c_str()));
      boxDetails = nullptr;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowMessageBox(HWND owner, std::string_view text, MessageKind kind, std::string_view details) {
  UINT type = MB_OK;
  switch (kind) {
    case MessageKind::kOk:
      type = MB_OK | MB_ICONEXCLAMATION;
      break;
    case MessageKind::kOkCancel:
      type = MB_OKCANCEL | MB_ICONEXCLAMATION;
      break;
    case MessageKind::kInformation:
      type = MB_OK | MB_ICONINFORMATION;
      break;
    case MessageKind::kError:
      type = MB_OK | MB_ICONERROR;
      break;
  }
  const std::wstring wideDetails = Wide(details);
  const bool withDetails = !details.empty() && (type & MB_TYPEMASK) == MB_OK;
  if (withDetails) {
    // Made as OK and Cancel; the box's subclass turns Cancel into the 詳細 button.
    type = (type & ~MB_TYPEMASK) | MB_OKCANCEL;
    boxDetails = &wideDetails;
    findBox = SetWindowsHookExW(WH_CBT, MakeDetailsButton, nullptr, GetCurrentThreadId());
  }
  // A box that could not be shown (0) counts as a no.
  const int result = MessageBoxW(owner, Wide(text).c_str(), ApplicationTitle().c_str(), type);
  if (withDetails) {
    if (findBox != nullptr) UnhookWindowsHookEx(findBox);
    findBox = nullptr;
    boxDetails = nullptr;
    return IDOK;  // one answer only, whichever way it was closed
  }
  return result == IDOK ? IDOK : IDCANCEL;
}

}  // namespace tokivo::win32ui
