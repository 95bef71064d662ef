// The main dialog (template 102): tells what the program does, holds the two choices and takes
// dropped files and folders, each drop one rename batch that this dialog hosts.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "app/host_file_system.h"
#include "engine/rename_batch.h"

class QCheckBox;
class QCloseEvent;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QMimeData;
class QProgressDialog;
class QRadioButton;
class QShowEvent;

namespace tokivo::ui {

class CTokivoDlg : public QDialog, public BatchHost {
  Q_OBJECT

 public:
  explicit CTokivoDlg(QWidget* parent = nullptr);
  ~CTokivoDlg() override;

  // The dialog's batch state; its suffixMode and logFlag are the user's two choices.
  RenameBatch& batch() { return batch_; }
  const RenameBatch& batch() const { return batch_; }

  // Where the batches keep the rename log (none when empty), as start-up prepared it.
  void UseWorkFolder(const std::string& workFolder) { workFolder_ = workFolder; }
  // The file system the batches work on: the host's unless a test gives another.
  void UseFileSystem(FileSystem& files) { files_ = &files; }

  // Runs the dialog: 1 when closed by Enter, 2 by Escape or the close box.
  int DoModal();

  // Loads the controls from the members (false) or reads them back (true).
  void UpdateData(bool saveAndValidate);

  // A command of the window menu: 0x10 to 0x1F opens the About box.
  void OnSysCommand(int command);

  // One drop: runs a rename batch over the dropped paths (bytes, in the drop's order) to its end.
  void OnDropFiles(const std::vector<std::string>& paths);

  // Takes these paths as one drop, as a drop on the window is taken: its batch runs once the
  // event loop is back, and no other drop is taken until it has ended.
  void QueueDrop(std::vector<std::string> paths);

  // True from an accepted drop until its batch has ended; no drop is taken meanwhile.
  bool IsBusyWithDrop() const { return batchQueued_ || batchRunning_; }

  // The items of the dialog's menu, which stands in for the window menu: the About item last.
  void FillContextMenu(QMenu& menu) const;

  // How long a batch runs before its progress dialog shows.
  void SetProgressDelay(int milliseconds) { progressDelayMs_ = milliseconds; }
  int progressDialogsShown() const { return progressDialogsShown_; }

  // BatchHost
  int32_t ReadLogCheckBox() override;
  void BringToFront() override;
  bool AskOkCancel(const std::string& text) override;
  int ConfirmListing(const std::string& listing) override;
  void Report(const std::string& text) override;
  void ReportError(const std::string& text) override;
  void ReportWarning(const std::string& text) override;
  void BeginBusy() override;
  void EndBusy() override;
  void Progress(BatchStage stage, int64_t done, int64_t total) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void OnInitDialog();
  void DoDataExchange(bool saveAndValidate);
  void OnOK();
  void OnAlphabeticClicked();
  void OnNumericClicked();
  void OnLogCheckClicked();
  bool TakesDrop(const QMimeData* data) const;
  void CloseProgress();

  RenameBatch batch_;
  std::string workFolder_;
  HostFileSystem hostFiles_;
  FileSystem* files_ = &hostFiles_;
  QIcon icon_;

  QLabel* picture_ = nullptr;
  QRadioButton* alphabeticRadio_ = nullptr;
  QRadioButton* numericRadio_ = nullptr;
  QCheckBox* logCheck_ = nullptr;

  bool initialised_ = false;
  bool batchQueued_ = false;
  bool batchRunning_ = false;

  int progressDelayMs_ = 500;
  int progressDialogsShown_ = 0;
  QElapsedTimer progressClock_;
  QElapsedTimer progressRepaint_;
  QPointer<QProgressDialog> progress_;
};

}  // namespace tokivo::ui
