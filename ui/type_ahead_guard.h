// Keeps presses meant for something else from answering a question or the confirmation: what the
// user typed or clicked before the box was shown is thrown away, and for a short moment after the
// box appears its default button takes neither Enter nor Space, so that the second press of a
// double press cannot carry through to a box nobody has seen.
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QDialog;
class QEvent;

namespace tokivo::ui {

// How long after a guarded box appears (or comes to the front) its default button stays deaf to
// Enter and Space. People press a key twice 20 to 600 ms apart when they mean to press it once,
// and a box can appear at once after the first press, so the quiet time has to outlast 600 ms;
// 750 ms leaves a margin, yet stays below the second or so that anyone needs to see a new box and
// read its first line, so a deliberate answer is not refused.
inline constexpr int kTypeAheadQuietMs = 750;

// Delivers what the window system has already sent, but throws away every keyboard and mouse
// input among it. Called right before a guarded box is shown.
void DiscardPendingInput();

// Watches one dialog for as long as both live: its default button does not take Enter or Space
// until the quiet time has passed since the dialog was last shown or activated, and never takes
// a key held down (an auto-repeat).
class TypeAheadGuard : public QObject {
 public:
  explicit TypeAheadGuard(QDialog* dialog);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDialog* dialog_;
  QElapsedTimer sinceShown_;
};

}  // namespace tokivo::ui
