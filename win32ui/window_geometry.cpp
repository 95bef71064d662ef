// Where the Windows window's dialogs stand and where a minimised dialog draws its icon.
#include "win32ui/window_geometry.h"

#include <algorithm>
#include <string>

namespace tokivo::win32ui {

void CentreWindow(HWND window, HWND owner) {
  RECT self{};
  if (!GetWindowRect(window, &self)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // A hidden or minimised owner counts as none: the monitor is then the one nearest the window
  // itself, and the work area takes the place of the owner's rectangle.
  const HWND reference =
      owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner) ? owner : nullptr;
  GetMonitorInfoW(
      MonitorFromWindow(reference != nullptr ? reference : window, MONITOR_DEFAULTTONEAREST),
      &monitor);
  const RECT work = monitor.rcWork;
  RECT around = work;
  if (reference != nullptr) GetWindowRect(reference, &around);

  const int width = self.right - self.left;
  const int height = self.bottom - self.top;
  // An owner spanning 100 to 900 and a window 300 wide give 100 + (800 - 300) / 2 = 350.
  int x = around.left + ((around.right - around.left) - width) / 2;
  int y = around.top + ((around.bottom - around.top) - height) / 2;
  // Inside the work area; a window larger than it keeps its top left corner there.
  x = std::max<int>(work.left, std::min<int>(x, work.right - width));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A 20-pixel client area and a 32-pixel icon give -11 / 2 = -5, where rounding down would give -6.
POINT MinimisedIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
  // C++ division truncates toward zero, as the drawing rule asks, also for a client area smaller
  // than the icon.
  return POINT{(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}

void FitStaticText(HWND control, int minLeft, int maxRight) {
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  const LONG_PTR kind = style & SS_TYPEMASK;
  // The type bits hold one value, not separate flags, hence the comparison by equality; icons,
  // bitmaps and non-wrapping texts stay as they are.
  if (kind != SS_LEFT && kind != SS_RIGHT && kind != SS_CENTER) return;
  const int length = GetWindowTextLengthW(control);
  if (length <= 0) return;
  // The extra element takes the terminating null; the resize then keeps only the characters
  // copied, which may be fewer than the length reported.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));

  RECT box{};
  GetWindowRect(control, &box);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&box), 2);
  const int height = box.bottom - box.top;

  const HDC dc = GetDC(control);
  // A fresh device context holds the system font, so the control's own must be selected for the
  // measurements to match.
  const HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  // The flags a static text control wraps its text with.
  UINT flags = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
  if ((style & SS_NOPREFIX) != 0) flags |= DT_NOPREFIX;
  // Wrapping normally adds height, but a single word wider than the box widens the rectangle
  // instead, so both are checked.
  const auto fits = [&](int width) {
    RECT measure{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, flags);
    return measure.bottom <= height && measure.right <= width;
  };
  int left = box.left;
  int right = box.right;
  // Moves one pixel at a time to find the smallest widening, stopping at the limit even if the
  // text still does not fit.
  if (kind == SS_RIGHT) {
    while (left > minLeft && !fits(right - left)) --left;
  } else {
    while (right < maxRight && !fits(right - left)) ++right;
  }
  SelectObject(dc, oldFont);
  ReleaseDC(control, dc);
  if (left != box.left || right != box.right) {
    SetWindowPos(control, nullptr, left, box.top, right - left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void FitStaticTexts(HWND dialog, int leftUnits, int rightUnits) {
  RECT margins{leftUnits, 0, rightUnits, 0};
  // Both values are positions measured from the dialog's left edge, so `rightUnits` is not a
  // distance from its right edge.
  MapDialogRect(dialog, &margins);
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") == 0) FitStaticText(child, margins.left, margins.right);
  }
}

}  // namespace tokivo::win32ui
