// The rename confirmation dialog.
#include "ui/rename_conf_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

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

  // Multi-line, no wrapping, a vertical scroll bar always there, and a horizontal one when a line
  // is wider than the box (wide lines also scroll with the caret).
  listingEdit_ = new QPlainTextEdit(this);
  listingEdit_->setObjectName(QString::number(kIdListingEdit));
  listingEdit_->setGeometry(DialogUnitsToPixels(units(), 14, 28, 253, 120));
  listingEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  listingEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listingEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  listingEdit_->setTabChangesFocus(true);
  listingEdit_->setReadOnly(false);

  auto* heading = new QLabel(QString::fromUtf8(kConfirmHeadingText), this);
  heading->setTextFormat(Qt::PlainText);
  heading->setWordWrap(true);
  heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  heading->setGeometry(DialogUnitsToPixels(units(), 15, 14, 112, 8));
  MarkGroupStart(heading);

  // The template's size is the smallest; a long listing may be given more room.
  templateSize_ = size();
  runAtTemplateSize_ = runButton_->geometry();
  declineAtTemplateSize_ = declineButton_->geometry();
  listingAtTemplateSize_ = listingEdit_->geometry();
  setMinimumSize(templateSize_);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

  // "実行する！" holds the focus when the dialog opens; a double press must not reach it.
  GuardAgainstTypeAhead();
}

void CRenameConfDlg::resizeEvent(QResizeEvent* event) {
  // The buttons keep their distance from the right edge; the listing box takes the rest.
  const int grownWidth = width() - templateSize_.width();
  const int grownHeight = height() - templateSize_.height();
  runButton_->setGeometry(runAtTemplateSize_.translated(grownWidth, 0));
  declineButton_->setGeometry(declineAtTemplateSize_.translated(grownWidth, 0));
  listingEdit_->setGeometry(listingAtTemplateSize_.adjusted(0, 0, grownWidth, grownHeight));
  TemplateDialog::resizeEvent(event);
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
