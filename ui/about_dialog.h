// The About box (template 100): the program's name and version.
#pragma once

#include "ui/template_dialog.h"

class QPushButton;

namespace tokivo::ui {

// DoModal gives 1 for "OK" and Enter, 2 for Escape and the close box.
class CAboutDlg : public TemplateDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  QPushButton* okButton_ = nullptr;
};

}  // namespace tokivo::ui
