// The confirmation dialog.
#include "win32ui/rename_conf_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "res/resource.h"
#include "win32ui/message_box.h"
#include "win32ui/window_geometry.h"

namespace tokivo::win32ui {

namespace {

// How many of the longest lines (by bytes) are measured for the column's width: measuring every
// line of a long batch would cost what the list view saves.
constexpr std::size_t kMeasuredLines = 64;

// The longest text the list view draws of an item (its own buffer); a longer line is drawn by
// the dialog.
constexpr std::size_t kListViewDrawnChars = 259;

// Enter in the listing answers nothing (the list view would hand it to the default button,
// "実行する！", past the type-ahead guard, which lets keys on other controls through).
LRESULT CALLBACK KeepEnter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
  if (message == WM_GETDLGCODE && lParam != 0) {
    const MSG& key = *reinterpret_cast<const MSG*>(lParam);
    if ((key.message == WM_KEYDOWN && key.wParam == VK_RETURN) ||
        (key.message == WM_CHAR && key.wParam == L'\r')) {
      return DLGC_WANTALLKEYS | DefSubclassProc(window, message, wParam, lParam);
    }
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, KeepEnter, 0);
  return DefSubclassProc(window, message, wParam, lParam);
}

RECT ClientRectOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

INT_PTR CRenameConfDlg::DoModal() {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RENAME_CONF), owner_,
                         DialogProc, reinterpret_cast<LPARAM>(this));
}

std::wstring CRenameConfDlg::LineText(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= listing.size()) return {};
  return Wide(listing.Line(static_cast<std::size_t>(index)));
}

void CRenameConfDlg::CopyLineText(LVITEMW& item) const {
  // Copied into the list view's own buffer: a pointer to a string of ours would have to outlive
  // the drawing of the item, and the list view may keep it while it notifies us again.
  if (item.pszText == nullptr || item.cchTextMax <= 0) return;
  const std::wstring line = LineText(item.iItem);
  const std::size_t count = std::min<std::size_t>(line.size(), item.cchTextMax - 1);
  std::copy_n(line.data(), count, item.pszText);
  item.pszText[count] = L'\0';
}

LRESULT CRenameConfDlg::DrawLongLine(NMLVCUSTOMDRAW& draw) {
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const auto index = static_cast<int>(draw.nmcd.dwItemSpec);
  const std::wstring line = LineText(index);
  if (line.size() < kListViewDrawnChars) return CDRF_DODEFAULT;
  // The list view draws no more than its own buffer holds: a longer line (a long name with its
  // escapes) is drawn here, whole.
  const HWND list = draw.nmcd.hdr.hwndFrom;
  RECT label{};
  label.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&label));
  const bool selected =
      (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) &
       LVIS_SELECTED) != 0;
  const bool focused = GetFocus() == list;
  const int background = selected ? (focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW;
  const int text = selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
  FillRect(draw.nmcd.hdc, &label, GetSysColorBrush(background));
  SetBkMode(draw.nmcd.hdc, TRANSPARENT);
  SetTextColor(draw.nmcd.hdc, GetSysColor(text));
  RECT textRect = label;
  textRect.left += 2 * GetSystemMetrics(SM_CXEDGE);
  DrawTextW(draw.nmcd.hdc, line.c_str(), static_cast<int>(line.size()), &textRect,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  return CDRF_SKIPDEFAULT;
}

void CRenameConfDlg::OnInitDialog(HWND window) {
  const HWND list = GetDlgItem(window, IDC_LISTING);
  SetWindowSubclass(list, KeepEnter, 0, 0);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, LVS_EX_DOUBLEBUFFER);

  // One column as wide as the widest line, so that a long name scrolls sideways, not cut.
  // Each line is made once for its length; the lines themselves are not kept.
  std::vector<std::size_t> order(listing.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<uint32_t> bytes(listing.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<uint32_t>(listing.Line(i).size());
  }
  const std::size_t measured = std::min(order.size(), kMeasuredLines);
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(measured),
                    order.end(), [&](std::size_t a, std::size_t b) { return bytes[a] > bytes[b]; });
  const HDC dc = GetDC(list);
  const HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (std::size_t i = 0; i < measured; ++i) {
    const std::wstring line = Wide(listing.Line(order[i]));
    SIZE extent{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
    widest = std::max<int>(widest, extent.cx);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(list, dc);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = widest + 4 * GetSystemMetrics(SM_CXEDGE) + 12;  // the list view's own padding
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  // The lines are not copied into the list view: it asks for those it draws (LVN_GETDISPINFO).
  SendMessageW(list, LVM_SETITEMCOUNT, listing.size(), LVSICF_NOINVALIDATEALL);
  // The keyboard starts at the first line.
  LVITEMW focused{};
  focused.stateMask = LVIS_FOCUSED;
  focused.state = LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focused));

  FitStaticTexts(window, 14, 160);  // left of the buttons
  // What the template makes is the smallest size; the gaps to the right and bottom edges are kept
  // as the user enlarges it.
  RECT frame{};
  GetWindowRect(window, &frame);
  minimumSize_ = SIZE{frame.right - frame.left, frame.bottom - frame.top};
  RECT client{};
  GetClientRect(window, &client);
  const RECT listRect = ClientRectOf(list);
  listingRightGap_ = client.right - listRect.right;
  listingBottomGap_ = client.bottom - listRect.bottom;
  okRightGap_ = client.right - ClientRectOf(GetDlgItem(window, IDOK)).left;
  cancelRightGap_ = client.right - ClientRectOf(GetDlgItem(window, IDCANCEL)).left;
  CentreWindow(window, GetWindow(window, GW_OWNER));
}

void CRenameConfDlg::Layout(HWND window) const {
  if (minimumSize_.cx == 0) return;  // not laid out yet
  RECT client{};
  GetClientRect(window, &client);
  const HWND list = GetDlgItem(window, IDC_LISTING);
  const HWND ok = GetDlgItem(window, IDOK);
  const HWND cancel = GetDlgItem(window, IDCANCEL);
  const RECT listRect = ClientRectOf(list);
  const RECT okRect = ClientRectOf(ok);
  const RECT cancelRect = ClientRectOf(cancel);
  HDWP moves = BeginDeferWindowPos(3);
  moves = DeferWindowPos(moves, list, nullptr, 0, 0,
                         std::max<int>(0, client.right - listingRightGap_ - listRect.left),
                         std::max<int>(0, client.bottom - listingBottomGap_ - listRect.top),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  moves = DeferWindowPos(moves, ok, nullptr, client.right - okRightGap_, okRect.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  moves = DeferWindowPos(moves, cancel, nullptr, client.right - cancelRightGap_, cancelRect.top, 0,
                         0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EndDeferWindowPos(moves);
}

INT_PTR CALLBACK CRenameConfDlg::DialogProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CRenameConfDlg*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->OnInitDialog(window);
    return TRUE;  // the focus goes to "実行する！", the first tab stop
  }
  auto* self = reinterpret_cast<CRenameConfDlg*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.idFrom != IDC_LISTING) break;
      if (header.code == LVN_GETDISPINFOW) {
        auto& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
        if ((item.mask & LVIF_TEXT) != 0) self->CopyLineText(item);
        return TRUE;
      }
      if (header.code == NM_CUSTOMDRAW) {
        SetWindowLongPtrW(window, DWLP_MSGRESULT,
                          self->DrawLongLine(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
        return TRUE;
      }
      if (header.code == LVN_ODFINDITEMW) {
        // Typing in the listing finds nothing: the lines are not a menu to pick from.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, -1);
        return TRUE;
      }
      break;
    }
    case WM_GETMINMAXINFO:
      if (self->minimumSize_.cx > 0) {
        auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
        limits.ptMinTrackSize = POINT{self->minimumSize_.cx, self->minimumSize_.cy};
        return TRUE;
      }
      break;
    case WM_SIZE:
      self->Layout(window);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace tokivo::win32ui
