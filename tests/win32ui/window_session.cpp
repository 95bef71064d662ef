// Drives the real Windows window from a test.
#include "tests/win32ui/window_session.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "res/resource.h"
#include "win32ui/tokivo_app.h"

namespace tokivo::test_support {

namespace {

// Runs the start-up sequence on a thread of its own and works its windows from the test's thread
// by messages. The waits poll that thread's visible top-level windows and match them by caption;
// the helpers then read their controls or press them. The two threads share threadId_, written
// before started_ is signalled, and ended_, set when the sequence returns. For drops,
// MakeShellDrop comes first, as it also puts the DragFinish counter in place; PostDrop hands the
// block over, and DragFinishCount reads a map that finishMutex guards.
constexpr DWORD kPollMs = 20;

std::mutex finishMutex;
std::map<HDROP, int> finishCounts;
using DragFinishFunction = void(WINAPI*)(HDROP);
// Null until CountDragFinish has run; filled before the import is redirected, so
// CountingDragFinish has a function to pass the call on to.
DragFinishFunction systemDragFinish = nullptr;

void WINAPI CountingDragFinish(HDROP drop) {
  {
    // Counted before the memory is released: once freed, the same handle may go to a new drop, and
    // a late count would fall on that one.
    const std::lock_guard<std::mutex> lock(finishMutex);
    ++finishCounts[drop];
  }
  systemDragFinish(drop);
}

// Points this program's import of shell32's DragFinish at CountingDragFinish.
void CountDragFinish() {
  // A second pass would read CountingDragFinish out of the slot as the system's function, and the
  // counter would then call itself without end.
  static std::once_flag once;
  std::call_once(once, [] {
    // The executable's load address, to which the offsets in its headers are added. Calls that
    // other modules make through their own import tables are not counted.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
      if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "shell32.dll") != 0)
        continue;
      // Two parallel arrays: the first still holds the names, the second the addresses that the
      // loader put in, so the name at one index finds the slot to change.
      auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
      auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
      for (; name->u1.AddressOfData != 0; ++name, ++slot) {
        // An import by ordinal holds a number here, not the offset of a name.
        if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
        const auto* byName =
            reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "DragFinish") != 0) continue;
        DWORD protection = 0;
        // The import table may lie in read-only memory, where the write would fault; the old
        // protection is put back afterwards.
        VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection);
        systemDragFinish = reinterpret_cast<DragFinishFunction>(slot->u1.Function);
        slot->u1.Function = reinterpret_cast<ULONG_PTR>(&CountingDragFinish);
        VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
      }
    }
  });
}

std::vector<HWND> VisibleWindowsOf(DWORD threadId) {
  std::vector<HWND> windows;
  EnumThreadWindows(
      threadId,
      [](HWND window, LPARAM found) -> BOOL {
        // The lambda captures nothing, so that it converts to a plain callback; the vector comes
        // in through LPARAM.
        if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

}  // namespace

HICON ExclamationIcon() { return LoadIconW(nullptr, IDI_EXCLAMATION); }
HICON InformationIcon() { return LoadIconW(nullptr, IDI_INFORMATION); }
HICON ErrorIcon() { return LoadIconW(nullptr, IDI_ERROR); }

std::wstring Utf16(const std::string& utf8) {
  // MultiByteToWideChar takes a length of zero as an error, so empty text never reaches it.
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

WindowSession::WindowSession(std::optional<std::string> executablePath,
                             std::function<void(win32ui::CTokivoDlg&)> prepare) {
  // Made before the thread, which signals it.
  started_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ =
      std::thread([this, executablePath = std::move(executablePath), prepare = std::move(prepare)] {
        // Stored before the signal, so the id is valid once the constructor returns. No window
        // need exist by then, hence the waits.
        threadId_ = GetCurrentThreadId();
        SetEvent(started_);
        InitCommonControls();
        win32ui::RunStartUpSequence(executablePath, prepare);
        ended_.store(true);
      });
  WaitForSingleObject(started_, INFINITE);
}

WindowSession::~WindowSession() {
  // Whatever the test left open is cancelled, box by box, until the start-up sequence ends.
  const ULONGLONG until = GetTickCount64() + 20000;
  while (!ended_.load() && GetTickCount64() < until) {
    for (HWND window : VisibleWindowsOf(threadId_)) {
      // Posted, so that a busy window cannot hold up the loop. Closing one box may bring up
      // another or free the one behind it, so the windows are listed anew each round.
      PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    }
    Sleep(100);
  }
  if (ended_.load()) {
    // Destroying a std::thread that is still joinable terminates the program, so it is joined here
    // or detached below.
    thread_.join();
  } else {
    ADD_FAILURE() << "the window's thread did not end";
    thread_.detach();
  }
  CloseHandle(started_);
}

HWND WindowSession::WaitForWindow(const std::wstring& caption, HWND other, DWORD limitMs) {
  const ULONGLONG until = GetTickCount64() + limitMs;
  // Looks before it checks the time, so a limit of 0 still gives one look, as NoWindow uses it.
  do {
    for (HWND window : VisibleWindowsOf(threadId_)) {
      if (window != other && TextOf(window) == caption) return window;
    }
    Sleep(kPollMs);
  } while (GetTickCount64() < until);
  return nullptr;
}

bool WindowSession::NoWindow(const std::wstring& caption) {
  // Without a main dialog there is nothing to synchronise with, and the windows are checked as
  // they stand.
  if (const HWND main = WaitForWindow(L"Tokivo", nullptr, 0)) Sync(main);
  for (HWND window : VisibleWindowsOf(threadId_)) {
    if (TextOf(window) == caption) return false;
  }
  return true;
}

HWND WindowSession::MainDialog() { return WaitForWindow(L"Tokivo"); }

MessageBoxSeen WindowSession::WaitForMessageBox(HWND other, DWORD limitMs) {
  // The progress window bears the same title; it is not a message box.
  const ULONGLONG until = GetTickCount64() + limitMs;
  do {
    for (HWND window : VisibleWindowsOf(threadId_)) {
      if (window != other && TextOf(window) == kTestProgramTitle &&
          GetDlgItem(window, IDC_PROGRESS_BAR) == nullptr) {
        return ReadMessageBox(window);
      }
    }
    Sleep(kPollMs);
  } while (GetTickCount64() < until);
  // On a timeout the result has no window and so tests as false.
  return {};
}

bool WindowSession::WaitUntilGone(HWND window, DWORD limitMs) {
  const ULONGLONG until = GetTickCount64() + limitMs;
  // A window that is only hidden counts as gone too.
  while (IsWindow(window) && IsWindowVisible(window)) {
    if (GetTickCount64() >= until) return false;
    Sleep(kPollMs);
  }
  return true;
}

bool WindowSession::WaitUntilEnded(DWORD limitMs) {
  const ULONGLONG until = GetTickCount64() + limitMs;
  while (!ended_.load()) {
    if (GetTickCount64() >= until) return false;
    Sleep(kPollMs);
  }
  return true;
}

HWND WindowSession::Focus() const {
  // GetFocus would see only the calling thread's focus. The call fails unless cbSize is set.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(threadId_, &info) ? info.hwndFocus : nullptr;
}

void WindowSession::PressKey(UINT virtualKey) { PressKeyOn(threadId_, virtualKey); }

void PressKeyOn(DWORD threadId, UINT virtualKey) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(threadId, &info);
  const HWND target = info.hwndFocus != nullptr ? info.hwndFocus : info.hwndActive;
  // The scan code goes in bits 16 to 23 and the repeat count in the low word. For Enter, scan code
  // 0x1C, key down carries 0x1C0001; key up adds the two top bits (was down, now released):
  // 0xC01C0001.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
  // Posted, so that the keys pass through the thread's message loop, where dialog keys such as Tab
  // and Enter are handled.
  PostMessageW(target, WM_KEYDOWN, virtualKey, scan | 1);
  PostMessageW(target, WM_KEYUP, virtualKey, scan | 1 | 0xC0000000);
}

void WindowSession::Sync(HWND window) const {
  DWORD_PTR result = 0;
  // WM_NULL does nothing, but the call returns only when the thread has taken it, after messages
  // sent earlier, such as a Click. Posted keys and drops may still be waiting. A timeout is not
  // reported.
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs) {
  const ULONGLONG until = GetTickCount64() + limitMs;
  while (!condition()) {
    if (GetTickCount64() >= until) return false;
    Sleep(kPollMs);
  }
  return true;
}

MessageBoxSeen ReadMessageBox(HWND box) {
  MessageBoxSeen seen;
  seen.window = box;
  seen.caption = TextOf(box);
  for (HWND child : ChildrenOf(box)) {
    const std::wstring kind = ClassOf(child);
    if (lstrcmpiW(kind.c_str(), L"Static") == 0) {
      // The static's type is a number in the low bits, not a flag: SS_ICON is 3, which shares bits
      // with SS_CENTER (1) and SS_RIGHT (2), so the whole field is compared.
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        seen.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
      } else if (!TextOf(child).empty()) {
        seen.text = TextOf(child);
      }
    } else if (lstrcmpiW(kind.c_str(), L"Button") == 0 && IsWindowVisible(child)) {
      seen.buttons.push_back(GetDlgCtrlID(child));
    }
  }
  return seen;
}

// Sent, not posted, so that it is handled before anything the test sends after it.
void Click(HWND button) { SendNotifyMessageW(button, BM_CLICK, 0, 0); }

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One more for the NUL: "Tokivo" has length 6 and needs 7. The resize then keeps just what was
  // copied, as the reported length may be larger.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

std::wstring ListingOf(HWND confirmation) {
  const HWND list = GetDlgItem(confirmation, IDC_LISTING);
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  std::wstring text;
  for (int index = 0; index < count; ++index) {
    // A full-size buffer for each row, since the resize below cuts it to the characters copied;
    // text beyond 1023 characters is cut off.
    std::wstring line(1024, L'\0');
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = line.data();
    item.cchTextMax = static_cast<int>(line.size());
    line.resize(static_cast<std::size_t>(
        SendMessageW(list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item))));
    text += line + L"\r\n";
  }
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::vector<HWND> ChildrenOf(HWND window) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

RECT ClientRectOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  // The two points are the rectangle's corners, taken from screen to parent coordinates.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

RECT DialogUnits(HWND dialog, int x, int y, int width, int height) {
  // Place and size are turned into pixels each on its own, as the dialog manager makes controls.
  RECT units{x, y, width, height};
  MapDialogRect(dialog, &units);
  // right and bottom hold a width and a height until here. At 1.5 pixels a unit, halves rounded
  // up, x 1 and width 1 give 2 + 2 = 4, where mapping the edge at 2 would give 3.
  return RECT{units.left, units.top, units.left + units.right, units.top + units.bottom};
}

HDROP MakeShellDrop(const std::vector<std::string>& paths, DropForm form) {
  CountDragFinish();
  // The paths as the block holds them: UTF-16, or the ANSI code page's bytes.
  std::vector<std::string> bytes;
  for (const std::string& path : paths) {
    const std::wstring wide = Utf16(path);
    if (form == DropForm::kWide) {
      // The length is in bytes and takes in the NUL: 4 characters make 10 bytes.
      bytes.emplace_back(reinterpret_cast<const char*>(wide.c_str()),
                         (wide.size() + 1) * sizeof(wchar_t));
      continue;
    }
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), length,
                        nullptr, nullptr);
    bytes.push_back(ansi + '\0');
  }
  const std::size_t end = form == DropForm::kWide ? sizeof(wchar_t) : 1;
  // One path "a.jpg" in ANSI takes 20 bytes of header, 6 with its NUL and 1 to end the list: 27.
  // In UTF-16 it takes 20 + 12 + 2 = 34.
  std::size_t size = sizeof(DROPFILES) + end;
  for (const std::string& path : bytes) size += path.size();
  // Movable memory, so the handle is what gets passed on, and a pointer to it holds only between
  // GlobalLock and GlobalUnlock.
  const HGLOBAL memory = GlobalAlloc(GHND | GMEM_SHARE, size);
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset of the first path from the start of the block, the same place as header + 1 below.
  header->pFiles = sizeof(DROPFILES);
  header->pt = POINT{20, 20};
  header->fNC = FALSE;
  header->fWide = form == DropForm::kWide;
  char* at = reinterpret_cast<char*>(header + 1);
  for (const std::string& path : bytes) {
    std::memcpy(at, path.data(), path.size());
    at += path.size();
  }
  std::memset(at, 0, end);
  GlobalUnlock(memory);
  {
    // A handle of an earlier drop may be handed out again: its count starts anew.
    const std::lock_guard<std::mutex> lock(finishMutex);
    finishCounts.erase(static_cast<HDROP>(memory));
  }
  return static_cast<HDROP>(memory);
}

void PostDrop(HWND window, HDROP drop) {
  // Returns before the drop is handled, so a test has to wait before it reads DragFinishCount.
  PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

int DragFinishCount(HDROP drop) {
  const std::lock_guard<std::mutex> lock(finishMutex);
  const auto found = finishCounts.find(drop);
  // A drop that was never finished has no entry and counts as 0.
  return found == finishCounts.end() ? 0 : found->second;
}

}  // namespace tokivo::test_support
