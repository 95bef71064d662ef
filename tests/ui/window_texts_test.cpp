// Every text of the window shows whole at the scale the tests run at: 1, and through
// QT_SCALE_FACTOR 1.5 and 2 (ctest runs this suite again at each). No static text is cut, no
// message-box text breaks anywhere but at its own line breaks, and the pictures have a pixel for
// every pixel of the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/startup.h"
#include "engine/rename_batch.h"
#include "tests/ui/modal_script.h"
#include "ui/about_dialog.h"
#include "ui/dialog_units.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"
#include "ui/options_dialog.h"
#include "ui/rename_conf_dialog.h"

namespace tokivo::ui {
namespace {

using test_support::ModalScript;

// The scale asked for through the environment (1 when none).
qreal ScaleAsked() {
  const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
  return factor.isEmpty() ? 1.0 : factor.toDouble();
}

// The lines a text takes when wrapped at word boundaries in this width, each with its natural
// width, laid out apart from the label's own drawing.
struct LaidOutLine {
  QString text;
  qreal width;
};
std::vector<LaidOutLine> LayOut(const QString& text, const QFont& font, int width) {
  std::vector<LaidOutLine> lines;
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  for (const QString& paragraph : text.split(u'\n')) {
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      lines.push_back(
          {paragraph.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
    }
    layout.endLayout();
  }
  return lines;
}

TEST(WindowTextsTest, TheScaleIsTheOneAsked) {
  CTokivoDlg dialog;
  dialog.show();
  EXPECT_DOUBLE_EQ(dialog.devicePixelRatioF(), ScaleAsked());
}

// A static text the face makes wider than its template box grows towards its alignment's far
// side (leftward when right-aligned), but never past the dialog's margins.
TEST(WindowTextsTest, StaticTextsShowWholeWithinTheMargins) {
  struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<TemplateDialog>()> make;
    int marginLeft;  // dialog units
    int marginRight;
  };
  const DialogCase cases[] = {
      {"main dialog", [] { return std::make_unique<CTokivoDlg>(); }, 12, 244},
      {"confirmation", [] { return std::make_unique<CRenameConfDlg>(); }, 7, 275},
      {"About box", [] { return std::make_unique<CAboutDlg>(); }, 7, 228},
      {"options", [] { return std::make_unique<COptionsDlg>(nullptr, PhotoOptions{}); }, 7, 243},
  };
  for (const DialogCase& dialogCase : cases) {
    SCOPED_TRACE(dialogCase.name);
    std::unique_ptr<TemplateDialog> dialog = dialogCase.make();
    dialog->show();
    const QRect margins = DialogUnitsToPixels(BaseUnitsOf(dialog->font()), dialogCase.marginLeft, 0,
                                              dialogCase.marginRight - dialogCase.marginLeft, 0);
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->text().isEmpty()) {
        continue;  // a picture
      }
      SCOPED_TRACE(label->text().toStdString());
      const QRect inside = label->contentsRect();
      int lines = 0;
      for (const LaidOutLine& line : LayOut(label->text(), label->font(), inside.width())) {
        EXPECT_LE(line.width, inside.width()) << "cut: " << line.text.toStdString();
        ++lines;
      }
      EXPECT_LE(lines * label->fontMetrics().lineSpacing() - label->fontMetrics().leading(),
                inside.height())
          << "a line left below the box";
      EXPECT_GE(label->geometry().left(), margins.left());
      EXPECT_LE(label->geometry().right(), margins.right());
    }
  }
}

// The radio buttons, check boxes and push buttons show their texts whole in their template boxes:
// a face wider than the template's cuts the last characters off ("枝番アルファベ").
TEST(WindowTextsTest, ButtonTextsShowWhole) {
  const std::function<std::unique_ptr<TemplateDialog>()> makers[] = {
      [] { return std::make_unique<CTokivoDlg>(); },
      [] { return std::make_unique<CRenameConfDlg>(); },
      [] { return std::make_unique<CAboutDlg>(); },
      [] { return std::make_unique<COptionsDlg>(nullptr, PhotoOptions{}); },
  };
  for (const auto& make : makers) {
    std::unique_ptr<TemplateDialog> dialog = make();
    dialog->show();
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
      SCOPED_TRACE(button->text().toStdString());
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QStyle::SubElement contents =
          qobject_cast<QRadioButton*>(button) != nullptr ? QStyle::SE_RadioButtonContents
          : qobject_cast<QCheckBox*>(button) != nullptr  ? QStyle::SE_CheckBoxContents
                                                         : QStyle::SE_PushButtonContents;
      const QRect room = button->style()->subElementRect(contents, &option, button);
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), room.width()) << "cut";
    }
  }
}

// The boxes keep the texts' own line breaks and break them nowhere else, inside a word least of
// all.
TEST(WindowTextsTest, MessageBoxesBreakTheirTextsOnlyAtTheirLineBreaks) {
  struct Row {
    const char* name;
    std::string text;
    MessageKind kind;
  };
  const Row rows[] = {
      {"question", kAskToProceedText, MessageKind::kOkCancel},
      {"summary", SummaryText(40000, 0), MessageKind::kInformation},
      {"two-count summary", SummaryText(39876, 12345), MessageKind::kInformation},
      {"error note", kErrorNoteText, MessageKind::kError},
      {"log warning", kLogIncompleteText, MessageKind::kOk},
      {"start-up failure", kInitFailedText, MessageKind::kOk},
      {"settings not saved", kSaveFailedText, MessageKind::kOk},
  };
  CTokivoDlg owner;
  owner.show();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString text = QString::fromStdString(row.text);
    std::vector<LaidOutLine> shown;
    QRect labelArea;
    QRect boxArea;
    ModalScript script({[&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), text);
      shown = LayOut(label->text(), label->font(), label->contentsRect().width());
      labelArea = label->geometry();
      boxArea = box->rect();
      box->button(QMessageBox::Ok)->click();
    }});
    ShowMessageBox(&owner, text, row.kind);
    ASSERT_EQ(script.stepsLeft(), 0u);
    QStringList lines;
    for (const LaidOutLine& line : shown) {
      lines.push_back(line.text);
    }
    EXPECT_EQ(lines, text.split(u'\n')) << "broken elsewhere than at the text's line breaks";
    EXPECT_TRUE(boxArea.contains(labelArea)) << "the text lies inside its box";
  }
}

// Every window opens with its whole frame, title bar included, on the screen (ctest runs this
// again at 2 times on a screen of 1600 x 1000 pixels with fonts at 192 dots per inch, where the
// main dialog is taller than the screen); one larger than the screen keeps its title bar and left
// edge on it.
TEST(WindowPlacementTest, WindowsOpenWithTheirFramesOnTheScreen) {
  CTokivoDlg owner;
  owner.show();
  const std::function<std::unique_ptr<QWidget>()> makers[] = {
      [] { return std::make_unique<CTokivoDlg>(); },
      [&] { return std::make_unique<CRenameConfDlg>(&owner); },
      [&] { return std::make_unique<CAboutDlg>(&owner); },
      [&] { return std::make_unique<COptionsDlg>(&owner, PhotoOptions{}); },
  };
  for (const auto& make : makers) {
    std::unique_ptr<QWidget> window = make();
    window->show();
    SCOPED_TRACE(window->windowTitle().toStdString());
    const QRect screen = window->screen()->availableGeometry();
    QRect frame = window->frameGeometry();
    // Where the platform does not tell the frame, a title bar of the style's height is counted.
    if (frame.top() >= window->geometry().top()) {
      frame.setTop(frame.top() - window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
    EXPECT_GE(frame.top(), screen.top()) << "the title bar above the screen";
    EXPECT_GE(frame.left(), screen.left());
    if (frame.width() <= screen.width()) {
      EXPECT_LE(frame.right(), screen.right());
    }
    if (frame.height() <= screen.height()) {
      EXPECT_LE(frame.bottom(), screen.bottom());
    }
  }
}

// The main dialog's picture and the About box's icon have a pixel of their own for every pixel of
// the screen, so they are not blown up (and soft) where a screen has more dots per inch.
TEST(WindowTextsTest, PicturesHaveAPixelForEveryPixelOfTheScreen) {
  const qreal ratio = ScaleAsked();
  CTokivoDlg dialog;
  dialog.show();
  auto* picture = qobject_cast<QLabel*>(dialog.children().front());
  ASSERT_NE(picture, nullptr);
  EXPECT_DOUBLE_EQ(picture->pixmap().devicePixelRatio(), ratio);
  EXPECT_EQ(picture->pixmap().size(), (QSizeF(200, 80) * ratio).toSize());
  EXPECT_EQ(picture->contentsRect().size(), QSize(200, 80)) << "the same size on the screen";

  CAboutDlg about;
  about.show();
  auto* icon = qobject_cast<QLabel*>(about.children().front());
  ASSERT_NE(icon, nullptr);
  EXPECT_DOUBLE_EQ(icon->pixmap().devicePixelRatio(), ratio);
  EXPECT_EQ(icon->pixmap().size(), (QSizeF(32, 32) * ratio).toSize());
}

}  // namespace
}  // namespace tokivo::ui
