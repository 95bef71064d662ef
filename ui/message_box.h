// Message boxes of the window: the application title as caption, the icon by kind, modal to the
// given parent (or to the whole application when there is none).
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tokivo::ui {

enum class MessageKind {
  kOk,           // OK, with the warning icon (a box that names no icon of its own)
  kOkCancel,     // OK and Cancel, with the warning icon; a question, kept from type-ahead
  kInformation,  // OK, with the information icon
  kError,        // OK, with the error icon
};

// The executable's file name without its extension.
QString ApplicationTitle();

// Shows the box and waits for the answer: QMessageBox::Ok or QMessageBox::Cancel.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text, MessageKind kind);

// While a dialog waits for the user, the pointer is an arrow even inside a busy stretch; the busy
// cursor comes back when the dialog is done.
class ArrowWhileAsking {
 public:
  ArrowWhileAsking();
  ~ArrowWhileAsking();
  ArrowWhileAsking(const ArrowWhileAsking&) = delete;
  ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

 private:
  bool pushed_ = false;
};

}  // namespace tokivo::ui
