// Shell drops on the main dialog under Wine, on real files: the question, the confirmation and its
// listing, the renames, the summary and the notes after it, the rename log, the release of every
// drop, a drop while a batch runs, names in code page 932, and the progress window with Cancel.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/type_ahead_rule.h"
#include "engine/rename_batch.h"
#include "res/resource.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_folder.h"
#include "tests/win32ui/window_checks.h"
#include "tests/win32ui/window_session.h"
#include "win32ui/type_ahead_guard.h"

namespace tokivo::test_support {
namespace {

const std::string kDate = "2009:01:18 10:22:23";

class DropTest : public WindowTest {
 protected:
  // photos/a.jpg and photos/b.jpg of the same second, photos/c.jpg without a date.
  std::string MakePhotos() {
    const std::string folder = temp_.Join("photos");
    WriteFile(folder + "\\a.jpg", JpegWithDates({kDate}));
    WriteFile(folder + "\\b.jpg", JpegWithDates({kDate}));
    WriteFile(folder + "\\c.jpg", JpegWithDates({}));
    return folder;
  }

  // Drops the paths on the main dialog and answers the question; the question box as it was.
  MessageBoxSeen DropAndAnswer(WindowSession& session, HWND main, HDROP drop, int answer) {
    PostDrop(main, drop);
    const MessageBoxSeen question = session.WaitForMessageBox();
    if (question) Click(GetDlgItem(question.window, answer));
    return question;
  }

  HWND WaitForConfirmation(WindowSession& session) {
    return session.WaitForWindow(Utf16(ConfirmationRow().caption));
  }
};

TEST_F(DropTest, QuestionConfirmationRenamesSummaryLogAndSettings) {
  const std::string photos = MakePhotos();
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  const HDROP drop = MakeShellDrop({photos});

  PostDrop(main, drop);
  const MessageBoxSeen question = session.WaitForMessageBox();
  ASSERT_TRUE(question);
  EXPECT_EQ(question.caption, kTestProgramTitle);
  EXPECT_EQ(question.text, Utf16(kAskToProceedText));
  EXPECT_EQ(question.icon, ExclamationIcon());
  EXPECT_EQ(question.buttons, (std::vector<int>{IDOK, IDCANCEL}));
  EXPECT_EQ(GetWindow(question.window, GW_OWNER), main);
  EXPECT_FALSE(IsWindowEnabled(main)) << "the question is modal to the main dialog";
  // A second drop while the batch runs is released at once and starts nothing.
  const HDROP second = MakeShellDrop({photos});
  PostDrop(main, second);
  EXPECT_TRUE(WaitUntil([&] { return DragFinishCount(second) == 1; }));
  Click(GetDlgItem(question.window, IDOK));

  const HWND confirm = WaitForConfirmation(session);
  ASSERT_NE(confirm, nullptr);
  // "実行する！" holds the focus, but Enter right away is not taken (it may be the second press of
  // the one that answered the question). Pressed first, before the slower looks below, so that it
  // comes within the quiet time on a busy machine too.
  session.PressKey(VK_RETURN);
  session.Sync(confirm);
  EXPECT_TRUE(IsWindowVisible(confirm)) << "Enter at once renamed";
  EXPECT_EQ(DragFinishCount(drop), 1) << "released once the paths are collected";
  EXPECT_EQ(DragFinishCount(second), 1);
  EXPECT_EQ(GetWindow(confirm, GW_OWNER), main);
  EXPECT_FALSE(IsWindowEnabled(main));
  RECT mainRect{};
  GetWindowRect(main, &mainRect);
  ExpectCentredOn(confirm, mainRect);
  EXPECT_EQ(session.Focus(), GetDlgItem(confirm, IDOK));
  ExpectControlsAsTemplate(confirm, ConfirmationRow());
  ExpectJapaneseFace(confirm, ConfirmationRow());
  EXPECT_EQ(ListingOf(confirm),
            L"c.jpg -> \r\n"
            L"a.jpg -> 20090118_102223_001.jpg\r\n"
            L"b.jpg -> 20090118_102223_002.jpg\r\n");
  EXPECT_TRUE(session.NoWindow(kTestProgramTitle));
  // Once the quiet time has passed, Enter chooses "実行する！".
  Sleep(static_cast<DWORD>(kTypeAheadQuietMs));
  session.PressKey(VK_RETURN);

  const MessageBoxSeen summary = session.WaitForMessageBox(question.window);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary.text, Utf16("2 コのファイルをリネームしたのだ。しかし、\n1 "
                                "コのファイルはリネームできなかったのだ。"));
  EXPECT_EQ(summary.icon, InformationIcon());
  EXPECT_EQ(ListNames(photos), (std::vector<std::string>{"20090118_102223_001.jpg",
                                                         "20090118_102223_002.jpg", "c.jpg"}));
  // The summary offers the file not renamed, with why, in a list of its own; the summary stays.
  ASSERT_EQ(summary.buttons, (std::vector<int>{IDOK, IDC_DETAILS_BUTTON}));
  EXPECT_EQ(TextOf(GetDlgItem(summary.window, IDC_DETAILS_BUTTON)), Utf16("詳細…"));
  // It stands in the box, on OK's row to its right.
  const RECT okPlace = ClientRectOf(GetDlgItem(summary.window, IDOK));
  const RECT detailsPlace = ClientRectOf(GetDlgItem(summary.window, IDC_DETAILS_BUTTON));
  RECT boxClient{};
  GetClientRect(summary.window, &boxClient);
  EXPECT_EQ(detailsPlace.top, okPlace.top);
  EXPECT_EQ(detailsPlace.bottom, okPlace.bottom);
  EXPECT_GE(detailsPlace.left, okPlace.right);
  EXPECT_LE(detailsPlace.right, boxClient.right);
  Click(GetDlgItem(summary.window, IDC_DETAILS_BUTTON));
  const HWND list = session.WaitForWindow(Utf16("リネームできなかったファイル"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(TextOf(GetDlgItem(list, IDC_NOT_RENAMED_EDIT)),
            Utf16("リネームできなかったファイル:\r\n" + photos + "\\c.jpg (日付なし)\r\n"));
  Click(GetDlgItem(list, IDOK));
  // Destroyed, the list has given the summary back its activation, from which its quiet time runs.
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(list); }));
  session.Sync(summary.window);
  EXPECT_TRUE(IsWindowVisible(summary.window));
  // The focus back on OK, as Tab would put it (the click left it on "詳細…"). Wine may give the box
  // its activation again a moment later (the window manager's focus events, late on a busy
  // machine), which puts the focus back on "詳細…" and restarts the quiet time: OK takes the
  // focus until it has kept it over a whole quiet time.
  const HWND ok = GetDlgItem(summary.window, IDOK);
  ASSERT_TRUE(WaitUntil([&] {
    if (session.Focus() != ok) {
      SendMessageW(summary.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
    }
    Sleep(static_cast<DWORD>(kTypeAheadQuietMs));
    session.Sync(summary.window);
    return session.Focus() == ok;
  }));
  // Enter closes the summary; a second Enter right after it does not close the main dialog (it is
  // the double press of the first), a deliberate one later does.
  session.PressKey(VK_RETURN);
  // Destroyed: the second Enter goes to the main dialog, not to the box on its way out.
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(summary.window); }));
  session.PressKey(VK_RETURN);
  session.Sync(main);
  EXPECT_FALSE(session.WaitUntilEnded(300)) << "the second Enter closed the program";
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_TRUE(session.NoWindow(kTestProgramTitle)) << "the second drop asked nothing";

  // One log line per entry, in the host's line ends.
  const std::string log = ReadFile(LogPath());
  int lines = 0;
  for (std::size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 3) << log;
  EXPECT_NE(log.find("20090118_102223_001.jpg"), std::string::npos) << log;

  Click(GetDlgItem(main, IDC_ALPHABETIC_RADIO));
  session.Sync(main);
  session.PressKey(VK_ESCAPE);
  ASSERT_TRUE(session.WaitUntilEnded());
  EXPECT_EQ(ReadFile(SettingsPath()), std::string("\x01\x01", 2));
}

// The system menu's undo item after a drop: the same question, the reverse listing in the
// confirmation, the summary; the names are back and the item is greyed out again.
TEST_F(DropTest, UndoItemTakesTheDropBack) {
  const std::string photos = MakePhotos();
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  const HMENU menu = GetSystemMenu(main, FALSE);
  const auto runBatch = [&](const std::function<void()>& start, const wchar_t* listing) {
    start();
    const MessageBoxSeen question = session.WaitForMessageBox();
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text, Utf16(kAskToProceedText));
    Click(GetDlgItem(question.window, IDOK));
    const HWND confirm = WaitForConfirmation(session);
    ASSERT_NE(confirm, nullptr);
    session.Sync(confirm);
    EXPECT_EQ(ListingOf(confirm), listing);
    Sleep(static_cast<DWORD>(kTypeAheadQuietMs));
    session.PressKey(VK_RETURN);
    const MessageBoxSeen summary = session.WaitForMessageBox(question.window);
    ASSERT_TRUE(summary);
    Click(GetDlgItem(summary.window, IDOK));
    ASSERT_TRUE(session.WaitUntilGone(summary.window));
    session.Sync(main);
  };
  session.Sync(main);
  EXPECT_NE(GetMenuState(menu, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED, 0u);

  runBatch([&] { PostDrop(main, MakeShellDrop({photos})); },
           L"c.jpg -> \r\n"
           L"a.jpg -> 20090118_102223_001.jpg\r\n"
           L"b.jpg -> 20090118_102223_002.jpg\r\n");
  // Brought up to date once the batch has ended, which may be just after its last box closed.
  const auto greyed = [menu] {
    return (GetMenuState(menu, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED) != 0;
  };
  EXPECT_TRUE(WaitUntil([&] { return !greyed(); }));

  runBatch([&] { PostMessageW(main, WM_SYSCOMMAND, IDM_UNDO, 0); },
           L"20090118_102223_002.jpg -> b.jpg\r\n"
           L"20090118_102223_001.jpg -> a.jpg\r\n");
  EXPECT_EQ(ListNames(photos), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_TRUE(WaitUntil(greyed));
  session.PressKey(VK_ESCAPE);
  EXPECT_TRUE(session.WaitUntilEnded());
}

// Declining at the question or at the confirmation renames nothing, writes no log line and shows
// nothing more; the drop is released either way.
struct DeclineRow {
  const char* name;
  bool atQuestion;
  int how;  // a button, or a key on the confirmation
};

class DeclineTest : public DropTest, public ::testing::WithParamInterface<DeclineRow> {};

TEST_P(DeclineTest, RenamesNothingAndShowsNothingMore) {
  const DeclineRow& row = GetParam();
  const std::string photos = MakePhotos();
  WindowSession session(ExecutablePath());
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  const HDROP drop = MakeShellDrop({photos});
  const MessageBoxSeen question =
      DropAndAnswer(session, main, drop, row.atQuestion ? row.how : IDOK);
  ASSERT_TRUE(question);
  if (!row.atQuestion) {
    const HWND confirm = WaitForConfirmation(session);
    ASSERT_NE(confirm, nullptr);
    if (row.how == VK_ESCAPE) {
      session.Sync(confirm);
      session.PressKey(VK_ESCAPE);
    } else if (row.how == 0) {
      PostMessageW(confirm, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      Click(GetDlgItem(confirm, row.how));
    }
    EXPECT_TRUE(session.WaitUntilGone(confirm));
  } else {
    EXPECT_TRUE(session.WaitUntilGone(question.window));
  }
  // Released once, when the batch ends.
  EXPECT_TRUE(WaitUntil([&] { return DragFinishCount(drop) > 0; }));
  session.Sync(main);
  EXPECT_EQ(DragFinishCount(drop), 1);
  EXPECT_TRUE(session.NoWindow(kTestProgramTitle));
  EXPECT_TRUE(session.NoWindow(Utf16(ConfirmationRow().caption)));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(ListNames(photos), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_FALSE(FileExists(LogPath()));
}

INSTANTIATE_TEST_SUITE_P(Answers, DeclineTest,
                         ::testing::Values(DeclineRow{"cancel_at_question", true, IDCANCEL},
                                           DeclineRow{"decline_button", false, IDCANCEL},
                                           DeclineRow{"escape_at_confirmation", false, VK_ESCAPE},
                                           DeclineRow{"close_box_at_confirmation", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The host's file system, except that one path counts as a file: a dropped .jpg path longer than
// an entry holds is then refused by the list, which raises the batch's error flag.
class OverlongFileSystem : public FaultFileSystem {
 public:
  explicit OverlongFileSystem(std::string path) : path_(std::move(path)) {}
  bool IsFolderOrUnreadable(const std::string& path) override {
    return path == path_ ? false : FaultFileSystem::IsFolderOrUnreadable(path);
  }

 private:
  std::string path_;
};

// After the summary, a note of its own: the error box when a path could not be taken, the warning
// box when a log line could not be written.
struct NoteRow {
  const char* name;
  bool overlongPath;  // else the log's second line fails
  const char* text;
  bool errorIcon;
};

class NoteTest : public DropTest, public ::testing::WithParamInterface<NoteRow> {};

TEST_P(NoteTest, FollowsTheSummaryWithItsIcon) {
  const NoteRow& row = GetParam();
  const std::string photos = MakePhotos();
  // The name is a .jpg; the path is longer than an entry holds.
  const std::string overlong = temp_.Join(std::string(kMaxPathBytes, 'x') + "/over.jpg");
  OverlongFileSystem files(overlong);
  // The log's path as the batch composes it from the work folder.
  const std::string logPath = WorkFolderFor(ExecutablePath()) + "\\renamelog.txt";
  if (!row.overlongPath) files.Fail(FaultFileSystem::Call::kAppendLine, logPath, 2);
  WindowSession session(ExecutablePath(),
                        [&](win32ui::CTokivoDlg& dialog) { dialog.UseFileSystem(files); });
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  std::vector<std::string> paths{photos};
  if (row.overlongPath) paths.push_back(overlong);
  const HDROP drop = MakeShellDrop(paths);
  ASSERT_TRUE(DropAndAnswer(session, main, drop, IDOK));
  const HWND confirm = WaitForConfirmation(session);
  ASSERT_NE(confirm, nullptr);
  Click(GetDlgItem(confirm, IDOK));

  const MessageBoxSeen summary = session.WaitForMessageBox();
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary.icon, InformationIcon());
  Click(GetDlgItem(summary.window, IDOK));
  const MessageBoxSeen note = session.WaitForMessageBox(summary.window);
  ASSERT_TRUE(note);
  EXPECT_EQ(note.text, Utf16(row.text));
  EXPECT_EQ(note.icon, row.errorIcon ? ErrorIcon() : ExclamationIcon());
  EXPECT_EQ(note.buttons, std::vector<int>{IDOK});
  Click(GetDlgItem(note.window, IDOK));
  EXPECT_TRUE(session.WaitUntilGone(note.window));
  EXPECT_EQ(ListNames(photos), (std::vector<std::string>{"20090118_102223_001.jpg",
                                                         "20090118_102223_002.jpg", "c.jpg"}));
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteTest,
                         ::testing::Values(NoteRow{"path_not_taken", true, kErrorNoteText, true},
                                           NoteRow{"log_line_not_written", false,
                                                   kLogIncompleteText, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An exception out of a batch (memory exhausted while the heads are read) never reaches the
// system's code that called the dialog: the drop is released once, the error box tells that files
// were not renamed, and the next drop runs as usual.
TEST_F(DropTest, AnExceptionInABatchIsToldAndTheNextDropRuns) {
  const std::string photos = MakePhotos();
  FaultFileSystem files;
  std::atomic<bool> throwing = true;
  files.beforeCall = [&](FaultFileSystem::Call call, const std::string&) {
    if (call == FaultFileSystem::Call::kReadFileHead && throwing) throw std::bad_alloc();
  };
  WindowSession session(ExecutablePath(),
                        [&](win32ui::CTokivoDlg& dialog) { dialog.UseFileSystem(files); });
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  const HDROP drop = MakeShellDrop({photos});
  const MessageBoxSeen question = DropAndAnswer(session, main, drop, IDOK);
  ASSERT_TRUE(question);
  const MessageBoxSeen error = session.WaitForMessageBox(question.window);
  ASSERT_TRUE(error);
  EXPECT_EQ(error.text, Utf16(kErrorNoteText));
  EXPECT_EQ(error.icon, ErrorIcon());
  EXPECT_EQ(DragFinishCount(drop), 1);
  Click(GetDlgItem(error.window, IDOK));
  // A drop while the batch is still ending (the box hidden, its own message loop not yet left)
  // is refused as one during a batch: the next one waits until the box is destroyed, and then
  // until the main dialog's own loop answers.
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(error.window); }));
  session.Sync(main);

  throwing = false;
  const HDROP next = MakeShellDrop({photos});
  ASSERT_TRUE(DropAndAnswer(session, main, next, IDOK));
  const HWND confirm = WaitForConfirmation(session);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(ListingOf(confirm),
            L"c.jpg -> \r\n"
            L"a.jpg -> 20090118_102223_001.jpg\r\n"
            L"b.jpg -> 20090118_102223_002.jpg\r\n");
  Click(GetDlgItem(confirm, IDCANCEL));
  EXPECT_TRUE(session.WaitUntilGone(confirm));
  EXPECT_TRUE(WaitUntil([&] { return DragFinishCount(next) == 1; }));
  EXPECT_EQ(ListNames(photos), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
}

// A dropped folder and photo are read whole from the drop, renamed, and listed in the
// confirmation as the same characters: named in code page 932 ("表" and "ソ" end in the byte 0x5C)
// in a drop of ANSI paths, and in scripts the code page cannot spell in a drop of UTF-16 paths, as
// Explorer makes it.
TEST_F(DropTest, DroppedNamesArriveWholeAndAreListedAsTheyAre) {
  struct Row {
    const char* name;
    DropForm form;
    std::string folder;
    std::string photo;
  };
  const Row rows[] = {
      {"code page 932, ANSI drop", DropForm::kAnsi, "表示ソフト", "写真.jpg"},
      {"every script, wide drop", DropForm::kWide, "Café 사진 这张 😀 ①", "é 사진 😀①.jpg"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string folder = temp_.Join(row.folder);
    WriteFile(folder + "\\" + row.photo, JpegWithDates({kDate}));
    WindowSession session(ExecutablePath());
    const HWND main = session.MainDialog();
    ASSERT_NE(main, nullptr);
    const HDROP drop = MakeShellDrop({folder}, row.form);
    ASSERT_TRUE(DropAndAnswer(session, main, drop, IDOK));
    const HWND confirm = WaitForConfirmation(session);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(ListingOf(confirm), Utf16(row.photo + " -> 20090118_102223.jpg\r\n"));
    Click(GetDlgItem(confirm, IDOK));
    const MessageBoxSeen summary = session.WaitForMessageBox();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary.text, Utf16("1 コのファイルをリネームしたのだ。"));
    EXPECT_EQ(ListNames(folder), std::vector<std::string>{"20090118_102223.jpg"});
  }
}

// A batch that runs longer than its delay shows the progress window, modal to the main dialog, with
// the wait cursor; Cancel ends the batch after the file at hand. Before the confirmation nothing is
// shown and nothing renamed; during the renames, the summary counts what was done.
struct CancelRow {
  const char* name;
  FaultFileSystem::Call slowCall;
};

class CancelTest : public DropTest, public ::testing::WithParamInterface<CancelRow> {};

TEST_P(CancelTest, CancelInTheProgressWindowStopsAfterTheFileAtHand) {
  const CancelRow& row = GetParam();
  const bool duringRenames = row.slowCall == FaultFileSystem::Call::kRenameNoReplace;
  constexpr int kPhotos = 40;
  const std::string photos = temp_.Join("many");
  for (int i = 0; i < kPhotos; ++i) {
    WriteFile(photos + "\\p" + std::to_string(100 + i) + ".jpg", JpegWithDates({kDate}));
  }
  FaultFileSystem files;
  // Each slow call takes 25 ms, one at a time even where the scan reads several heads at once, so
  // that the batch lasts about a second and the window is answered between files.
  std::mutex oneAtATime;
  // While scanning, the heads are read on the readers' threads: there the read of p1NN.jpg also
  // waits until the photos before NN may be read, so that a fast machine cannot finish the scan
  // before the test has pressed its keys and clicked Cancel: six photos at first, four more after
  // Space and Enter, the rest after Cancel.
  std::atomic<int> readable{duringRenames ? kPhotos : 6};
  std::atomic<bool> cancelClicked{false};
  const test_support::ReadersLeftBehindAwaited readersEnded;
  files.beforeCall = [&](FaultFileSystem::Call call, const std::string& path) {
    if (call != row.slowCall) return;
    if (!duringRenames) {
      const int photo = std::atoi(path.c_str() + path.find_last_of("\\/") + 2) - 100;
      const ULONGLONG until = GetTickCount64() + 30000;
      while (!cancelClicked && photo >= readable && GetTickCount64() < until) Sleep(5);
    }
    const std::lock_guard<std::mutex> lock(oneAtATime);
    Sleep(25);
  };
  WindowSession session(ExecutablePath(), [&](win32ui::CTokivoDlg& dialog) {
    dialog.UseFileSystem(files);
    dialog.SetProgressDelay(duringRenames ? 200 : 0);
  });
  const HWND main = session.MainDialog();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(DropAndAnswer(session, main, MakeShellDrop({photos}), IDOK));
  if (duringRenames) {
    const HWND confirm = WaitForConfirmation(session);
    ASSERT_NE(confirm, nullptr);
    Click(GetDlgItem(confirm, IDOK));
  }

  HWND progress = nullptr;
  const ULONGLONG until = GetTickCount64() + 15000;
  while (progress == nullptr && GetTickCount64() < until) {
    const HWND window = session.WaitForWindow(kTestProgramTitle, nullptr, 100);
    if (window != nullptr && GetDlgItem(window, IDC_PROGRESS_BAR) != nullptr) progress = window;
  }
  ASSERT_NE(progress, nullptr) << "no progress window";
  EXPECT_EQ(GetWindow(progress, GW_OWNER), main);
  EXPECT_FALSE(IsWindowEnabled(main));
  EXPECT_EQ(TextOf(GetDlgItem(progress, IDCANCEL)), Utf16("キャンセル"));
  // Over the main dialog, away from the progress window.
  RECT mainRect{};
  GetWindowRect(main, &mainRect);
  SetCursorPos(mainRect.left + 30, mainRect.bottom - 30);
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  EXPECT_TRUE(WaitUntil(
      [&] {
        CURSORINFO cursor{};
        cursor.cbSize = sizeof cursor;
        return GetCursorInfo(&cursor) && cursor.hCursor == wait;
      },
      2000))
      << "the wait cursor while it works";
  // Space and Enter, which may be type-ahead meant for a box, do not press Cancel though it holds
  // the focus: the batch goes on.
  const HWND bar = GetDlgItem(progress, IDC_PROGRESS_BAR);
  const auto position = [&] { return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)); };
  const int before = position();
  session.PressKey(VK_SPACE);
  session.PressKey(VK_RETURN);
  readable += 4;
  EXPECT_TRUE(WaitUntil([&] { return position() >= before + 2; })) << "the batch went on";
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(progress, IDCANCEL))) << "Space or Enter cancelled";
  Click(GetDlgItem(progress, IDCANCEL));
  cancelClicked = true;
  EXPECT_TRUE(session.WaitUntilGone(progress));

  if (duringRenames) {
    const MessageBoxSeen summary = session.WaitForMessageBox(progress);
    ASSERT_TRUE(summary);
    std::vector<std::string> names = ListNames(photos);
    const int renamed =
        static_cast<int>(std::count_if(names.begin(), names.end(), [](const std::string& name) {
          return name.rfind("20090118_102223_", 0) == 0;
        }));
    EXPECT_GT(renamed, 0);
    EXPECT_LT(renamed, kPhotos);
    EXPECT_EQ(summary.text, Utf16(SummaryText(renamed, kPhotos - renamed, true)));
    EXPECT_NE(summary.text.find(Utf16("中止")), std::wstring::npos);
    Click(GetDlgItem(summary.window, IDOK));
    EXPECT_TRUE(session.WaitUntilGone(summary.window));
  } else {
    session.Sync(main);
    EXPECT_TRUE(session.NoWindow(Utf16(ConfirmationRow().caption)));
    EXPECT_TRUE(session.NoWindow(kTestProgramTitle));
    EXPECT_EQ(ListNames(photos).front(), "p100.jpg");
    EXPECT_EQ(ListNames(photos).size(), static_cast<std::size_t>(kPhotos));
  }
  session.Sync(main);
  EXPECT_TRUE(IsWindowEnabled(main));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, CancelTest,
    ::testing::Values(CancelRow{"while_scanning", FaultFileSystem::Call::kReadFileHead},
                      CancelRow{"while_renaming", FaultFileSystem::Call::kRenameNoReplace}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tokivo::test_support
