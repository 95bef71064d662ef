// Keeps presses meant for something else from answering a question or the confirmation.
#include "ui/type_ahead_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <optional>
#include <utility>

#include "app/type_ahead_rule.h"

namespace tokivo::ui {

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

// Swallows all input while it is installed on the application.
class InputSwallower : public QObject {
 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    return IsUserInput(event->type());
  }
};

bool IsAnswerKey(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
}

bool IsDefaultButton(QObject* object) {
  const auto* button = qobject_cast<QPushButton*>(object);
  return button != nullptr && button->isDefault();
}

}  // namespace

void DiscardPendingInput() {
  InputSwallower swallower;
  QCoreApplication::instance()->installEventFilter(&swallower);
  // Delivers what the window system and the program have queued so far; input among it goes
  // nowhere. Timers wait: nothing else of the program is to run at this moment.
  QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
  QCoreApplication::instance()->removeEventFilter(&swallower);
}

TypeAheadGuard::TypeAheadGuard(QDialog* dialog, std::function<bool()> programIsActive)
    : QObject(dialog), dialog_(dialog), programIsActive_(std::move(programIsActive)) {
  if (!programIsActive_) {
    programIsActive_ = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
  }
  dialog_->installEventFilter(this);
  sinceBroughtForward_.start();
}

bool TypeAheadGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      if (watched == dialog_) {
        if (programIsActive_()) {
          sinceBroughtForward_.start();
        } else {
          // Another program has the keyboard: the box waits behind it, flashing, for the user.
          sinceBroughtForward_.invalidate();
          dialog_->setAttribute(Qt::WA_ShowWithoutActivating);
          QApplication::alert(dialog_);
        }
        // A button takes Enter and Space before its dialog sees them. The buttons are all there
        // by now (a message box makes its own late).
        for (QAbstractButton* button : dialog_->findChildren<QAbstractButton*>()) {
          button->installEventFilter(this);
        }
      }
      return false;
    case QEvent::WindowActivate:
      if (watched == dialog_) {
        sinceBroughtForward_.start();  // keys reach a window only once it is active
      }
      return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      break;
    default:
      return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (!IsAnswerKey(key)) {
    return false;
  }
  // Enter that reaches the dialog itself goes on to its default button; Space only ever acts on
  // the button that has the focus.
  const bool toDefault =
      IsDefaultButton(watched) || (watched == dialog_ && key->key() != Qt::Key_Space);
  if (!toDefault) {
    return false;
  }
  return !GuardedBoxTakesKey(sinceBroughtForward_.isValid()
                                 ? std::optional<int64_t>(sinceBroughtForward_.elapsed())
                                 : std::nullopt,
                             key->isAutoRepeat());
}

}  // namespace tokivo::ui
