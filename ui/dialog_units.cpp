// Dialog templates in Qt: template fonts and dialog units.
#include "ui/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace tokivo::ui {

namespace {

// Japanese UI faces in order of likeness to the template faces: proportional gothic first.
const char* const kJapaneseFallbacks[] = {"MS UI Gothic",     "IPAPGothic", "IPAGothic",
                                          "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"};

}  // namespace

QFont TemplateFont(const QString& face, int pointSize) {
  const QStringList families = QFontDatabase::families();
  QString chosen;
  if (families.contains(face, Qt::CaseInsensitive)) {
    chosen = face;
  } else {
    for (const char* fallback : kJapaneseFallbacks) {
      if (families.contains(QString::fromLatin1(fallback), Qt::CaseInsensitive)) {
        chosen = QString::fromLatin1(fallback);
        break;
      }
    }
  }
  if (chosen.isEmpty()) {
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty()) {
      chosen = japanese.front();
    }
  }
  QFont font;  // the application font when no Japanese face is installed at all
  if (!chosen.isEmpty()) {
    font.setFamilies({chosen});
  }
  font.setPointSize(pointSize);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int lettersWidth = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  DialogBaseUnits units;
  units.averageCharWidth = (lettersWidth / 26 + 1) / 2;
  units.charHeight = metrics.height();
  return units;
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height) {
  // Each edge is converted on its own and rounded to the nearest pixel, as the platform does.
  const auto scale = [](int value, int numerator, int denominator) {
    return (value * numerator + denominator / 2) / denominator;
  };
  const int left = scale(x, units.averageCharWidth, 4);
  const int top = scale(y, units.charHeight, 8);
  const int right = scale(x + width, units.averageCharWidth, 4);
  const int bottom = scale(y + height, units.charHeight, 8);
  return QRect(left, top, right - left, bottom - top);
}

void SetTemplateSize(QWidget* dialog, const DialogBaseUnits& units, int width, int height) {
  dialog->setFixedSize(DialogUnitsToPixels(units, 0, 0, width, height).size());
}

bool TextFitsBox(const QLabel* label, int width, int height) {
  // Wrapped as the label wraps it; a word too long for a line sticks out of the rectangle that
  // comes back, so this catches a cut word as well as a missing line.
  const QRect needed = label->fontMetrics().boundingRect(
      QRect(0, 0, width, height), static_cast<int>(Qt::TextWordWrap | label->alignment()),
      label->text());
  return needed.width() <= width && needed.height() <= height;
}

void FitStaticText(QLabel* label, int minLeft, int maxRight) {
  const QRect box = label->geometry();
  const auto fits = [&](int width) { return TextFitsBox(label, width, box.height()); };
  if (fits(box.width())) {
    return;
  }
  if (label->alignment() & Qt::AlignRight) {
    int left = box.left();
    while (left > minLeft && !fits(box.right() + 1 - left)) {
      --left;
    }
    label->setGeometry(left, box.top(), box.right() + 1 - left, box.height());
  } else {
    int width = box.width();
    while (box.left() + width - 1 < maxRight && !fits(width)) {
      ++width;
    }
    label->setGeometry(box.left(), box.top(), width, box.height());
  }
}

}  // namespace tokivo::ui
