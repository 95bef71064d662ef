// The base of the window's dialogs.
#include "ui/template_dialog.h"

#include <QShowEvent>
#include <QString>

#include "ui/template_texts.h"

namespace tokivo::ui {

TemplateDialog::TemplateDialog(QWidget* parent, Qt::WindowFlags flags,
                               const DialogTemplate& dialogTemplate)
    : QDialog(parent, flags) {
  setObjectName(QString::number(dialogTemplate.id));
  setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
  setFont(TemplateFont(QString::fromLatin1(dialogTemplate.face), dialogTemplate.pointSize));
  units_ = BaseUnitsOf(font());
  SetTemplateSize(this, units_, dialogTemplate.width, dialogTemplate.height);
}

int TemplateDialog::DoModal() { return exec() == QDialog::Accepted ? kIdOk : kIdCancel; }

void TemplateDialog::showEvent(QShowEvent* event) {
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

}  // namespace tokivo::ui
