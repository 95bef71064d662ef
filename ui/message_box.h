// Message boxes of the window: the application title as caption, the icon by kind, modal to the
// given parent (or to the whole application when there is none).
#pragma once

#include <QMessageBox>
#include <QString>

#include "app/message_kind.h"

class QWidget;

namespace tokivo::ui {

// A question (kOkCancel) is always kept from type-ahead; the other boxes of a batch are too.
enum class BoxGuard { kNone, kGuarded };

// The executable's file name without its extension.
QString ApplicationTitle();

// Shows the box and waits for the answer: QMessageBox::Ok or QMessageBox::Cancel. A box with
// `details` offers them behind its 詳細 button, in a box that scrolls.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text, MessageKind kind,
                                           BoxGuard guard = BoxGuard::kNone,
                                           const QString& details = {});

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
