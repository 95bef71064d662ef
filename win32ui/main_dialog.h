// The main dialog of the Windows window (template 102): tells what the program does, holds the
// two choices and takes files and folders dropped on it from the shell, each drop one rename batch
// that the batch conversation runs. The dialog is the conversation's view: its boxes as message
// boxes kept from type-ahead, the confirmation dialog, the wait cursor and, for a long batch, the
// progress window with Cancel.
#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/batch_conversation.h"
#include "app/host_file_system.h"
#include "engine/rename_batch.h"
#include "win32ui/message_box.h"
#include "win32ui/progress_window.h"

namespace tokivo::win32ui {

class CTokivoDlg final : public BatchView {
 public:
  // Loads the icon; the choices start at 0 until start-up seeds them.
  CTokivoDlg();

  // The dialog's batch state; its suffixMode and logFlag are the user's two choices.
  RenameBatch& batch() { return batch_; }
  const RenameBatch& batch() const { return batch_; }

  // Where the batches keep the rename log (none when empty), as start-up prepared it.
  void UseWorkFolder(const std::string& workFolder) { workFolder_ = workFolder; }
  // The file system the batches work on: the host's unless a test gives another.
  void UseFileSystem(FileSystem& files) { files_ = &files; }
  // Paths taken as one drop as soon as the dialog shows (those of the command line, as the shell
  // gives them when files are dropped onto the program or sent to it); an empty path is one that
  // could not be resolved.
  void QueueDrop(std::vector<std::string> paths) { queuedPaths_ = std::move(paths); }
  // How long a busy stretch runs before the progress window shows.
  void SetProgressDelay(DWORD milliseconds) { conversation_.SetProgressDelay(milliseconds); }

  // Runs the dialog modally from template 102: 1 when closed by Enter, 2 by Escape or the close
  // box, -1 when it cannot be made.
  INT_PTR DoModal();

  // BatchView
  int64_t NowMs() override { return static_cast<int64_t>(GetTickCount64()); }
  int32_t ReadLogCheckBox() override;
  void BringToFront() override;
  bool ShowBox(const std::string& text, MessageKind kind,
               const std::vector<std::string>& details) override;
  bool ShowConfirmation(const RenameListing& listing) override;
  void SetBusyCursor(bool busy) override;
  void OpenProgress() override;
  bool ShowProgress(const std::string& text, int64_t done, int64_t total) override;
  void CloseProgress() override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  BOOL OnInitDialog();
  // Loads the controls from the members (false) or reads them back (true).
  void UpdateData(bool saveAndValidate);
  void OnCommand(int id, int notification);
  // 0x10 to 0x1F open the About box, 0x20 to 0x2F the options dialog.
  void OnSysCommand(WPARAM command);
  // Takes options chosen in the options dialog: the batches use them, the title shows them, and
  // the two saved choices go to the options file when they changed (its failure is told).
  void ApplyOptions(const PhotoOptions& options);
  bool OnPaint();
  bool OnSetCursor();
  void OnDropFiles(HDROP drop);
  // Runs the queued paths as one drop, unless a batch runs already.
  void TakeQueuedDrop();
  // Takes back the last batch that has not been, as a batch of its own.
  void OnUndo();
  // Runs one batch through the conversation; nothing it throws leaves through the system's code
  // that called the dialog (`afterFailure` runs first when something is thrown). The undo item is
  // brought up to date after it.
  void RunBatch(const std::function<void()>& run, const std::function<void()>& afterFailure);
  // The system menu's undo item: greyed out when there is nothing to take back.
  void UpdateUndoItem();
  // A box that is about to appear while another program is active: the task-bar button flashes
  // until the user brings the program forward.
  void AskForAttention();
  // The time of the key message being handled, on the clock of NowMs.
  int64_t KeyTimeMs() const;

  struct DeleteBitmap {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
  };

  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  // The picture drawn for the screen's dots per inch, when not the template's.
  std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap> picture_;
  RenameBatch batch_;
  std::string workFolder_;
  std::wstring caption_;  // the template's
  std::vector<std::string> queuedPaths_;
  HostFileSystem hostFiles_;
  FileSystem* files_ = &hostFiles_;

  bool busy_ = false;
  int asking_ = 0;  // a box or the confirmation is open: the arrow, not the wait cursor
  BatchProgressWindow progress_;
  BatchConversation conversation_{*this, batch_};
};

// The dropped paths of a shell drop, in its order, each read whole with DragQueryFileW and held in
// UTF-8, so that every name Windows can hold arrives; a path that cannot be read is empty. The
// drop is not released.
std::vector<std::string> DroppedPaths(HDROP drop);

}  // namespace tokivo::win32ui
