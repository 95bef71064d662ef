// The rename confirmation dialog.
#include "ui/rename_conf_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/template_texts.h"

namespace tokivo::ui {

CRenameConfDlg::CRenameConfDlg(QWidget* parent)
    : TemplateDialog(parent,
                     Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
                     {131, kConfirmCaption, "MS Shell Dlg", 8, 282, 161}) {
  // Template order, which is also the tab order.
  runButton_ = new QPushButton(QString::fromUtf8(kConfirmRunText), this);
  runButton_->setObjectName(QString::number(kIdOk));
  runButton_->setGeometry(DialogUnitsToPixels(units(), 162, 11, 50, 14));
  runButton_->setDefault(true);
  connect(runButton_, &QPushButton::clicked, this, &CRenameConfDlg::accept);

  declineButton_ = new QPushButton(QString::fromUtf8(kConfirmDeclineText), this);
  declineButton_->setObjectName(QString::number(kIdCancel));
  declineButton_->setGeometry(DialogUnitsToPixels(units(), 225, 11, 50, 14));
  connect(declineButton_, &QPushButton::clicked, this, &CRenameConfDlg::reject);

  // Multi-line, no wrapping, a vertical scroll bar always there; wide lines scroll with the caret.
  listingEdit_ = new QPlainTextEdit(this);
  listingEdit_->setObjectName(QString::number(kIdListingEdit));
  listingEdit_->setGeometry(DialogUnitsToPixels(units(), 14, 28, 253, 120));
  listingEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  listingEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listingEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  listingEdit_->setTabChangesFocus(true);
  listingEdit_->setReadOnly(false);

  auto* heading = new QLabel(QString::fromUtf8(kConfirmHeadingText), this);
  heading->setTextFormat(Qt::PlainText);
  heading->setWordWrap(true);
  heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  heading->setGeometry(DialogUnitsToPixels(units(), 15, 14, 112, 8));
}

void CRenameConfDlg::accept() {
  DoDataExchange(true);
  TemplateDialog::accept();
}

void CRenameConfDlg::OnInitDialog() {
  DoDataExchange(false);
  runButton_->setFocus(Qt::OtherFocusReason);
}

void CRenameConfDlg::DoDataExchange(bool saveAndValidate) {
  if (saveAndValidate) {
    listingText = listingEdit_->toPlainText();
  } else {
    listingEdit_->setPlainText(listingText);  // the caret and the view start at the first line
  }
}

}  // namespace tokivo::ui
