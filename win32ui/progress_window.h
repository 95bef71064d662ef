// The progress window of a long batch (template 140): what the batch is doing, a bar, and Cancel,
// which asks the batch to stop after the file at hand. It is modeless, so the batch runs on in
// the window's own thread and lets the window take its messages between files; while it shows,
// its owner, the main dialog, takes no input.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tokivo::win32ui {

class BatchProgressWindow {
 public:
  BatchProgressWindow() = default;
  ~BatchProgressWindow() { Close(); }
  BatchProgressWindow(const BatchProgressWindow&) = delete;
  BatchProgressWindow& operator=(const BatchProgressWindow&) = delete;

  bool IsOpen() const { return window_ != nullptr; }
  HWND window() const { return window_; }

  // Opens the window centred on `owner` and disables the owner. Cancel is not yet pressed.
  void Open(HWND owner);
  // Shows the stage text and `done` of `total` (0: not known, a moving bar).
  void Show(const std::wstring& text, int64_t done, int64_t total);
  // Handles the messages waiting for this thread: the window's own (Cancel, Escape, painting;
  // Enter and Space are thrown away) and those of other windows, whose input is held off while
  // the owner is disabled.
  void TakeMessages();
  // Enables the owner again and closes the window.
  void Close();

  // True once Cancel was clicked, or Escape or the close box used, in this window.
  bool cancelRequested() const { return cancelRequested_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  bool cancelRequested_ = false;
  bool marquee_ = false;
};

}  // namespace tokivo::win32ui
