// The progress dialog of a long batch.
#include "ui/batch_progress_dialog.h"

#include <QCloseEvent>
#include <algorithm>

#include "ui/message_box.h"

namespace tokivo::ui {

QString StageText(BatchStage stage, int64_t done, int64_t total) {
  switch (stage) {
    case BatchStage::kCollect:
      return QStringLiteral("ファイルを集めています… %1 コ").arg(done);
    case BatchStage::kScan:
      return QStringLiteral("日付を読み取っています… %1 / %2").arg(done).arg(total);
    case BatchStage::kRename:
      return QStringLiteral("リネームしています… %1 / %2").arg(done).arg(total);
  }
  return {};
}

BatchProgressDialog::BatchProgressDialog(QWidget* parent) : QProgressDialog(parent) {
  setCancelButton(nullptr);
  setAutoClose(false);
  setAutoReset(false);
  setMinimumDuration(0);
  setWindowModality(Qt::WindowModal);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(ApplicationTitle());
}

void BatchProgressDialog::ShowProgress(BatchStage stage, int64_t done, int64_t total) {
  const int maximum = static_cast<int>(std::min<int64_t>(total, INT32_MAX));
  // The text first: setting the value may show the dialog, which is then sized for it.
  setLabelText(StageText(stage, done, total));
  setRange(0, maximum);  // 0 to 0: a busy bar while the total is not known
  setValue(static_cast<int>(std::min<int64_t>(done, maximum)));
  if (!isVisible()) {
    show();
  }
}

void BatchProgressDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace tokivo::ui
