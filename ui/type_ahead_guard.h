// Keeps presses meant for something else from answering a question or the confirmation: what the
// user typed or clicked before the box was shown is thrown away, and for a short moment after the
// box appears its default button takes neither Enter nor Space, so that the second press of a
// double press cannot carry through to a box nobody has seen.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class QDialog;
class QEvent;

namespace tokivo::ui {

// Delivers what the window system has already sent, but throws away every keyboard and mouse
// input among it. Called right before a guarded box is shown.
void DiscardPendingInput();

// Watches one dialog for as long as both live: its default button takes Enter or Space as the
// type-ahead rule says, the quiet time counted from when the dialog was last shown or activated.
// A dialog that appears while another program is active asks for attention, does not take the
// keyboard, and takes no answer key until the user brings it forward.
class TypeAheadGuard : public QObject {
 public:
  // `programIsActive` tells whether this program holds the keyboard as the dialog appears: the
  // toolkit's application state unless a test gives another.
  explicit TypeAheadGuard(QDialog* dialog, std::function<bool()> programIsActive = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDialog* dialog_;
  std::function<bool()> programIsActive_;
  QElapsedTimer sinceBroughtForward_;  // not valid while it waits to be brought forward
};

}  // namespace tokivo::ui
