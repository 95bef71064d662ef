// The options dialog of the Windows window (template 141): the date a photo is named after,
// whether companions follow their photo, and the clock offset for this run.
#pragma once

#include <windows.h>

#include "engine/photo_options.h"

namespace tokivo::win32ui {

class COptionsDlg {
 public:
  COptionsDlg(HWND owner, const PhotoOptions& options) : owner_(owner), options_(options) {}

  // Runs the dialog modally: IDOK when OK took the options (options() then holds them), IDCANCEL
  // otherwise.
  INT_PTR DoModal();

  const PhotoOptions& options() const { return options_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND window);
  // OK: reads the controls back; an offset that is not one is told, and the dialog stays.
  void OnOK(HWND window);

  HWND owner_;
  PhotoOptions options_;
};

}  // namespace tokivo::win32ui
