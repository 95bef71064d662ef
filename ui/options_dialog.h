// The options dialog (template 141): the date a photo is named after, whether companions follow
// their photo, and the clock offset for this run.
#pragma once

#include "engine/photo_options.h"
#include "ui/template_dialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tokivo::ui {

// DoModal gives 1 when OK took the options (options() then holds them), 2 otherwise.
class COptionsDlg : public TemplateDialog {
  Q_OBJECT

 public:
  COptionsDlg(QWidget* parent, const PhotoOptions& options);

  const PhotoOptions& options() const { return options_; }

  // OK: reads the controls back; an offset that is not one is told, and the dialog stays.
  void OnOK();

 protected:
  void OnInitDialog() override;

 private:
  PhotoOptions options_;
  QRadioButton* latestRadio_ = nullptr;
  QRadioButton* takenRadio_ = nullptr;
  QCheckBox* companionsCheck_ = nullptr;
  QLineEdit* offsetEdit_ = nullptr;
};

}  // namespace tokivo::ui
