// The main dialog and the About box on the screen under Wine: their controls and face, the system
// menu and its About command, the icons, the two choices from the settings file to the controls
// and back, the ways of closing, the minimised dialog, and the start-up messages.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "res/resource.h"
#include "tests/support/temp_folder.h"
#include "tests/win32ui/window_checks.h"
#include "tests/win32ui/window_session.h"
#include "win32ui/window_geometry.h"

namespace tokivo::test_support {
namespace {

using MainDialogTest = WindowTest;

RECT WorkArea(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

TEST_F(MainDialogTest, ShowsEveryControlOfTheTemplateInAJapaneseFaceWithTheFocusOnTheLogBox) {
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  session.Sync(main);
  ExpectControlsAsTemplate(main, MainDialogRow());
  ExpectJapaneseFace(main, MainDialogRow());
  ExpectCentredOn(main, WorkArea(main));
  EXPECT_EQ(session.Focus(), GetDlgItem(main, IDC_LOG_CHECK));
  EXPECT_NE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

TEST_F(MainDialogTest, SystemMenuEndsWithTheAboutItemAfterASeparatorAndBothIconsAreIcon128) {
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  session.Sync(main);

  const HMENU menu = GetSystemMenu(main, FALSE);
  ASSERT_NE(menu, nullptr);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 4);
  wchar_t text[128] = {};
  // The undo item last, greyed out: a fresh work folder holds nothing to take back.
  EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_UNDO));
  GetMenuStringW(menu, count - 1, text, 128, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), Utf16("元に戻す…"));
  EXPECT_NE(GetMenuState(menu, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuItemID(menu, count - 2), static_cast<UINT>(IDM_ABOUTBOX));
  GetMenuStringW(menu, count - 2, text, 128, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), Utf16("バージョン情報 Tokivo(&A)..."));
  MENUITEMINFOW separator{};
  separator.cbSize = sizeof separator;
  separator.fMask = MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoW(menu, count - 3, TRUE, &separator));
  EXPECT_NE(separator.fType & MFT_SEPARATOR, 0u);
  // Below the system's own items: the close command stands before them.
  bool closeBefore = false;
  for (int i = 0; i < count - 3; ++i) closeBefore |= GetMenuItemID(menu, i) == SC_CLOSE;
  EXPECT_TRUE(closeBefore);

  const HICON icon128 = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
  ASSERT_NE(icon128, nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(main, WM_GETICON, ICON_BIG, 0)), icon128);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(main, WM_GETICON, ICON_SMALL, 0)), icon128);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(main, WM_QUERYDRAGICON, 0, 0)), icon128);
}

TEST_F(MainDialogTest, OptionsFromTheSystemMenuShowInTheTitleAndAreSavedButTheOffset) {
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  session.Sync(main);
  EXPECT_EQ(TextOf(main), L"Tokivo");
  // The Options item stands after a separator above the About item's (which the undo item
  // follows).
  const HMENU menu = GetSystemMenu(main, FALSE);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 5);
  EXPECT_EQ(GetMenuItemID(menu, count - 4), static_cast<UINT>(IDM_OPTIONS));
  wchar_t item[128] = {};
  GetMenuStringW(menu, count - 4, item, 128, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(item), Utf16("オプション(&O)..."));

  SendNotifyMessageW(main, WM_SYSCOMMAND, IDM_OPTIONS, 0);
  const HWND options = session.WaitForWindow(Utf16("オプション"));
  ASSERT_NE(options, nullptr);
  session.Sync(options);
  EXPECT_EQ(GetWindow(options, GW_OWNER), main);
  EXPECT_EQ(session.Focus(), GetDlgItem(options, IDC_DATE_LATEST_RADIO));
  ExpectJapaneseFace(options, OptionsRow());
  const HWND offset = GetDlgItem(options, IDC_OFFSET_EDIT);
  EXPECT_EQ(TextOf(offset), L"0:00");
  Click(GetDlgItem(options, IDC_DATE_TAKEN_RADIO));
  Click(GetDlgItem(options, IDC_COMPANIONS_CHECK));
  session.Sync(options);

  // An offset that is none is told, and the dialog stays.
  SendMessageW(offset, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"9"));
  PostMessageW(options, WM_COMMAND, IDOK, 0);
  const MessageBoxSeen box = session.WaitForMessageBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box.text, Utf16("時差は +9:00 や -1:30 のように、±時:分 で 48:00 までを書いてね。"));
  PostMessageW(box.window, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(session.WaitUntilGone(box.window));
  session.Sync(options);
  EXPECT_TRUE(IsWindowVisible(options));

  // Full-width text, as an input method types it, counts as its ASCII form.
  SendMessageW(offset, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\xFF0B\xFF19\xFF1A\xFF10\xFF10"));
  PostMessageW(options, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(session.WaitUntilGone(options));
  session.Sync(main);
  EXPECT_EQ(TextOf(main), Utf16("Tokivo（撮影日時で、関連ファイルも、時差 +9:00）"));
  EXPECT_EQ(ReadFile(temp_.Join("app/work/Tokivo.options")), "date = taken\r\ncompanions = on\r\n");
  session.PressKey(VK_ESCAPE);
  ASSERT_TRUE(session.WaitUntilEnded());
  EXPECT_EQ(ReadFile(SettingsPath()), std::string("\x00\x01", 2));
}

// The About command is 0x10 masked with 0xFFF0: 0x10 to 0x1F open the About box, nothing else
// does; the system's own commands keep their meaning.
struct SystemCommandRow {
  const char* name;
  WPARAM command;
  bool opensAbout;
};

class SystemCommandTest : public WindowTest,
                          public ::testing::WithParamInterface<SystemCommandRow> {};

TEST_P(SystemCommandTest, OpensTheAboutBoxOnlyForTheAboutCommand) {
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  // Sent, not posted: the dialog handles it before the next message sent to it, so an About box
  // that it opens stands by the time Sync returns.
  SendNotifyMessageW(main, WM_SYSCOMMAND, GetParam().command, 0);
  const std::wstring aboutCaption = Utf16(AboutRow().caption);
  if (!GetParam().opensAbout) {
    EXPECT_TRUE(session.NoWindow(aboutCaption));
    EXPECT_TRUE(IsWindowVisible(main));
    return;
  }
  const HWND about = session.WaitForWindow(aboutCaption);
  ASSERT_NE(about, nullptr);
  session.Sync(about);
  EXPECT_EQ(GetWindow(about, GW_OWNER), main);
  EXPECT_FALSE(IsWindowEnabled(main)) << "the About box is modal";
  RECT mainRect{};
  GetWindowRect(main, &mainRect);
  ExpectCentredOn(about, mainRect);
  EXPECT_EQ(session.Focus(), GetDlgItem(about, IDOK));
  ExpectControlsAsTemplate(about, AboutRow());
  ExpectJapaneseFace(about, AboutRow());
  session.PressKey(VK_ESCAPE);
  EXPECT_TRUE(session.WaitUntilGone(about));
  session.Sync(main);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_TRUE(IsWindowVisible(main));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SystemCommandTest,
    ::testing::Values(SystemCommandRow{"about_0x10", 0x10, true},
                      SystemCommandRow{"about_0x1F", 0x1F, true},
                      SystemCommandRow{"not_0x40", 0x40, false},  // 0x20 undo, 0x30 options
                      SystemCommandRow{"not_0x00", 0x00, false},
                      SystemCommandRow{"not_restore_0xF120", SC_RESTORE, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The choices as start-up gives them to the dialog: the saved bytes, each widened from a signed
// byte. Closed by Escape without a change, the dialog writes back what it showed: a log byte
// outside 0 to 2 comes back as 0.
struct SeedRow {
  const char* name;
  std::string saved;  // the settings file before the start; empty: none
  int tickedRadio;
  UINT logBox;
  std::string savedAfter;
};

class SeedTest : public WindowTest, public ::testing::WithParamInterface<SeedRow> {};

TEST_P(SeedTest, OpensWithTheSavedChoicesAndSavesWhatItShowed) {
  const SeedRow& row = GetParam();
  if (!row.saved.empty()) WriteFile(SettingsPath(), row.saved);
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  session.Sync(main);
  const int other =
      row.tickedRadio == IDC_ALPHABETIC_RADIO ? IDC_NUMERIC_RADIO : IDC_ALPHABETIC_RADIO;
  EXPECT_EQ(IsDlgButtonChecked(main, row.tickedRadio), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(main, other), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(main, IDC_LOG_CHECK), row.logBox);
  session.PressKey(VK_ESCAPE);
  ASSERT_TRUE(session.WaitUntilEnded());
  EXPECT_EQ(ReadFile(SettingsPath()), row.savedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, SeedTest,
    ::testing::Values(SeedRow{"first_run", "", IDC_NUMERIC_RADIO, BST_CHECKED,
                              std::string("\x00\x01", 2)},
                      SeedRow{"alphabetic_no_log", std::string("\x01\x00", 2), IDC_ALPHABETIC_RADIO,
                              BST_UNCHECKED, std::string("\x01\x00", 2)},
                      SeedRow{"two_and_indeterminate", std::string("\x02\x02", 2),
                              IDC_ALPHABETIC_RADIO, BST_INDETERMINATE, std::string("\x02\x02", 2)},
                      SeedRow{"minus_one_and_three", std::string("\xFF\x03", 2),
                              IDC_ALPHABETIC_RADIO, BST_UNCHECKED, std::string("\xFF\x00", 2)},
                      SeedRow{"numeric_log_minus_one", std::string("\x00\xFF", 2),
                              IDC_NUMERIC_RADIO, BST_UNCHECKED, std::string("\x00\x00", 2)}),
    [](const auto& info) { return std::string(info.param.name); });

// Clicks on the radio buttons and the check box, as the mouse gives them, set the choices at
// once; a click on the log box ticks it, or unticks it when ticked, and the indeterminate state
// is never reached by clicking.
struct ClickRow {
  const char* name;
  std::string saved;
  std::vector<int> clicks;
  UINT logBox;
  std::string savedAfter;
};

class ClickTest : public WindowTest, public ::testing::WithParamInterface<ClickRow> {};

TEST_P(ClickTest, ClicksSetTheChoices) {
  const ClickRow& row = GetParam();
  WriteFile(SettingsPath(), row.saved);
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  for (int id : row.clicks) {
    Click(GetDlgItem(main, id));
    session.Sync(main);
  }
  EXPECT_EQ(IsDlgButtonChecked(main, IDC_LOG_CHECK), row.logBox);
  // Escape reads nothing back: what is saved is what the clicks set.
  session.PressKey(VK_ESCAPE);
  ASSERT_TRUE(session.WaitUntilEnded());
  EXPECT_EQ(ReadFile(SettingsPath()), row.savedAfter);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClickTest,
                         ::testing::Values(ClickRow{"alphabetic",
                                                    std::string("\x00\x01", 2),
                                                    {IDC_ALPHABETIC_RADIO},
                                                    BST_CHECKED,
                                                    std::string("\x01\x01", 2)},
                                           ClickRow{"numeric_again",
                                                    std::string("\x00\x01", 2),
                                                    {IDC_NUMERIC_RADIO},
                                                    BST_CHECKED,
                                                    std::string("\x00\x01", 2)},
                                           ClickRow{"numeric_from_two",
                                                    std::string("\x02\x01", 2),
                                                    {IDC_NUMERIC_RADIO},
                                                    BST_CHECKED,
                                                    std::string("\x00\x01", 2)},
                                           ClickRow{"alphabetic_then_numeric",
                                                    std::string("\x00\x01", 2),
                                                    {IDC_ALPHABETIC_RADIO, IDC_NUMERIC_RADIO},
                                                    BST_CHECKED,
                                                    std::string("\x00\x01", 2)},
                                           ClickRow{"log_off",
                                                    std::string("\x00\x01", 2),
                                                    {IDC_LOG_CHECK},
                                                    BST_UNCHECKED,
                                                    std::string("\x00\x00", 2)},
                                           ClickRow{"log_on",
                                                    std::string("\x00\x00", 2),
                                                    {IDC_LOG_CHECK},
                                                    BST_CHECKED,
                                                    std::string("\x00\x01", 2)},
                                           ClickRow{"log_indeterminate_to_ticked",
                                                    std::string("\x00\x02", 2),
                                                    {IDC_LOG_CHECK},
                                                    BST_CHECKED,
                                                    std::string("\x00\x01", 2)},
                                           ClickRow{"log_twice",
                                                    std::string("\x00\x01", 2),
                                                    {IDC_LOG_CHECK, IDC_LOG_CHECK},
                                                    BST_CHECKED,
                                                    std::string("\x00\x01", 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Enter (no default button: it acts as OK), Escape and the close box all end the run, and the
// choices are saved each time. Only Enter reads the log box back first, so a state set without a
// click reaches the file only through Enter.
struct CloseRow {
  const char* name;
  int how;  // a key, or 0 for the close box
  std::string savedAfter;
};

class CloseTest : public WindowTest, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(CloseTest, EndsTheRunAndSavesTheChoices) {
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  Click(GetDlgItem(main, IDC_ALPHABETIC_RADIO));
  session.Sync(main);
  SendMessageW(GetDlgItem(main, IDC_LOG_CHECK), BM_SETCHECK, BST_INDETERMINATE, 0);
  if (GetParam().how != 0) {
    session.PressKey(static_cast<UINT>(GetParam().how));
  } else {
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  ASSERT_TRUE(session.WaitUntilEnded());
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(ReadFile(SettingsPath()), GetParam().savedAfter);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest,
                         ::testing::Values(CloseRow{"enter", VK_RETURN, std::string("\x01\x02", 2)},
                                           CloseRow{"escape", VK_ESCAPE,
                                                    std::string("\x01\x01", 2)},
                                           CloseRow{"close_box", 0, std::string("\x01\x01", 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MinimisedIconTest, IconCentredWithDivisionTowardZero) {
  struct Row {
    int clientWidth, clientHeight, iconWidth, iconHeight;
    LONG x, y;
  };
  for (const Row& row :
       {Row{160, 28, 32, 32, 64, -1}, Row{32, 32, 32, 32, 0, 0}, Row{37, 36, 32, 32, 3, 2},
        Row{0, 0, 32, 32, -15, -15}, Row{0, 31, 32, 32, -15, 0}}) {
    SCOPED_TRACE(std::to_string(row.clientWidth) + " x " + std::to_string(row.clientHeight));
    const POINT at = win32ui::MinimisedIconOrigin(row.clientWidth, row.clientHeight, row.iconWidth,
                                                  row.iconHeight);
    EXPECT_EQ(at.x, row.x);
    EXPECT_EQ(at.y, row.y);
  }
}

// A minimised dialog paints its own picture: it erases as an icon (WM_ICONERASEBKGND to itself)
// and draws icon 128; restored, it paints as a dialog.
std::atomic<int> iconErases{0};
WNDPROC dialogWindowProc = nullptr;

LRESULT CALLBACK RecordIconErase(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ICONERASEBKGND) ++iconErases;
  return CallWindowProcW(dialogWindowProc, window, message, wParam, lParam);
}

TEST_F(MainDialogTest, MinimisedItPaintsAsAnIcon) {
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  session.Sync(main);
  iconErases = 0;
  dialogWindowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(main, GWLP_WNDPROC));
  SetWindowLongPtrW(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordIconErase));

  // A minimised window has no client area to invalidate: the paint is asked for directly.
  SendMessageW(main, WM_PAINT, 0, 0);
  EXPECT_EQ(iconErases, 0) << "restored, it paints as a dialog";
  // Asked again while it is not: the window manager may not have taken the new window yet.
  bool minimised = false;
  for (int attempt = 0; attempt < 10 && !minimised; ++attempt) {
    ShowWindowAsync(main, SW_MINIMIZE);
    minimised = WaitUntil([&] { return IsIconic(main) != FALSE; }, 1000);
  }
  ASSERT_TRUE(minimised);
  session.Sync(main);
  // The system may paint it on its own meanwhile, too.
  const int erasesBefore = iconErases;
  SendMessageW(main, WM_PAINT, 0, 0);
  EXPECT_GT(iconErases, erasesBefore);

  SetWindowLongPtrW(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dialogWindowProc));
  ShowWindowAsync(main, SW_RESTORE);
  EXPECT_TRUE(WaitUntil([&] { return IsIconic(main) == FALSE; }));
  PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(session.WaitUntilEnded());
}

// Beside an executable whose folder is gone, the work folder cannot be made: start-up says so,
// the dialog opens with the defaults all the same, and at the end the settings cannot be saved,
// which is told after the dialog has closed. Both boxes carry the exclamation icon.
TEST_F(MainDialogTest, AWorkFolderThatCannotBeMadeIsToldAtTheStartAndAtTheEnd) {
  WindowSession session(temp_.Join("gone/tokivo.exe"));
  const MessageBoxSeen start = session.WaitForMessageBox();
  ASSERT_TRUE(start);
  EXPECT_EQ(start.caption, kTestProgramTitle);
  EXPECT_EQ(start.text, Utf16("初期化に失敗しました（g_MyLocationPath）。"));
  EXPECT_EQ(start.icon, ExclamationIcon());
  EXPECT_EQ(start.buttons, std::vector<int>{IDOK});
  EXPECT_TRUE(session.NoWindow(L"Tokivo")) << "the dialog waits for the message";
  Click(GetDlgItem(start.window, IDOK));

  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  session.Sync(main);
  EXPECT_EQ(IsDlgButtonChecked(main, IDC_NUMERIC_RADIO), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(main, IDC_LOG_CHECK), BST_CHECKED);
  session.PressKey(VK_ESCAPE);
  EXPECT_TRUE(session.WaitUntilGone(main));

  const MessageBoxSeen end = session.WaitForMessageBox();
  ASSERT_TRUE(end);
  EXPECT_EQ(end.text, Utf16("初期設定ファイルの更新に失敗しました。"));
  EXPECT_EQ(end.icon, ExclamationIcon());
  EXPECT_FALSE(session.WaitUntilEnded(300)) << "the run waits for OK";
  Click(GetDlgItem(end.window, IDOK));
  EXPECT_TRUE(session.WaitUntilEnded());
  EXPECT_FALSE(FileExists(temp_.Join("gone")));
}

}  // namespace
}  // namespace tokivo::test_support
