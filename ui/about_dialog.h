// The About box (template 100): the program's name and version.
#pragma once

#include <QDialog>

class QPushButton;
class QShowEvent;

namespace tokivo::ui {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  // 1 for "OK" and Enter, 2 for Escape and the close box.
  int DoModal();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPushButton* okButton_ = nullptr;
};

}  // namespace tokivo::ui
