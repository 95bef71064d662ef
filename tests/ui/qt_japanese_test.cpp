// Qt's own texts in Japanese: the toolkit's standard buttons on the window's boxes read as the
// program's platform shows them, beside the program's own Japanese texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "engine/rename_batch.h"
#include "tests/ui/modal_script.h"
#include "ui/main_dialog.h"
#include "ui/tokivo_app.h"

namespace tokivo::ui {
namespace {

using test_support::AnswerBox;
using test_support::ModalScript;

// The buttons of the window's question box, as the user sees them; the box is then cancelled.
struct QuestionButtons {
  QString ok;
  QString cancel;
};

QuestionButtons AskAndCancel(CTokivoDlg& dialog) {
  QuestionButtons seen;
  ModalScript script({[&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    seen.ok = box->button(QMessageBox::Ok)->text();
    seen.cancel = box->button(QMessageBox::Cancel)->text();
    AnswerBox(QMessageBox::Cancel)(modal);
  }});
  EXPECT_FALSE(dialog.batchHost().AskOkCancel(kAskToProceedText));
  EXPECT_EQ(script.stepsLeft(), 0u);
  return seen;
}

TEST(QtJapaneseTest, QuestionBoxReadsOkAndCancelInJapanese) {
  CTokivoDlg dialog;
  dialog.show();
  // Without Qt's translation the toolkit's English stays: the translation is what changes it.
  EXPECT_NE(AskAndCancel(dialog).cancel, QStringLiteral("キャンセル"));

  QTranslator translator;  // removes itself from the application when it goes
  ASSERT_TRUE(InstallQtJapanese(translator))
      << "qtbase_ja.qm in " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
  const QuestionButtons seen = AskAndCancel(dialog);
  EXPECT_EQ(seen.ok, QStringLiteral("OK"));
  EXPECT_EQ(seen.cancel, QStringLiteral("キャンセル"));
}

}  // namespace
}  // namespace tokivo::ui
