// The confirmation dialog on the screen under Wine with the listing of a long batch: every line in
// the list, the longest one not cut, the listing reached and scrolled by keyboard, Enter in it
// answering nothing, and the frame that enlarges the dialog, the listing growing with it.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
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

// The dialog run on a thread of its own, as the window's thread runs it; closed with "やめとく"
// when the test leaves it open.
class OpenConfirmation {
 public:
  explicit OpenConfirmation(std::vector<std::string> listing) {
    thread_ = std::thread([this, listing = std::move(listing)]() mutable {
      threadId_ = GetCurrentThreadId();
      win32ui::CRenameConfDlg confirm;
      confirm.listing = std::move(listing);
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

}  // namespace
}  // namespace tokivo::test_support
