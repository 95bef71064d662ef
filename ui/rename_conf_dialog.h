// The rename confirmation dialog (template 131): shows the rename listing of one batch and asks
// whether to carry the renames out.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;
class QShowEvent;

namespace tokivo::ui {

class CRenameConfDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CRenameConfDlg(QWidget* parent = nullptr);

  // The rename listing, filled by the caller before DoModal. What the user types into the box
  // is read back here on "実行する！", and nobody looks at it afterwards.
  QString listingText;

  // Runs the dialog: 1 for "実行する！", 2 for "やめとく", Escape or the close box.
  int DoModal();

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnInitDialog();
  void DoDataExchange(bool saveAndValidate);

  QPushButton* runButton_ = nullptr;
  QPushButton* declineButton_ = nullptr;
  QPlainTextEdit* listingEdit_ = nullptr;
  bool initialised_ = false;
};

}  // namespace tokivo::ui
