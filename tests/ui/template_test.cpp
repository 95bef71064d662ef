// Every dialog shows the controls of its template: kinds, texts, ids and order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>
#include <vector>

#include "ui/about_dialog.h"
#include "ui/dialog_units.h"
#include "ui/main_dialog.h"
#include "ui/rename_conf_dialog.h"

namespace tokivo::ui {
namespace {

// A null text and an empty one mean different things: null asks for a picture, while "" is
// compared with the control's actual text, as for the edit box 1005. The default align is zero,
// which leaves the alignment unchecked.
struct ControlRow {
  const char* kind;       // Qt class the control is, or inherits
  const char* id;         // object name: the control id, empty for none
  const char* text;       // text or title; nullptr for a picture
  Qt::Alignment align{};  // for static texts: left or right
};

// The row order is part of the expectation: row i is compared with the i-th child widget. The
// dialog is held as a factory so that building the table creates no widgets; each dialog lives for
// just one pass of the test's loop.
struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
  const char* caption;
  std::vector<ControlRow> controls;
};

// The cast to QAbstractButton covers push buttons, radio buttons and check boxes alike. A widget
// of another class gives a null QString, which compares equal to an empty one, so a new kind of
// control needs a branch here for its text to count.
QString TextOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    return label->text();
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    return button->text();
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    return group->title();
  }
  if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
    return edit->toPlainText();
  }
  return {};
}

// The radio buttons and the check box are listed beside the group box, not under it, because the
// test looks at direct children of the dialog and these controls are siblings of their frame.
std::vector<DialogCase> Cases() {
  const Qt::Alignment left = Qt::AlignLeft;
  const Qt::Alignment right = Qt::AlignRight;
  return {
      {"main dialog",
       [] { return std::make_unique<CTokivoDlg>(); },
       "Tokivo",
       {
           {"QLabel", "", nullptr},
           {"QLabel", "", "Tokivo 2018年 2月 4日版", right},
           {"QLabel", "",
            "このダイアログにドロップされた拡張子 .jpg ファイル内にある、\n"
            "「日付と思われる情報」\xE3\x80\x80を抽出して、そのファイルの名前を、"
            "問答無用でリネームします。\n\n"
            "元に戻せませんので、充分注意して、使ってくださいね。",
            left},
           {"QLabel", "", "リネーム仕様：年月日_時分秒(_枝番).jpg", right},
           {"QLabel", "", "例：20090118_102223.jpg", right},
           {"QLabel", "", "20090118_112233_a.jpg\n20090118_112233_b.jpg", right},
           {"QGroupBox", "", "同時刻撮影画像どーする？"},
           {"QRadioButton", "1000", "枝番アルファベット"},
           {"QRadioButton", "1001", "枝番数字（3桁連番）"},
           {"QCheckBox", "1002", "LOGを残す（自分で消してね）"},
       }},
      {"confirmation dialog",
       [] { return std::make_unique<CRenameConfDlg>(); },
       "ファイル名変更確認",
       {
           {"QPushButton", "1", "実行する！"},
           {"QPushButton", "2", "やめとく"},
           {"QPlainTextEdit", "1005", ""},
           {"QLabel", "", "以下の通り、変更される予定です。", left},
       }},
      {"About box",
       [] { return std::make_unique<CAboutDlg>(); },
       "バージョン情報 Tokivo",
       {
           {"QLabel", "", nullptr},
           {"QLabel", "", "Tokivo Version 0.0.2", left},
           {"QPushButton", "1", "OK"},
       }},
  };
}

TEST(DialogTemplateTest, EveryControlInTemplateOrder) {
  for (const DialogCase& dialogCase : Cases()) {
    SCOPED_TRACE(dialogCase.name);
    std::unique_ptr<QWidget> dialog = dialogCase.make();
    // A child reports itself visible only once its window is shown, so this has to come before the
    // checks below.
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(dialogCase.caption));

    std::vector<QWidget*> controls;
    // Qt keeps children in the order they were created, unless one is raised or lowered, so this
    // list can stand for the template order. Objects that are not widgets, and child widgets that
    // are windows of their own, are left out.
    for (QObject* child : dialog->children()) {
      if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && !widget->isWindow()) {
        controls.push_back(widget);
      }
    }
    // Fatal on purpose: the loop below indexes both lists with the same i.
    ASSERT_EQ(controls.size(), dialogCase.controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const ControlRow& row = dialogCase.controls[i];
      SCOPED_TRACE(i);
      QWidget* control = controls[i];
      // A subclass passes too, since inherits() also accepts base class names; the real class is
      // printed on failure.
      EXPECT_TRUE(control->inherits(row.kind)) << control->metaObject()->className();
      EXPECT_EQ(control->objectName(), QString::fromLatin1(row.id));
      EXPECT_TRUE(control->isVisible());
      if (row.text == nullptr) {
        auto* picture = qobject_cast<QLabel*>(control);
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->pixmap().isNull()) << "the picture is compiled in";
      } else {
        EXPECT_EQ(TextOf(control), QString::fromUtf8(row.text));
      }
      if (row.align != Qt::Alignment{}) {
        // Only the horizontal flag is tested, so a vertical flag set beside it does no harm. The
        // cast relies on align being given for QLabel rows alone.
        EXPECT_TRUE(qobject_cast<QLabel*>(control)->alignment() & row.align);
      }
      const QRect inside = dialog->rect();
      // An overlap is enough here: a control may reach past the dialog's edge, but one wholly
      // outside or of empty size fails.
      EXPECT_TRUE(inside.intersects(control->geometry())) << "the control lies in the dialog";
    }
  }
}

TEST(DialogTemplateTest, MainDialogPictureTakesTheBitmapSize) {
  CTokivoDlg dialog;
  dialog.show();
  // Relies on the picture being the first child created, as in the first row of the main dialog's
  // table.
  auto* picture = qobject_cast<QLabel*>(dialog.children().front());
  ASSERT_NE(picture, nullptr);
  // The size is taken after dividing by the pixmap's pixel ratio, so a 400 x 160 bitmap at ratio 2
  // also counts as 200 x 80.
  EXPECT_EQ(picture->pixmap().deviceIndependentSize().toSize(), QSize(200, 80));
  EXPECT_EQ(picture->contentsRect().size(), QSize(200, 80));
  EXPECT_FALSE(dialog.windowIcon().isNull());
}

TEST(DialogTemplateTest, OnlyTheCheckBoxIsATabStopAndHoldsTheFocus) {
  CTokivoDlg dialog;
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("1002"));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(dialog.focusWidget(), check);
  // Unlike children() in the first test, this search goes down through nested widgets as well. The
  // comparison works both ways: the check box must accept Tab, and every other widget must refuse
  // it, though it may still take focus by click.
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    SCOPED_TRACE(widget->metaObject()->className());
    EXPECT_EQ(bool(widget->focusPolicy() & Qt::TabFocus), widget == check);
  }
}

// Each edge is converted on its own and rounded to the nearest pixel.
TEST(DialogUnitsTest, ConvertsByTheFontsBaseUnits) {
  // dialogUnits is used as a plain carrier of x, y, width and height. Horizontal values are
  // multiplied by the first base unit and divided by 4, vertical ones by the second and divided by
  // 8.
  struct Row {
    const char* name;
    DialogBaseUnits units;
    QRect dialogUnits;
    QRect pixels;
  };
  // In "edges rounded apart" the left edge is 1 * 5 / 4 = 1.25, giving 1, and the right edge is 2
  // * 5 / 4 = 2.5, giving 3, so the width is 2; converting the width alone would give 1. In
  // "halves round up" the left edge 3.5 becomes 4 and the right edge is exactly 7, hence a width
  // of 3.
  const Row rows[] = {
      {"exact", {6, 12}, QRect(12, 16, 8, 24), QRect(18, 24, 12, 36)},
      {"halves round up", {7, 13}, QRect(2, 4, 2, 4), QRect(4, 7, 3, 6)},
      {"template 102 size", {6, 12}, QRect(0, 0, 255, 206), QRect(0, 0, 383, 309)},
      {"edges rounded apart", {5, 11}, QRect(1, 1, 1, 1), QRect(1, 1, 2, 2)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DialogUnitsToPixels(row.units, row.dialogUnits.x(), row.dialogUnits.y(),
                                  row.dialogUnits.width(), row.dialogUnits.height()),
              row.pixels);
  }
}

// With no face of the template installed, the dialogs still show Japanese text.
TEST(DialogUnitsTest, TemplateFontWritesJapanese) {
  if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) {
    GTEST_SKIP() << "no Japanese font installed";
  }
  for (const char* face : {"MS UI Gothic", "MS Shell Dlg"}) {
    SCOPED_TRACE(face);
    // QFontInfo tells the family the system really matched, where QFont would only repeat the one
    // requested.
    const QFontInfo info(TemplateFont(QString::fromLatin1(face), 9));
    EXPECT_TRUE(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Japanese))
        << info.family().toStdString();
  }
}

// The template faces come out as IPA P Gothic, the proportional gothic nearest to them, under a
// Japanese locale as well: there the font list knows it as "IPA Pゴシック", and another Japanese
// face (Droid Sans Fallback, wider) must not be taken in its place.
TEST(DialogUnitsTest, TemplateFontFindsIpaPGothicWhateverTheLocale) {
  const QStringList names{QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")};
  const QStringList installed = QFontDatabase::families();
  // Either name is enough to run the test, since the same face is listed under one or the other
  // depending on the locale.
  if (!installed.contains(names[0]) && !installed.contains(names[1])) {
    GTEST_SKIP() << "IPA P Gothic is not installed (scripts/bootstrap installs it)";
  }
  for (const char* face : {"MS UI Gothic", "MS Shell Dlg"}) {
    SCOPED_TRACE(face);
    const QFontInfo info(TemplateFont(QString::fromLatin1(face), 9));
    EXPECT_TRUE(names.contains(info.family())) << info.family().toStdString();
  }
}

}  // namespace
}  // namespace tokivo::ui
