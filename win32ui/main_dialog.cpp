// The main dialog of the Windows window.
#include "win32ui/main_dialog.h"

#include <exception>
#include <utility>

#include "app/options.h"
#include "engine/undo.h"
#include "platform/win32/wide_text.h"
#include "res/resource.h"
#include "win32ui/about_dialog.h"
#include "win32ui/dialog_picture.h"
#include "win32ui/message_box.h"
#include "win32ui/options_dialog.h"
#include "win32ui/rename_conf_dialog.h"
#include "win32ui/type_ahead_guard.h"
#include "win32ui/window_geometry.h"

namespace tokivo::win32ui {

namespace {

// Posted to the dialog as it opens: the queued paths are taken as a drop once it shows.
constexpr UINT kTakeQueuedDrop = WM_APP + 1;

UINT ButtonStateOf(CheckState state) {
  return state == CheckState::kTicked          ? BST_CHECKED
         : state == CheckState::kIndeterminate ? BST_INDETERMINATE
                                               : BST_UNCHECKED;
}

CheckState StateOf(UINT buttonState) {
  return buttonState == BST_CHECKED         ? CheckState::kTicked
         : buttonState == BST_INDETERMINATE ? CheckState::kIndeterminate
                                            : CheckState::kUnticked;
}

// The arrow, not the wait cursor, while the user is asked something during a batch.
class ArrowWhileAsking {
 public:
  explicit ArrowWhileAsking(int& asking) : asking_(asking) {
    ++asking_;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  }
  ~ArrowWhileAsking() { --asking_; }
  ArrowWhileAsking(const ArrowWhileAsking&) = delete;
  ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

 private:
  int& asking_;
};

}  // namespace

std::vector<std::string> DroppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    // Read at the length the drop gives, never into a buffer that might cut it: a cut path could
    // name another folder.
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    std::wstring path;
    if (length > 0) {
      path.resize(length + 1);
      const UINT got = DragQueryFileW(drop, index, path.data(), length + 1);
      path.resize(got == length ? got : 0);
    }
    paths.push_back(ProgramPath(path));
  }
  return paths;
}

CTokivoDlg::CTokivoDlg()
    : icon_(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

INT_PTR CTokivoDlg::DoModal() {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TOKIVO_DIALOG), nullptr,
                         DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CTokivoDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CTokivoDlg*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->window_ = window;
    return self->OnInitDialog();
  }
  auto* self = reinterpret_cast<CTokivoDlg*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      self->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_INITMENUPOPUP:
      if (HIWORD(lParam) != 0) self->UpdateUndoItem();  // the system menu: another program may
      return FALSE;                                     // have renamed or undone meanwhile
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == IDM_ABOUTBOX || (wParam & 0xFFF0) == IDM_UNDO ||
          (wParam & 0xFFF0) == IDM_OPTIONS) {
        self->OnSysCommand(wParam);
        return TRUE;
      }
      return FALSE;  // move, size, minimise, close: the system's own handling
    case WM_PAINT:
      return self->OnPaint() ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<INT_PTR>(self->icon_);
    case WM_DROPFILES:
      self->OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return TRUE;
    case kTakeQueuedDrop:
      self->TakeQueuedDrop();
      return TRUE;
    case WM_SETCURSOR:
      if (self->OnSetCursor()) {
        SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      self->progress_.Close();
      self->window_ = nullptr;
      return FALSE;
  }
  return FALSE;
}

BOOL CTokivoDlg::OnInitDialog() {
  UpdateData(false);

  const HMENU systemMenu = GetSystemMenu(window_, FALSE);
  if (systemMenu != nullptr) {
    // Below the system's own items: the Options item, then the About item, each after a
    // separator.
    for (const auto& [stringId, command] :
         {std::pair{IDS_OPTIONS, IDM_OPTIONS}, std::pair{IDS_ABOUTBOX, IDM_ABOUTBOX}}) {
      // LoadStringW with a length of 0 gives the resource's own text, which is not
      // NUL-terminated.
      const wchar_t* text = nullptr;
      const int length =
          LoadStringW(GetModuleHandleW(nullptr), stringId, reinterpret_cast<wchar_t*>(&text), 0);
      if (length > 0 && text != nullptr) {
        const std::wstring itemText(text, static_cast<std::size_t>(length));
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, command, itemText.c_str());
      }
    }
    AppendMenuW(systemMenu, MF_STRING, IDM_UNDO, Wide(kUndoItemText).c_str());
    UpdateUndoItem();
  }
  // The template's caption, to which the options that are on are added.
  std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(
      GetWindowTextW(window_, caption.data(), static_cast<int>(caption.size()))));
  caption_ = caption;
  SetWindowTextW(window_, (caption_ + Wide(CaptionWithOptions("", batch_.options))).c_str());

  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));

  const HWND radio =
      GetDlgItem(window_, batch_.suffixMode != 0 ? IDC_ALPHABETIC_RADIO : IDC_NUMERIC_RADIO);
  if (radio != nullptr) SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);

  // Every text stays readable in the face at hand, within the margins of the edition line.
  FitStaticTexts(window_, 12, 244);
  // The picture fills its box at the screen's dots per inch.
  picture_.reset(ShowPictureForDpi(window_));

  // The template stands at 0, 0: the dialog opens in the middle of the screen.
  CentreWindow(window_, nullptr);
  // The focus goes to the log check box. It is the template's only tab stop, but ticking a radio
  // button makes that button a tab stop too (the system does so), and it stands first.
  SetFocus(GetDlgItem(window_, IDC_LOG_CHECK));
  // Taken after the dialog shows, as a drop onto it would be.
  if (!queuedPaths_.empty()) PostMessageW(window_, kTakeQueuedDrop, 0, 0);
  return FALSE;
}

void CTokivoDlg::UpdateData(bool saveAndValidate) {
  if (saveAndValidate) {
    batch_.logFlag = LogFlagOf(StateOf(IsDlgButtonChecked(window_, IDC_LOG_CHECK)));
  } else {
    CheckDlgButton(window_, IDC_LOG_CHECK, ButtonStateOf(CheckStateOf(batch_.logFlag)));
  }
}

void CTokivoDlg::OnCommand(int id, int notification) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // Enter reads the controls back first; Escape and the close box do not. Neither closes
      // the dialog in the middle of a batch, nor does an Enter that may be the second press of
      // one meant for a box of a batch that just closed.
      if (conversation_.running()) return;
      if (id == IDOK && !conversation_.MainDialogTakesEnter(KeyTimeMs())) return;
      if (id == IDOK) UpdateData(true);
      EndDialog(window_, id);
      return;
    case IDC_ALPHABETIC_RADIO:
      if (notification == BN_CLICKED) batch_.suffixMode = 1;
      return;
    case IDC_NUMERIC_RADIO:
      if (notification == BN_CLICKED) batch_.suffixMode = 0;
      return;
    case IDC_LOG_CHECK:
      if (notification == BN_CLICKED) {
        CheckDlgButton(
            window_, IDC_LOG_CHECK,
            ButtonStateOf(StateAfterClick(StateOf(IsDlgButtonChecked(window_, IDC_LOG_CHECK)))));
        UpdateData(true);
      }
      return;
  }
}

void CTokivoDlg::OnSysCommand(WPARAM command) {
  if ((command & 0xFFF0) == IDM_UNDO) {
    OnUndo();
    return;
  }
  if ((command & 0xFFF0) == IDM_OPTIONS) {
    if (conversation_.running()) return;
    COptionsDlg options(window_, batch_.options);
    if (options.DoModal() == IDOK) ApplyOptions(options.options());
    return;
  }
  CAboutDlg about(window_);
  about.DoModal();
}

void CTokivoDlg::OnUndo() {
  if (conversation_.running()) return;
  RunBatch([this] { RunUndoBatch(batch_, conversation_, *files_, workFolder_, std::nullopt); }, {});
}

void CTokivoDlg::UpdateUndoItem() {
  const HMENU systemMenu = GetSystemMenu(window_, FALSE);
  if (systemMenu == nullptr) return;
  EnableMenuItem(systemMenu, IDM_UNDO,
                 MF_BYCOMMAND | (HasBatchToUndo(*files_, workFolder_) ? MF_ENABLED : MF_GRAYED));
}

void CTokivoDlg::ApplyOptions(const PhotoOptions& options) {
  const PhotoOptions before = batch_.options;
  batch_.options = options;
  SetWindowTextW(window_, (caption_ + Wide(CaptionWithOptions("", options))).c_str());
  if (before.dateRule != options.dateRule || before.companions != options.companions) {
    if (!SaveOptions(workFolder_, options)) {
      ArrowWhileAsking arrow(asking_);
      ShowMessageBox(window_, kOptionsSaveFailedText, MessageKind::kOk);
    }
  }
}

bool CTokivoDlg::OnPaint() {
  if (!IsIconic(window_)) return false;  // the dialog's own painting
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(window_, &paint);
  SendMessageW(window_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client{};
  GetClientRect(window_, &client);
  const POINT at = MinimisedIconOrigin(client.right - client.left, client.bottom - client.top,
                                       GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  if (icon_ != nullptr) DrawIcon(dc, at.x, at.y, icon_);
  EndPaint(window_, &paint);
  return true;
}

bool CTokivoDlg::OnSetCursor() {
  if (!busy_ || asking_ > 0) return false;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  return true;
}

void CTokivoDlg::OnDropFiles(HDROP drop) {
  // No batch starts while another runs (a drop may come in while one of its boxes is open).
  if (conversation_.running()) {
    DragFinish(drop);
    return;
  }
  bool released = false;
  const auto release = [drop, &released] {
    if (!released) {
      released = true;
      DragFinish(drop);
    }
  };
  RunBatch(
      [&] {
        Drop batchDrop = MakeDrop(DroppedPaths(drop), release);
        RunRenameBatch(batch_, conversation_, batchDrop, *files_, workFolder_);
      },
      release);
}

void CTokivoDlg::TakeQueuedDrop() {
  if (conversation_.running() || queuedPaths_.empty()) return;
  std::vector<std::string> paths = std::exchange(queuedPaths_, {});
  RunBatch(
      [&] {
        Drop drop = MakeDrop(std::move(paths));
        RunRenameBatch(batch_, conversation_, drop, *files_, workFolder_);
      },
      {});
}

void CTokivoDlg::RunBatch(const std::function<void()>& run,
                          const std::function<void()>& afterFailure) {
  conversation_.Run(run, afterFailure);
  UpdateUndoItem();
}

int32_t CTokivoDlg::ReadLogCheckBox() {
  UpdateData(true);
  return batch_.logFlag;
}

void CTokivoDlg::BringToFront() { SetForegroundWindow(window_); }

void CTokivoDlg::AskForAttention() {
  if (!AnotherProgramIsActive()) return;
  FLASHWINFO flash{};
  flash.cbSize = sizeof flash;
  flash.hwnd = window_;
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  FlashWindowEx(&flash);
}

int64_t CTokivoDlg::KeyTimeMs() const {
  // The message time is the low 32 bits of the tick count at which the key came.
  const DWORD age = GetTickCount() - static_cast<DWORD>(GetMessageTime());
  return static_cast<int64_t>(GetTickCount64()) - static_cast<int64_t>(age);
}

bool CTokivoDlg::ShowBox(const std::string& text, MessageKind kind,
                         const std::vector<std::string>& details) {
  std::string detailsText;
  if (!details.empty()) {
    detailsText = std::string(kNotRenamedHeadingText) + "\r\n";
    for (const std::string& line : details) detailsText += line + "\r\n";
  }
  DiscardPendingInput();
  TypeAheadGuard guard;
  AskForAttention();
  ArrowWhileAsking arrow(asking_);
  return ShowMessageBox(window_, text, kind, detailsText) == IDOK;
}

bool CTokivoDlg::ShowConfirmation(const RenameListing& listing) {
  CRenameConfDlg confirm(window_);
  confirm.listing = listing;
  DiscardPendingInput();
  TypeAheadGuard guard;
  AskForAttention();
  ArrowWhileAsking arrow(asking_);
  return confirm.DoModal() == IDOK;
}

void CTokivoDlg::SetBusyCursor(bool busy) {
  busy_ = busy;
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void CTokivoDlg::OpenProgress() {
  if (window_ != nullptr) progress_.Open(window_);
}

bool CTokivoDlg::ShowProgress(const std::string& text, int64_t done, int64_t total) {
  progress_.Show(Wide(text), done, total);
  progress_.TakeMessages();
  return progress_.cancelRequested();
}

void CTokivoDlg::CloseProgress() { progress_.Close(); }

}  // namespace tokivo::win32ui
