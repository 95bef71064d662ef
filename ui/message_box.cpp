// Message boxes of the window.
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>

namespace tokivo::ui {

QString ApplicationTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text, MessageKind kind) {
  QMessageBox box(parent);
  box.setWindowTitle(ApplicationTitle());
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  switch (kind) {
    case MessageKind::kOk:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::kOkCancel:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MessageKind::kInformation:
      box.setIcon(QMessageBox::Information);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::kError:
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  ArrowWhileAsking arrow;
  box.exec();
  // Closing a box by its close box or Escape counts as its escape button: Cancel, or OK alone.
  return box.clickedButton() == box.button(QMessageBox::Ok) ? QMessageBox::Ok
         : box.button(QMessageBox::Cancel) != nullptr       ? QMessageBox::Cancel
                                                            : QMessageBox::Ok;
}

ArrowWhileAsking::ArrowWhileAsking() {
  if (QGuiApplication::overrideCursor() != nullptr) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    pushed_ = true;
  }
}

ArrowWhileAsking::~ArrowWhileAsking() {
  if (pushed_) {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace tokivo::ui
