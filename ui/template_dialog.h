// The base of the window's three dialogs: a dialog made from a template (its number, caption, font
// and size in dialog units), run modally, and initialised once, when it is first shown.
#pragma once

#include <QDialog>

#include "ui/dialog_units.h"

class QShowEvent;

namespace tokivo::ui {

// What a dialog template gives the dialog itself; its controls are made by the dialog.
struct DialogTemplate {
  int id;  // the template number, which is also the dialog's object name
  const char* caption;
  const char* face;  // the template's font
  int pointSize;
  int width;  // the size in dialog units
  int height;
};

class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  TemplateDialog(QWidget* parent, Qt::WindowFlags flags, const DialogTemplate& dialogTemplate);

  // Runs the dialog: 1 when it was accepted (OK, Enter), 2 otherwise (Cancel, Escape, the close
  // box).
  int DoModal();

 protected:
  // The dialog units of the template's font, by which the controls are placed.
  const DialogBaseUnits& units() const { return units_; }

  // Runs once, when the dialog is first shown and before it is on screen: loads the controls and
  // puts the focus where the dialog wants it.
  virtual void OnInitDialog() {}

  void showEvent(QShowEvent* event) override;

 private:
  DialogBaseUnits units_;
  bool initialised_ = false;
};

}  // namespace tokivo::ui
