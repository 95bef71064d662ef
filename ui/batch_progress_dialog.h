// The progress dialog of a long batch: which stage it is in and how far it has come.
#pragma once

#include <QProgressDialog>
#include <QString>
#include <cstdint>

#include "engine/rename_list.h"

class QCloseEvent;

namespace tokivo::ui {

// "ファイルを集めています… 12 コ" and the like: the text of a stage and its counts.
QString StageText(BatchStage stage, int64_t done, int64_t total);

// Window-modal to its parent. It has no cancel button (a batch runs to its end) and cannot be
// closed by the user.
class BatchProgressDialog : public QProgressDialog {
  Q_OBJECT

 public:
  explicit BatchProgressDialog(QWidget* parent);

  // Shows the stage and its counts; total 0 gives a busy bar.
  void ShowProgress(BatchStage stage, int64_t done, int64_t total);

  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace tokivo::ui
