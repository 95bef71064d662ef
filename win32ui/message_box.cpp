// Message boxes of the Windows window.
#include "win32ui/message_box.h"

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

int ShowMessageBox(HWND owner, std::string_view text, MessageKind kind) {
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
  // A box that could not be shown (0) counts as a no.
  return MessageBoxW(owner, Wide(text).c_str(), ApplicationTitle().c_str(), type) == IDOK
             ? IDOK
             : IDCANCEL;
}

}  // namespace tokivo::win32ui
