// The confirmation dialog on the screen under Wine with the listing of a long batch: every line in
// the list, the longest one not cut, the listing reached and scrolled by keyboard, Enter in it
// answering nothing, and the frame that enlarges the dialog, the listing growing with it; and what
// the list view draws of each line, held against the line drawn by DrawTextW.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "res/resource.h"
#include "tests/win32ui/dialog_tables.h"
#include "tests/win32ui/window_checks.h"
#include "tests/win32ui/window_session.h"
#include "win32ui/rename_conf_dialog.h"

namespace tokivo::test_support {
namespace {

using ConfirmationTest = WindowTest;

// Pixels by which a row may differ from its line drawn apart: the edges of a glyph smoothed over
// another background. A letter missing or wrong differs by far more.
constexpr int kRowTolerance = 4;

// The dialog run on a thread of its own, as the window's thread runs it; closed with "やめとく"
// when the test leaves it open.
class OpenConfirmation {
 public:
  explicit OpenConfirmation(std::vector<std::string> listing) {
    thread_ = std::thread([this, listing = std::move(listing)]() mutable {
      threadId_ = GetCurrentThreadId();
      win32ui::CRenameConfDlg confirm;
      confirm.listing = RenameListing(std::move(listing));
      result_ = confirm.DoModal();
    });
    WaitUntil(
        [&] {
          window_ = FindWindowW(nullptr, Utf16(ConfirmationRow().caption).c_str());
          return window_ != nullptr && IsWindowVisible(window_);
        },
        60000);
  }
  ~OpenConfirmation() {
    if (window_ != nullptr && IsWindow(window_)) {
      PostMessageW(window_, WM_COMMAND, IDCANCEL, 0);
    }
    thread_.join();
  }
  OpenConfirmation(const OpenConfirmation&) = delete;
  OpenConfirmation& operator=(const OpenConfirmation&) = delete;

  HWND window() const { return window_; }
  DWORD threadId() const { return threadId_; }
  // What DoModal gave, once the dialog has closed.
  INT_PTR Close() {
    thread_.join();
    window_ = nullptr;
    thread_ = std::thread([] {});
    return result_;
  }

 private:
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  HWND window_ = nullptr;
  INT_PTR result_ = 0;
};

HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

void Sync(HWND window) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

std::wstring LineOf(HWND list, int index) {
  std::wstring line(1024, L'\0');
  LVITEMW item{};
  item.pszText = line.data();
  item.cchTextMax = static_cast<int>(line.size());
  line.resize(static_cast<std::size_t>(
      SendMessageW(list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item))));
  return line;
}

SIZE SizeOf(const RECT& rect) { return SIZE{rect.right - rect.left, rect.bottom - rect.top}; }

// What was drawn into a 32-bit picture, top row first, each pixel 0x00RRGGBB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

std::uint32_t PixelOf(COLORREF colour) {
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// A DIB section of the size, filled with `background`, after `draw` has drawn on it.
template <typename Draw>
Picture DrawInto(int width, int height, COLORREF background, Draw draw) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  Picture picture{width, height, {}};
  if (bitmap == nullptr || bits == nullptr) {
    DeleteDC(dc);
    ADD_FAILURE() << "no DIB section of " << width << " x " << height;
    return picture;
  }
  const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const HBRUSH brush = CreateSolidBrush(background);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  draw(dc);
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  picture.pixels.assign(first, first + static_cast<std::size_t>(width) * height);
  for (std::uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return picture;
}

// The list view's client area as it draws it (WM_PRINTCLIENT, answered on the dialog's thread).
Picture DrawnList(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  return DrawInto(client.right, client.bottom, GetSysColor(COLOR_WINDOW), [&](HDC dc) {
    SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  });
}

// The line as DrawTextW draws it in the list view's font, vertically centred in a row's height.
Picture DrawnLine(HWND list, const std::wstring& line, int height, COLORREF text,
                  COLORREF background) {
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0));
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ oldFont = SelectObject(screen, font);
  SIZE extent{};
  GetTextExtentPoint32W(screen, line.c_str(), static_cast<int>(line.size()), &extent);
  SelectObject(screen, oldFont);
  ReleaseDC(nullptr, screen);
  const int width = static_cast<int>(extent.cx) + 4;
  return DrawInto(width, height, background, [&](HDC dc) {
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    RECT place{0, 0, width, height};
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &place,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  });
}

// How many pixels of a row of the drawn list differ from the line, ink against no ink, with the
// line placed where it matches best a few pixels from the label's left edge (each list view pads
// its labels in its own way). Ink is what differs from the background: the row's within
// `selection` (the selected text's band), the window's elsewhere. The pixels of `focusFrame` (a
// focus rectangle's dotted frame) count for nothing.
struct RowBackgrounds {
  std::uint32_t window;
  std::uint32_t row;
  RECT selection;
};
int RowMismatches(const Picture& drawn, const RECT& row, int labelLeft, const Picture& line,
                  std::uint32_t lineBackground, const RowBackgrounds& backgrounds,
                  const RECT* focusFrame) {
  const auto onFrame = [&](int x, int y) {
    if (focusFrame == nullptr || x < focusFrame->left - 1 || x > focusFrame->right ||
        y < focusFrame->top - 1 || y > focusFrame->bottom) {
      return false;
    }
    return x <= focusFrame->left + 1 || x >= focusFrame->right - 2 || y <= focusFrame->top + 1 ||
           y >= focusFrame->bottom - 2;
  };
  const RECT& band = backgrounds.selection;
  const int top = std::max<int>(row.top, 0);
  const int bottom = std::min<int>(row.bottom, drawn.height);
  int best = drawn.width * (bottom - top) + 1;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 12; ++dx) {
      int mismatches = 0;
      for (int y = top; y < bottom && mismatches < best; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
          if (onFrame(x, y)) continue;
          const bool inBand = x >= band.left && x < band.right && y >= band.top && y < band.bottom;
          const bool drawnInk = drawn.At(x, y) != (inBand ? backgrounds.row : backgrounds.window);
          const int lineX = x - labelLeft - dx;
          const int lineY = y - static_cast<int>(row.top) - dy;
          const bool lineInk = lineX >= 0 && lineX < line.width && lineY >= 0 &&
                               lineY < line.height && line.At(lineX, lineY) != lineBackground;
          if (drawnInk != lineInk) ++mismatches;
        }
      }
      best = std::min(best, mismatches);
    }
  }
  return best;
}

// Each row that the list view shows holds its line, as DrawTextW draws it in the colours of the
// row's state: the selection's when it is selected, the focused list's when the list has the focus.
void ExpectRowsDrawnAsLines(HWND list, bool listFocused, const std::vector<std::string>& listing) {
  const Picture drawn = DrawnList(list);
  ASSERT_FALSE(drawn.pixels.empty());
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const auto focusedItem =
      static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  int rowsSeen = 0;
  for (int index = 0; index < count; ++index) {
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
    if (row.bottom <= 0 || row.top >= drawn.height) continue;
    ++rowsSeen;
    RECT label{};
    label.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&label));
    const bool selected =
        (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) &
         LVIS_SELECTED) != 0;
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF background = GetSysColor(COLOR_WINDOW);
    if (selected) {
      text = GetSysColor(listFocused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
      background = GetSysColor(listFocused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    }
    const Picture line = DrawnLine(list, Utf16(listing[static_cast<std::size_t>(index)]),
                                   static_cast<int>(row.bottom - row.top), text, background);
    RowBackgrounds backgrounds{PixelOf(GetSysColor(COLOR_WINDOW)), PixelOf(background), {}};
    backgrounds.selection.left = LVIR_SELECTBOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&backgrounds.selection));
    const bool framed = listFocused && index == focusedItem;
    EXPECT_LE(RowMismatches(drawn, row, static_cast<int>(label.left), line, PixelOf(background),
                            backgrounds, framed ? &backgrounds.selection : nullptr),
              kRowTolerance)
        << "row " << index << " does not show: " << listing[static_cast<std::size_t>(index)];
  }
  EXPECT_GT(rowsSeen, 0);
}

TEST_F(ConfirmationTest, HoldsEveryLineOfALongListingReachedByKeyboardAndGrowsWithItsFrame) {
  // A batch of 20,000 photos, one of them with a long Japanese name.
  constexpr int kLines = 20000;
  constexpr int kLongLine = 12345;
  std::vector<std::string> listing;
  for (int i = 0; i < kLines; ++i) {
    std::string number = std::to_string(100000 + i).substr(1);
    std::string line = i == kLongLine
                           ? "旅行の写真・とても長い名前の一枚目からの続き_" + number +
                                 "_まだ続く名前の最後の部分です.jpg -> 20090118_102223.jpg"
                           : "IMG_" + number + ".jpg -> 20090118_1022" +
                                 std::to_string(10 + i % 50) + "_" + number + ".jpg";
    listing.push_back(std::move(line));
  }
  const std::wstring longLine = Utf16(listing[kLongLine]);

  OpenConfirmation confirm(listing);
  const HWND dialog = confirm.window();
  ASSERT_NE(dialog, nullptr);
  Sync(dialog);
  const HWND list = GetDlgItem(dialog, IDC_LISTING);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), kLines);
  // Every line is there: asked for one by one from this thread, a few hundred spread over the list
  // and the ones at its ends and the long one stand for all.
  for (int index = 0; index < kLines; ++index) {
    if (index % 97 != 0 && index != kLines - 1 && index != kLongLine) continue;
    ASSERT_EQ(LineOf(list, index), Utf16(listing[static_cast<std::size_t>(index)])) << index;
  }
  // The longest line is not cut: it scrolls sideways.
  EXPECT_GE(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0),
            SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(longLine.c_str())));

  // By keyboard: the focus starts on "実行する！"; Tab reaches the listing after "やめとく"; End
  // and Home scroll it to its last and first lines; Enter in it answers nothing. Keys come through
  // the thread's queue: each step waits until what it pressed shows.
  const DWORD thread = confirm.threadId();
  EXPECT_EQ(FocusOf(thread), GetDlgItem(dialog, IDOK));
  PressKeyOn(thread, VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(thread) == GetDlgItem(dialog, IDCANCEL); }));
  PressKeyOn(thread, VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(thread) == list; }));
  const auto lastShown = [&] {
    return SendMessageW(list, LVM_GETTOPINDEX, 0, 0) +
           SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0);
  };
  PressKeyOn(thread, VK_END);
  EXPECT_TRUE(WaitUntil([&] { return lastShown() >= kLines; }));
  PressKeyOn(thread, VK_HOME);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETTOPINDEX, 0, 0) == 0; }));
  // Enter, then End: once the list has scrolled, the Enter before it has been handled.
  PressKeyOn(thread, VK_RETURN);
  PressKeyOn(thread, VK_END);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || lastShown() >= kLines; }));
  ASSERT_TRUE(IsWindow(dialog)) << "Enter in the listing closed the confirmation";

  // The frame can be taken at its corner; the dialog grows, the listing with it, the buttons keep
  // to the right edge; it shrinks no smaller than the template makes it.
  EXPECT_NE(GetWindowLongW(dialog, GWL_STYLE) & WS_THICKFRAME, 0);
  RECT frame{};
  GetWindowRect(dialog, &frame);
  EXPECT_EQ(SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(frame.right - 2, frame.bottom - 2)),
            HTBOTTOMRIGHT);
  const SIZE before = SizeOf(frame);
  const RECT listBefore = ClientRectOf(list);
  const RECT okBefore = ClientRectOf(GetDlgItem(dialog, IDOK));
  const RECT cancelBefore = ClientRectOf(GetDlgItem(dialog, IDCANCEL));
  constexpr int kWider = 240;
  constexpr int kTaller = 180;
  SetWindowPos(dialog, nullptr, 0, 0, before.cx + kWider, before.cy + kTaller,
               SWP_NOMOVE | SWP_NOZORDER);
  Sync(dialog);
  const RECT listAfter = ClientRectOf(list);
  EXPECT_EQ(listAfter.left, listBefore.left);
  EXPECT_EQ(listAfter.top, listBefore.top);
  EXPECT_EQ(SizeOf(listAfter).cx, SizeOf(listBefore).cx + kWider);
  EXPECT_EQ(SizeOf(listAfter).cy, SizeOf(listBefore).cy + kTaller);
  EXPECT_GT(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), 0);
  for (const auto& [id, place] : {std::pair{IDOK, okBefore}, std::pair{IDCANCEL, cancelBefore}}) {
    const RECT moved = ClientRectOf(GetDlgItem(dialog, id));
    EXPECT_EQ(moved.left, place.left + kWider) << id;
    EXPECT_EQ(moved.top, place.top) << id;
  }
  SetWindowPos(dialog, nullptr, 0, 0, 40, 30, SWP_NOMOVE | SWP_NOZORDER);
  Sync(dialog);
  GetWindowRect(dialog, &frame);
  EXPECT_EQ(SizeOf(frame).cx, before.cx);
  EXPECT_EQ(SizeOf(frame).cy, before.cy);
  EXPECT_EQ(ClientRectOf(list).right, listBefore.right);

  // Escape still declines.
  PressKeyOn(thread, VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  EXPECT_EQ(confirm.Close(), IDCANCEL);
}

// A name near the longest Windows holds gives a line longer than a list view draws by itself: its
// end is drawn too.
TEST_F(ConfirmationTest, ALineLongerThanTheListViewDrawsShowsItsEnd) {
  std::string longName;
  for (int i = 0; i < 240; ++i) longName += "写";
  const std::string longLine = longName + ".jpg -> 20090118_102223_999.jpg";
  OpenConfirmation confirm({"a.jpg -> 20090118_102223.jpg", longLine});
  const HWND dialog = confirm.window();
  ASSERT_NE(dialog, nullptr);
  Sync(dialog);
  const HWND list = GetDlgItem(dialog, IDC_LISTING);
  EXPECT_EQ(LineOf(list, 1), Utf16(longLine));
  // Scrolled to the right end, the long line's row shows its last words, not an empty row.
  SendMessageW(list, LVM_SCROLL, 100000, 0);
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Sync(dialog);
  RECT row{};
  row.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
  RECT client{};
  GetClientRect(list, &client);
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  int inked = 0;
  const HDC dc = GetDC(list);
  for (int y = row.top; y < row.bottom; ++y) {
    for (int x = client.left; x < client.right; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      if (pixel != CLR_INVALID && pixel != background) ++inked;
    }
  }
  ReleaseDC(list, dc);
  EXPECT_GT(inked, 50) << "the end of the long line is not drawn";
}

// What the list view draws is the listing: each row shows its line, as DrawTextW draws it in the
// list view's font, whether the row is plain, selected, or selected in the focused list, and the
// end of a line longer than a list view draws by itself once scrolled to. The lines are a drop's
// (an undated photo, a name beyond the code page), Japanese names and lines of various lengths.
TEST_F(ConfirmationTest, EachRowDrawsItsLine) {
  std::string longName;
  for (int i = 0; i < 240; ++i) longName += "写";
  const std::vector<std::string> listing = {
      "IMG_0004.jpg -> ",
      "é 사진 😀.jpg -> 20230102_080005.jpg",
      "IMG_0001.jpg -> 20230401_091530_001.jpg",
      "IMG_0002.jpg -> 20230401_091530_002.jpg",
      "DSC_0005.JPG -> 20230402_140745.JPG",
      "旅行の写真①・ｶﾀｶﾅ.jpg -> 20090118_102223.jpg",
      "a.jpg -> 20090118_102223_a.jpg",
      longName + ".jpg -> 20090118_102223_999.jpg",
  };
  OpenConfirmation confirm(listing);
  const HWND dialog = confirm.window();
  ASSERT_NE(dialog, nullptr);
  Sync(dialog);
  const HWND list = GetDlgItem(dialog, IDC_LISTING);
  ASSERT_NE(list, nullptr);
  const DWORD thread = confirm.threadId();
  const auto select = [&](int index) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
  };
  const auto selectedItem = [&] {
    return static_cast<int>(
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  };
  struct Step {
    const char* name;
    std::function<bool()> make;  // true once the state stands
  };
  const std::vector<Step> steps = {
      {"as it opens", [&] { return selectedItem() == -1; }},
      {"a row selected, the focus on the buttons",
       [&] {
         select(1);
         return selectedItem() == 1 && FocusOf(thread) != list;
       }},
      {"the list focused, the next row chosen by keyboard",
       [&] {
         PressKeyOn(thread, VK_TAB);
         PressKeyOn(thread, VK_TAB);
         if (!WaitUntil([&] { return FocusOf(thread) == list; })) return false;
         PressKeyOn(thread, VK_DOWN);
         return WaitUntil([&] { return selectedItem() == 2; });
       }},
      {"scrolled to the end of the long line",
       [&] {
         SendMessageW(list, LVM_SCROLL, 100000, 0);
         Sync(dialog);
         RECT label{};
         label.left = LVIR_LABEL;
         SendMessageW(list, LVM_GETITEMRECT, 7, reinterpret_cast<LPARAM>(&label));
         return label.left < 0;
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(step.make());
    Sync(dialog);
    ExpectRowsDrawnAsLines(list, FocusOf(thread) == list, listing);
  }
}

}  // namespace
}  // namespace tokivo::test_support
