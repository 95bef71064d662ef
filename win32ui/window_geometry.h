// Where the Windows window's dialogs and their texts stand, and where a minimised dialog draws its
// icon.
#pragma once

#include <windows.h>

namespace tokivo::win32ui {

// Centres the window on its owner, or on the screen's work area when it has none (or the owner is
// minimised or hidden), keeping it inside that work area.
void CentreWindow(HWND window, HWND owner);

// Where a minimised window draws its icon in a client area of the given size: centred, as
// (client - icon + 1) / 2 in integer arithmetic that truncates toward zero.
POINT MinimisedIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight);

// FitStaticText for every static text of the dialog, within these margins (dialog units).
void FitStaticTexts(HWND dialog, int leftUnits, int rightUnits);

// Widens a static text control whose text, wrapped as the control wraps it, does not fit its
// height: a right-aligned one to the left, down to `minLeft`, any other to the right, up to
// `maxRight` (client coordinates of its dialog). Its top, height and aligned edge stay. The
// template's sizes were made for the template's font; another face (such as the Japanese face that
// stands in for it under Wine) may need more room for the same words.
void FitStaticText(HWND control, int minLeft, int maxRight);

}  // namespace tokivo::win32ui
