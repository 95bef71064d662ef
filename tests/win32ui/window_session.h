// Drives the real Windows window from a test, as a person at the screen would: the start-up
// sequence runs on a thread of its own (the window's thread) while the test finds that thread's
// dialogs and message boxes, reads them, presses their buttons and keys, and posts shell drops to
// the main dialog. Every wait has a time limit, so a window that never comes fails the test
// instead of hanging it.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "win32ui/main_dialog.h"

namespace tokivo::test_support {

// The title of every message box of the program: the running executable's name without its
// extension, here the test program's.
inline constexpr const wchar_t* kTestProgramTitle = L"window_tests";

// What a message box shows.
struct MessageBoxSeen {
  HWND window = nullptr;
  std::wstring caption;
  std::wstring text;
  HICON icon = nullptr;      // the icon it shows, none when it shows none
  std::vector<int> buttons;  // the ids of its push buttons, in their order
  explicit operator bool() const { return window != nullptr; }
};

// The standard icons as the system hands them out (the same handle every time).
HICON ExclamationIcon();
HICON InformationIcon();
HICON ErrorIcon();

// UTF-8 as UTF-16, for comparing with what a window shows.
std::wstring Utf16(const std::string& utf8);

class WindowSession {
 public:
  // Starts the start-up sequence for an executable at `executablePath` (whose folder gets the
  // work folder) on the window's thread. `prepare` sees the main dialog before it opens.
  explicit WindowSession(std::optional<std::string> executablePath,
                         std::function<void(win32ui::CTokivoDlg&)> prepare = {});
  // Ends the run if the test left it open: every window of the thread is cancelled until the
  // thread has ended.
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  DWORD threadId() const { return threadId_; }

  // A visible top-level window of the window's thread whose caption is `caption` (and which is
  // not `other`), waited for; none when it did not come within the time limit.
  HWND WaitForWindow(const std::wstring& caption, HWND other = nullptr, DWORD limitMs = 15000);
  // True when no visible window with this caption stands after the thread has handled every
  // message sent before (a window that a command would open is open by then).
  bool NoWindow(const std::wstring& caption);
  // The main dialog, waited for.
  HWND MainDialog();
  // The next message box of the program, waited for (not `other`), and what it shows.
  MessageBoxSeen WaitForMessageBox(HWND other = nullptr, DWORD limitMs = 15000);
  // Waits until the window is gone; false when it stayed.
  bool WaitUntilGone(HWND window, DWORD limitMs = 15000);
  // Waits until the start-up sequence has ended (the settings saved); false when it has not.
  bool WaitUntilEnded(DWORD limitMs = 15000);

  // The control of the window's thread that has the keyboard focus.
  HWND Focus() const;
  // A key pressed and let go on the control that has the focus, through the thread's messages.
  void PressKey(UINT virtualKey);
  // Waits until the window's thread has handled everything sent to `window` before.
  void Sync(HWND window) const;

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
  HANDLE started_ = nullptr;
  std::atomic<bool> ended_{false};
};

// Waits until the condition holds; false when it did not within the time limit.
bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs = 15000);

// What a message box shows, read from its controls.
MessageBoxSeen ReadMessageBox(HWND box);

// A key pressed and let go on the control of the thread that has the focus, through the thread's
// messages.
void PressKeyOn(DWORD threadId, UINT virtualKey);
// A click on a push button, radio button or check box, as the mouse gives it.
void Click(HWND button);
// The text of a window or control.
std::wstring TextOf(HWND window);
// The lines of the confirmation's listing as the list view hands them out, each ended by CR LF.
std::wstring ListingOf(HWND confirmation);
// The class name of a window.
std::wstring ClassOf(HWND window);
// The child controls of a window, in the order of its template.
std::vector<HWND> ChildrenOf(HWND window);
// A rectangle of a control in its dialog's client coordinates.
RECT ClientRectOf(HWND control);
// A rectangle in dialog units in the dialog's pixels.
RECT DialogUnits(HWND dialog, int x, int y, int width, int height);

// A drop as the shell makes it: a DROPFILES header and the paths (given in UTF-8) in the ANSI code
// page, as older programs drop them, or in UTF-16, as Explorer does; each ended by a NUL, the list
// ended by one more, in memory from GlobalAlloc. The receiver releases it with DragFinish.
enum class DropForm { kAnsi, kWide };
HDROP MakeShellDrop(const std::vector<std::string>& paths, DropForm form = DropForm::kAnsi);
// Posts the drop to the window as the shell does (WM_DROPFILES).
void PostDrop(HWND window, HDROP drop);
// How many times the program called DragFinish on the drop since MakeShellDrop made it. The
// program's import of DragFinish is pointed at a counter that calls the system's.
int DragFinishCount(HDROP drop);

}  // namespace tokivo::test_support
