// The About box.
#include "ui/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "ui/app_art.h"
#include "ui/template_texts.h"

namespace tokivo::ui {

namespace {
// Builds the About box from positions in dialog units, which units() lets it turn into pixels; the
// constructor creates the icon, version text and OK button, and OnInitDialog relies on that button
// to give it the focus.
constexpr int kIconPixels = 32;  // a static icon control takes the size of its icon
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : TemplateDialog(parent,
                     Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
                     {100, kAboutCaption, "MS UI Gothic", 9, 235, 55}) {
  auto* icon = new QLabel(this);
  const QRect iconArea = DialogUnitsToPixels(units(), 12, 17, 20, 20);
  // Only the corner comes from the template units; the converted 20 x 20 size is dropped, so the
  // label stays 32 pixels square whatever the font.
  icon->setGeometry(iconArea.x(), iconArea.y(), kIconPixels, kIconPixels);
  // The ratio asks for a picture with enough device pixels: 64 x 64 at ratio 2, still shown as 32
  // x 32.
  icon->setPixmap(ApplicationIcon().pixmap(QSize(kIconPixels, kIconPixels), devicePixelRatioF()));

  auto* version = new QLabel(QString::fromUtf8(kAboutVersionText), this);
  version->setTextFormat(Qt::PlainText);
  version->setWordWrap(true);
  version->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  version->setGeometry(DialogUnitsToPixels(units(), 40, 16, 119, 8));
  MarkGroupStart(version);

  okButton_ = new QPushButton(QString::fromUtf8(kAboutOkText), this);
  okButton_->setObjectName(QString::number(kIdOk));
  okButton_->setGeometry(DialogUnitsToPixels(units(), 178, 7, 50, 16));
  okButton_->setDefault(true);
  MarkGroupStart(okButton_);
  connect(okButton_, &QPushButton::clicked, this, &CAboutDlg::accept);
}

void CAboutDlg::OnInitDialog() { okButton_->setFocus(Qt::OtherFocusReason); }

}  // namespace tokivo::ui
