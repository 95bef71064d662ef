// The base of the window's three dialogs: a dialog made from a template (its number, caption, font
// and size in dialog units), run modally, and initialised once, when it is first shown. The arrow
// keys move the focus within a group of controls as the template's group marks define it.
#pragma once

#include <QDialog>

#include "ui/dialog_units.h"

class QEvent;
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

// The template's group mark ("starts a group") on a control. A group runs from a marked control up
// to the next marked one, round the end of the template to its start; with no mark at all the
// whole dialog is one group. The controls are the dialog's children in the order they were made,
// which is the template's.
void MarkGroupStart(QWidget* control);

class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  TemplateDialog(QWidget* parent, Qt::WindowFlags flags, const DialogTemplate& dialogTemplate);

  // Runs the dialog: 1 when it was accepted (OK, Enter), 2 otherwise (Cancel, Escape, the close
  // box).
  int DoModal();

  // From now on DoModal throws away the input that came before the dialog shows, and the default
  // button is deaf to Enter and Space for a moment after it appears (ui/type_ahead_guard.h).
  void GuardAgainstTypeAhead();

 protected:
  // The dialog units of the template's font, by which the controls are placed.
  const DialogBaseUnits& units() const { return units_; }

  // Runs once, when the dialog is first shown and before it is on screen: loads the controls and
  // puts the focus where the dialog wants it.
  virtual void OnInitDialog() {}

  // The control that the arrow keys move the focus to from `from` within its group: the next (or
  // previous) one round the group that can take the focus; nothing when there is none.
  QWidget* NextInGroup(QWidget* from, bool forward) const;

  // Opening on the screen: the whole frame, title bar included, lies on the screen's free area.
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DialogBaseUnits units_;
  bool initialised_ = false;
  bool guarded_ = false;
  bool frameChecked_ = false;
};

}  // namespace tokivo::ui
