// Message boxes of the Windows window, captioned with the program's title, and the conversion of
// the program's own texts (UTF-8 in the source) for the Unicode calls.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "app/message_kind.h"

namespace tokivo::win32ui {

// A text of the program's own, UTF-8 in the source, as UTF-16 for the W calls.
std::wstring Wide(std::string_view utf8);

// The program's title: the running executable's file name without its extension.
std::wstring ApplicationTitle();

// kOk and kOkCancel carry the exclamation icon (Windows adds no icon by itself), kInformation the
// information icon, kError the error icon.
using tokivo::MessageKind;

// Shows a message box modal to `owner` (none: a box of its own) and waits until it is closed.
// Returns the button that closed it: IDOK or IDCANCEL. A box of one OK button with `details`
// has a 詳細 button beside it that opens them in a list that scrolls (IDD_NOT_RENAMED); the
// box stays open meanwhile.
int ShowMessageBox(HWND owner, std::string_view text, MessageKind kind,
                   std::string_view details = {});

}  // namespace tokivo::win32ui
