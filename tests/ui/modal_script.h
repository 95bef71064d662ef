// Answers the window's modal dialogs, message boxes and menus from a test: each one that comes up
// is handed to the next step of a script, in order. A modal that comes with no step left is
// closed and recorded, so a test never hangs on a box it did not expect.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <ostream>

class QAbstractButton;
class QWidget;

namespace tokivo::test_support {

class ModalScript {
 public:
  using Step = std::function<void(QWidget* modal)>;

  explicit ModalScript(std::deque<Step> steps = {});
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  std::size_t stepsLeft() const { return steps_.size(); }
  // Window titles of the modals that came when no step was left.
  const QStringList& unexpected() const { return unexpected_; }

 private:
  void Poll();

  std::deque<Step> steps_;
  QStringList unexpected_;
  QTimer timer_;
};

// What a message box showed.
struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QWidget* parent = nullptr;
  QString details;        // what its 詳細 button shows, empty without one
  QString detailsButton;  // the words on that button
};

// A step that records a message box into `seen` and answers it with `answer`.
ModalScript::Step AnswerBox(QMessageBox::StandardButton answer, BoxSeen* seen = nullptr);

// The button of a dialog that shows this text, or nullptr.
QAbstractButton* FindButton(QWidget* dialog, const QString& text);

// Runs the events until a queued drop batch has started and ended.
void RunPendingEvents();

// Queues a press and release of the key for whichever widget has the focus when the queue is next
// run, as the window system holds a key typed while the program is busy and hands it to the
// window that is active by the time the program reads it.
void QueueKeyClick(Qt::Key key);

// Waits until a box that has just appeared takes Enter and Space on its default button.
void WaitOutTypeAheadQuietTime();

}  // namespace tokivo::test_support

// Failing checks show texts as text.
void PrintTo(const QString& text, std::ostream* out);
