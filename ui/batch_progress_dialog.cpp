// The progress window of a long batch.
#include "ui/batch_progress_dialog.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/batch_conversation.h"
#include "engine/batch_progress.h"
#include "ui/message_box.h"

namespace tokivo::ui {

namespace {

// The window is as wide as the widest text of any stage with counts of up to this many digits
// (a batch of a hundred million files); a longer text would be cut at its end.
constexpr int64_t kWidestCount = 99'999'999;

}  // namespace

QString StageText(BatchStage stage, int64_t done, int64_t total) {
  return QString::fromStdString(StageProgressText(stage, done, total));
}

BatchProgressDialog::BatchProgressDialog(QWidget* parent, std::function<void()> onCancel)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      onCancel_(std::move(onCancel)) {
  setWindowModality(Qt::WindowModal);
  setWindowTitle(ApplicationTitle());

  stageLabel_ = new QLabel(this);
  stageLabel_->setTextFormat(Qt::PlainText);
  // The label never asks for more room than the window was given.
  stageLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar_ = new QProgressBar(this);
  bar_->setTextVisible(false);
  // Cancel takes no focus and is no default button: a stray Enter or Space meant for another box
  // does not stop a batch. A click, Escape, the close box or Alt+F4 does.
  cancelButton_ = new QPushButton(QString::fromUtf8(kCancelButtonText), this);
  cancelButton_->setObjectName(QStringLiteral("2"));
  cancelButton_->setAutoDefault(false);
  cancelButton_->setFocusPolicy(Qt::NoFocus);
  connect(cancelButton_, &QPushButton::clicked, this, &BatchProgressDialog::OnCancel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stageLabel_);
  layout->addWidget(bar_);
  // The margin under the bar sets it apart from the button row.
  layout->addSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this));
  layout->addLayout(buttons);

  int widest = 0;
  const QFontMetrics metrics(stageLabel_->font());
  for (BatchStage stage : {BatchStage::kCollect, BatchStage::kScan, BatchStage::kRename}) {
    widest =
        std::max(widest, metrics.horizontalAdvance(StageText(stage, kWidestCount, kWidestCount)));
  }
  const QMargins margins = layout->contentsMargins();
  setFixedWidth(std::max(widest, cancelButton_->sizeHint().width()) + margins.left() +
                margins.right());
  setFixedHeight(layout->totalSizeHint().height());
}

void BatchProgressDialog::ShowProgress(const QString& text, int64_t done, int64_t total) {
  const int maximum = static_cast<int>(std::min<int64_t>(total, INT32_MAX));
  stageLabel_->setText(text);
  bar_->setRange(0, maximum);  // 0 to 0: a busy bar while the total is not known
  bar_->setValue(static_cast<int>(std::min<int64_t>(done, maximum)));
  if (!isVisible()) {
    show();
  }
}

void BatchProgressDialog::OnCancel() {
  if (!cancelButton_->isEnabled()) {
    return;
  }
  cancelButton_->setEnabled(false);  // the batch stops after the file at hand
  if (onCancel_) {
    onCancel_();
  }
}

void BatchProgressDialog::reject() { cancelButton_->click(); }

void BatchProgressDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  cancelButton_->click();
}

void BatchProgressDialog::keyPressEvent(QKeyEvent* event) {
  // Alt+F4 closes a window where the window manager does not take it first.
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
    cancelButton_->click();
    return;
  }
  QDialog::keyPressEvent(event);  // Escape rejects, which presses Cancel
}

}  // namespace tokivo::ui
