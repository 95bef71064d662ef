// The progress window of a long batch: which stage it is in, how far it has come, and a Cancel
// button that asks the batch to stop.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

#include "engine/rename_list.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tokivo::ui {

// "ファイルを集めています… 12 コ" and the like: the text of a stage and its counts.
QString StageText(BatchStage stage, int64_t done, int64_t total);

// Window-modal to its parent, of one width from the start whatever its text. Cancel runs
// `onCancel` once; the close box, Escape and Alt+F4 press Cancel. The window itself stays until
// the batch closes it.
class BatchProgressDialog : public QDialog {
  Q_OBJECT

 public:
  BatchProgressDialog(QWidget* parent, std::function<void()> onCancel);

  // Shows the stage's text and its counts; total 0 gives a busy bar.
  void ShowProgress(const QString& text, int64_t done, int64_t total);

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnCancel();

  std::function<void()> onCancel_;
  QLabel* stageLabel_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace tokivo::ui
