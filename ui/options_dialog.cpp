// The options dialog.
#include "ui/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "engine/clock_offset.h"
#include "ui/message_box.h"
#include "ui/template_texts.h"

namespace tokivo::ui {

COptionsDlg::COptionsDlg(QWidget* parent, const PhotoOptions& options)
    : TemplateDialog(parent,
                     Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
                     {141, kOptionsCaption, "MS UI Gothic", 9, 250, 112}),
      options_(options) {
  const DialogBaseUnits& units = this->units();
  auto* group = new QGroupBox(QString::fromUtf8(kDateGroupText), this);
  group->setGeometry(DialogUnitsToPixels(units, 7, 7, 236, 38));

  latestRadio_ = new QRadioButton(QString::fromUtf8(kDateLatestRadioText), this);
  latestRadio_->setObjectName(QString::number(kIdDateLatestRadio));
  latestRadio_->setGeometry(DialogUnitsToPixels(units, 14, 18, 224, 10));
  MarkGroupStart(latestRadio_);
  takenRadio_ = new QRadioButton(QString::fromUtf8(kDateTakenRadioText), this);
  takenRadio_->setObjectName(QString::number(kIdDateTakenRadio));
  takenRadio_->setGeometry(DialogUnitsToPixels(units, 14, 30, 224, 10));
  auto* dates = new QButtonGroup(this);
  dates->addButton(latestRadio_);
  dates->addButton(takenRadio_);

  companionsCheck_ = new QCheckBox(QString::fromUtf8(kCompanionsCheckText), this);
  companionsCheck_->setObjectName(QString::number(kIdCompanionsCheck));
  companionsCheck_->setGeometry(DialogUnitsToPixels(units, 10, 52, 233, 10));
  MarkGroupStart(companionsCheck_);

  auto* label = new QLabel(QString::fromUtf8(kOffsetLabelText), this);
  label->setGeometry(DialogUnitsToPixels(units, 10, 70, 118, 8));
  MarkGroupStart(label);
  offsetEdit_ = new QLineEdit(this);
  offsetEdit_->setObjectName(QString::number(kIdOffsetEdit));
  offsetEdit_->setGeometry(DialogUnitsToPixels(units, 130, 68, 50, 12));
  label->setBuddy(offsetEdit_);

  auto* ok = new QPushButton(QString::fromUtf8(kOptionsOkText), this);
  ok->setObjectName(QString::number(kIdOk));
  ok->setGeometry(DialogUnitsToPixels(units, 136, 91, 50, 14));
  ok->setDefault(true);
  MarkGroupStart(ok);
  connect(ok, &QPushButton::clicked, this, &COptionsDlg::OnOK);
  auto* cancel = new QPushButton(QString::fromUtf8(kOptionsCancelText), this);
  cancel->setObjectName(QString::number(kIdCancel));
  cancel->setGeometry(DialogUnitsToPixels(units, 193, 91, 50, 14));
  connect(cancel, &QPushButton::clicked, this, &COptionsDlg::reject);
}

void COptionsDlg::OnInitDialog() {
  (options_.dateRule == DateRule::kTaken ? takenRadio_ : latestRadio_)->setChecked(true);
  companionsCheck_->setChecked(options_.companions);
  offsetEdit_->setText(QString::fromUtf8(FormatClockOffset(options_.offsetMinutes)));
  (options_.dateRule == DateRule::kTaken ? takenRadio_ : latestRadio_)->setFocus();
}

void COptionsDlg::OnOK() {
  // Full-width digits and signs, as an input method types them, read as their ASCII forms.
  const std::string typed =
      offsetEdit_->text().normalized(QString::NormalizationForm_KC).trimmed().toStdString();
  const std::optional<int32_t> offset = typed.empty() ? 0 : ParseClockOffset(typed);
  if (!offset) {
    ShowMessageBox(this, QString::fromUtf8(kOffsetInvalidText), MessageKind::kOk);
    offsetEdit_->setFocus();
    offsetEdit_->selectAll();
    return;
  }
  options_.dateRule = takenRadio_->isChecked() ? DateRule::kTaken : DateRule::kLatest;
  options_.companions = companionsCheck_->isChecked();
  options_.offsetMinutes = *offset;
  accept();
}

}  // namespace tokivo::ui
