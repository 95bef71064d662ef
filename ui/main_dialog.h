// The main dialog (template 102): tells what the program does, holds the two choices and takes
// dropped files and folders, each drop one rename batch that its batch host shows.
#pragma once

#include <QIcon>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/host_file_system.h"
#include "engine/rename_batch.h"
#include "ui/template_dialog.h"
#include "app/batch_conversation.h"
#include "ui/window_batch_view.h"

class QCheckBox;
class QCloseEvent;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QPoint;
class QRadioButton;

namespace tokivo::ui {

// DoModal gives 1 when the dialog was closed by Enter, 2 by Escape or the close box.
class CTokivoDlg : public TemplateDialog {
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

  // Loads the controls from the members (false) or reads them back (true).
  void UpdateData(bool saveAndValidate);

  // A command of the window menu: 0x10 to 0x1F opens the About box, 0x20 to 0x2F takes back the
  // last batch, 0x30 to 0x3F opens the options.
  void OnSysCommand(int command);

  // Takes back the last batch that has not been, as a batch of its own that its batch host shows:
  // the question, the reverse listing, the renames with their progress, the summary.
  void OnUndo();

  // Takes options chosen in the options dialog: the batches use them, the title shows them, and
  // the two saved choices go to the options file when they changed (its failure is told).
  void ApplyOptions(const PhotoOptions& options);

  // One drop: runs a rename batch over the dropped paths (bytes, in the drop's order) to its end.
  void OnDropFiles(const std::vector<std::string>& paths);

  // Takes these paths as one drop, as a drop on the window is taken: its batch runs once the
  // event loop is back, and no other drop is taken until it has ended.
  void QueueDrop(std::vector<std::string> paths);

  // True from an accepted drop until its batch has ended; no drop is taken meanwhile.
  bool IsBusyWithDrop() const { return batchQueued_ || host_.running(); }

  // The items of the dialog's menu, which stands in for the window menu: the options item, the
  // About item, then the undo item, greyed out when there is nothing to take back.
  void FillContextMenu(QMenu& menu) const;

  // The conversation of the batches this dialog runs.
  BatchConversation& batchHost() { return host_; }

 protected:
  void OnInitDialog() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void DoDataExchange(bool saveAndValidate);
  void OnOK();
  void OnAlphabeticClicked();
  void OnNumericClicked();
  void OnLogCheckClicked();
  // Entering and moving over the dialog: the drag is accepted (as a copy) when its drop would be.
  void AnswerDrag(QDragMoveEvent* event);
  // Runs one batch (a drop's or an undo) unless one runs already; no drop is taken meanwhile, and
  // what it throws is told as the error note.
  void RunBatch(const std::function<void()>& run);
  // The dialog's menu, opened at a point of the screen.
  void OpenMenuAt(const QPoint& globalPosition);

  RenameBatch batch_;
  std::string workFolder_;
  HostFileSystem hostFiles_;
  FileSystem* files_ = &hostFiles_;
  WindowBatchView view_;
  BatchConversation host_;
  QIcon icon_;

  QLabel* picture_ = nullptr;
  QRadioButton* alphabeticRadio_ = nullptr;
  QRadioButton* numericRadio_ = nullptr;
  QCheckBox* logCheck_ = nullptr;

  bool batchQueued_ = false;
  bool dragHasLocalPaths_ = false;     // of the drag now over the dialog
  quint64 keyboardMenuTimestamp_ = 0;  // of the last menu the platform opened by a key
};

}  // namespace tokivo::ui
