// The options dialog.
#include "win32ui/options_dialog.h"

#include <string>

#include "engine/clock_offset.h"
#include "res/resource.h"
#include "win32ui/message_box.h"
#include "win32ui/window_geometry.h"

namespace tokivo::win32ui {

namespace {

// The offset as typed, in ASCII: full-width forms (as an input method types them) become their
// ASCII ones; anything else outside ASCII makes it no offset.
std::optional<std::string> AsciiOffsetText(const std::wstring& typed) {
  std::string text;
  for (wchar_t c : typed) {
    // The full-width forms U+FF01 to U+FF5E lie 0xFEE0 above ASCII 0x21 to 0x7E, so U+FF11 becomes
    // 0x31, the digit 1. The ideographic space is outside that run and needs its own line.
    if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<wchar_t>(c - 0xFEE0);
    if (c == 0x3000) c = L' ';
    // Tested after both replacements, or the full-width forms would be refused too.
    if (c >= 0x80) return std::nullopt;
    text += static_cast<char>(c);
  }
  const std::size_t first = text.find_first_not_of(' ');
  // Blank input gives an empty string, not nullopt: OnOK takes the first as offset 0 and refuses
  // the second.
  if (first == std::string::npos) return std::string();
  // With two spaces before "90" and one after, first is 2 and the last non-space is 3, so 2
  // characters are kept.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

INT_PTR COptionsDlg::DoModal() {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OPTIONS), owner_,
                         DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK COptionsDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<COptionsDlg*>(lParam)->OnInitDialog(window);
    return FALSE;  // the focus is set
  }
  // Null for messages that arrive before WM_INITDIALOG has stored the pointer.
  auto* self = reinterpret_cast<COptionsDlg*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr || message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      self->OnOK(window);
      return TRUE;
    case IDCANCEL:
      EndDialog(window, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}

void COptionsDlg::OnInitDialog(HWND window) {
  const int dateRadio =
      options_.dateRule == DateRule::kTaken ? IDC_DATE_TAKEN_RADIO : IDC_DATE_LATEST_RADIO;
  // Clears every button with an id between the two given, so no other control's id may fall
  // between them.
  CheckRadioButton(window, IDC_DATE_LATEST_RADIO, IDC_DATE_TAKEN_RADIO, dateRadio);
  CheckDlgButton(window, IDC_COMPANIONS_CHECK, options_.companions ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextW(window, IDC_OFFSET_EDIT, Wide(FormatClockOffset(options_.offsetMinutes)).c_str());
  CentreWindow(window, GetWindow(window, GW_OWNER));
  SetFocus(GetDlgItem(window, dateRadio));
}

void COptionsDlg::OnOK(HWND window) {
  const HWND edit = GetDlgItem(window, IDC_OFFSET_EDIT);
  // One more than the length, for the terminating null that GetWindowTextW writes but does not
  // count; the resize then drops it.
  std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  typed.resize(
      static_cast<std::size_t>(GetWindowTextW(edit, typed.data(), static_cast<int>(typed.size()))));
  const std::optional<std::string> text = AsciiOffsetText(typed);
  const std::optional<int32_t> offset = !text           ? std::nullopt
                                        : text->empty() ? std::optional<int32_t>(0)
                                                        : ParseClockOffset(*text);
  // Checked before any member is written, so a refused offset leaves options_ as it was.
  if (!offset) {
    ShowMessageBox(window, kOffsetInvalidText, MessageKind::kOk);
    SetFocus(edit);
    // Selects the whole text, so that typing replaces it.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return;
  }
  options_.dateRule = IsDlgButtonChecked(window, IDC_DATE_TAKEN_RADIO) == BST_CHECKED
                          ? DateRule::kTaken
                          : DateRule::kLatest;
  options_.companions = IsDlgButtonChecked(window, IDC_COMPANIONS_CHECK) == BST_CHECKED;
  options_.offsetMinutes = *offset;
  EndDialog(window, IDOK);
}

}  // namespace tokivo::win32ui
