// Answers the window's modal dialogs from a test.
#include "tests/ui/modal_script.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include "app/type_ahead_rule.h"
#include "ui/type_ahead_guard.h"

namespace tokivo::test_support {

namespace {
// Qt property set on a modal once it has had its turn; Poll() runs about every millisecond, so
// without the mark one open box would use up a step per tick.
const char* const kHandled = "tokivoTestHandled";
}  // namespace

// Build the script before the code that opens a modal: that call blocks the test in a nested event
// loop, and the timer is what reaches the modal from there.
ModalScript::ModalScript(std::deque<Step> steps) : steps_(std::move(steps)) {
  timer_.setInterval(1);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

ModalScript::~ModalScript() { timer_.stop(); }

void ModalScript::Poll() {
  QWidget* modal = QApplication::activePopupWidget();
  if (modal == nullptr) {
    modal = QApplication::activeModalWidget();
  }
  if (modal == nullptr || !modal->isVisible() || modal->property(kHandled).toBool()) {
    return;
  }
  // Matched by class name and left unmarked, and no step is spent on it.
  if (modal->inherits("tokivo::ui::BatchProgressDialog")) {
    return;  // shows how far a long batch has come; nothing to answer
  }
  modal->setProperty(kHandled, true);
  if (steps_.empty()) {
    unexpected_.push_back(modal->windowTitle().isEmpty()
                              ? QString::fromLatin1(modal->metaObject()->className())
                              : modal->windowTitle());
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    return;
  }
  Step step = std::move(steps_.front());
  steps_.pop_front();
  // A step must not block on a second modal: Qt does not fire a timer again while its slot runs,
  // so the next step would never come. Queue such work and return.
  step(modal);
}

ModalScript::Step AnswerBox(QMessageBox::StandardButton answer, BoxSeen* seen) {
  return [answer, seen](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
      ADD_FAILURE() << "expected a message box, got " << modal->metaObject()->className() << " "
                    << modal->windowTitle().toStdString();
      // Ends the wrong modal all the same, so the call that opened it returns and the test fails
      // instead of hanging.
      qobject_cast<QDialog*>(modal) != nullptr ? qobject_cast<QDialog*>(modal)->reject()
                                               : void(modal->close());
      return;
    }
    // Copied before the click, which ends the box; `seen` must outlive the script.
    if (seen != nullptr) {
      seen->title = box->windowTitle();
      seen->text = box->text();
      seen->icon = box->icon();
      seen->buttons = box->standardButtons();
      seen->parent = box->parentWidget();
      seen->details = box->detailedText();
      for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::ActionRole) {
          seen->detailsButton = button->text();
        }
      }
    }
    QAbstractButton* button = box->button(answer);
    if (button == nullptr) {
      ADD_FAILURE() << "the box has no such button: " << box->text().toStdString();
      box->reject();
      return;
    }
    button->click();
  };
}

QAbstractButton* FindButton(QWidget* dialog, const QString& text) {
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    if (button->text() == text) {
      return button;
    }
  }
  return nullptr;
}

void QueueKeyClick(Qt::Key key) {
  // The focus is looked up when the queued call runs, not now; with no focus widget the key is
  // dropped.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [key] {
        if (QWidget* focus = QApplication::focusWidget()) {
          QTest::keyClick(focus, key);
        }
      },
      Qt::QueuedConnection);
}

void WaitOutTypeAheadQuietTime() { QTest::qWait(kTypeAheadQuietMs + 50); }

void RunPendingEvents() {
  // A drop queues its batch; the batch runs to its end, message boxes and all, inside this call.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
}

}  // namespace tokivo::test_support

// Global because QString is: GoogleTest finds PrintTo() by argument-dependent lookup, which would
// not search tokivo::test_support.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
