// The rename confirmation dialog (template 131): shows the rename listing of one batch and asks
// whether to carry the renames out.
#pragma once

#include <QString>

#include "ui/template_dialog.h"

class QPlainTextEdit;
class QPushButton;

namespace tokivo::ui {

// DoModal gives 1 for "実行する！", 2 for "やめとく", Escape or the close box.
class CRenameConfDlg : public TemplateDialog {
  Q_OBJECT

 public:
  explicit CRenameConfDlg(QWidget* parent = nullptr);

  // The rename listing, filled by the caller before DoModal. What the user types into the box
  // is read back here on "実行する！", and nobody looks at it afterwards.
  QString listingText;

  void accept() override;

 protected:
  void OnInitDialog() override;

 private:
  void DoDataExchange(bool saveAndValidate);

  QPushButton* runButton_ = nullptr;
  QPushButton* declineButton_ = nullptr;
  QPlainTextEdit* listingEdit_ = nullptr;
};

}  // namespace tokivo::ui
