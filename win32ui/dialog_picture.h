// The main dialog's picture at the screen's dots per inch: the 200 x 80 bitmap at 96, the one drawn
// at twice the size at 192, and between or beyond them the nearer one scaled smoothly, so that the
// picture fills the box that the template's dialog units make on that screen.
#pragma once

#include <windows.h>

namespace tokivo::win32ui {

// The dots per inch the window is drawn at: GetDpiForWindow where the system has it, else the
// screen's LOGPIXELSY.
int WindowDpi(HWND window);

// The picture for `dpi`, a bitmap the caller deletes; none when the template's bitmap (for 96) is
// the right one or the bitmap cannot be made.
HBITMAP PictureForDpi(int dpi);

// Shows the picture for the dialog's dots per inch in its picture control (the first static
// control that shows a bitmap). Returns the bitmap it set, which the caller deletes once the
// dialog is gone; none when the template's stays.
HBITMAP ShowPictureForDpi(HWND dialog);

}  // namespace tokivo::win32ui
