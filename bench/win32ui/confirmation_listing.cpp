// How long the confirmation takes to show a long listing under Wine, side by side in one run: the
// confirmation dialog as the program shows it (a list view that asks for the lines it draws), and
// a multi-line edit box filled with the whole listing in one SetWindowTextW (as the confirmation
// once showed it). Each is timed from the call that opens it to the moment its thread is idle with
// the listing painted, when a click would be taken. The lines are shaped as a batch of camera
// photos lists them.
//
//   confirmation_listing.exe [LINES] [RUNS]     (default 20000 lines, 3 runs of each)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32ui/message_box.h"
#include "win32ui/rename_conf_dialog.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Listing(int lines) {
  std::vector<std::string> listing;
  listing.reserve(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "DSC%05d.JPG -> 2009%02d%02d_%02d%02d%02d.jpg", i,
                  1 + i / 2000 % 12, 1 + i / 60 % 28, 8 + i / 3600 % 12, i / 60 % 60, i % 60);
    listing.emplace_back(line);
  }
  return listing;
}

Clock::time_point idleAt;

// The owner of the confirmation: told when the dialog's loop has nothing left to do.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
    if (idleAt == Clock::time_point{}) {
      idleAt = Clock::now();
      PostMessageW(reinterpret_cast<HWND>(lParam), WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

double ConfirmationSeconds(const std::vector<std::string>& listing, HWND owner) {
  tokivo::win32ui::CRenameConfDlg confirm(owner);
  confirm.listing = tokivo::RenameListing(listing);
  idleAt = {};
  const auto start = Clock::now();
  confirm.DoModal();
  return std::chrono::duration<double>(idleAt - start).count();
}

double EditBoxSeconds(const std::vector<std::string>& listing) {
  std::string text;
  for (const std::string& line : listing) text += line + "\r\n";
  const auto start = Clock::now();
  const HWND frame = CreateWindowExW(0, L"BenchOwner", L"edit box", WS_OVERLAPPEDWINDOW, 0, 0, 480,
                                     320, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  const HWND edit = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, 20, 40,
      420, 240, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The confirmation's face and size.
  const HDC screen = GetDC(nullptr);
  const HFONT font =
      CreateFontW(-MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE,
                  FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
  ReleaseDC(nullptr, screen);
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  SetWindowTextW(edit, tokivo::win32ui::Wide(text).c_str());
  ShowWindow(frame, SW_SHOW);
  UpdateWindow(frame);
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  DestroyWindow(frame);
  DeleteObject(font);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = OwnerProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"BenchOwner";
  RegisterClassW(&windowClass);
  const HWND owner = CreateWindowExW(0, L"BenchOwner", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                     100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  const std::vector<std::string> listing = Listing(lines);
  for (int run = 1; run <= runs; ++run) {
    std::printf("run %d, %d lines: confirmation (list view) %.3f s, edit box in one go %.3f s\n",
                run, lines, ConfirmationSeconds(listing, owner), EditBoxSeconds(listing));
    std::fflush(stdout);
  }
  DestroyWindow(owner);
  return 0;
}
