// Dialog templates in Qt: template fonts and dialog units.
#include "ui/dialog_units.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QRawFont>
#include <QRect>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>

namespace tokivo::ui {

namespace {

// Japanese UI faces in order of likeness to the template faces: proportional gothic first.
const char* const kJapaneseFallbacks[] = {"MS UI Gothic",     "IPAPGothic", "IPAGothic",
                                          "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"};

quint16 BigEndian16(const QByteArray& bytes, qsizetype at) {
  return static_cast<quint16>((static_cast<quint8>(bytes[at]) << 8) |
                              static_cast<quint8>(bytes[at + 1]));
}

// Every family name a font file declares, in every language: the family (name 1) and the
// typographic family (name 16) records of its name table. The font list knows a face by one of
// them only, chosen by the locale ("IPA Pゴシック" under a Japanese one, "IPAPGothic" elsewhere).
QStringList DeclaredFamilyNames(const QString& family) {
  QFont font;
  font.setFamilies({family});
  const QByteArray table = QRawFont::fromFont(font).fontTable("name");
  QStringList names;
  if (table.size() < 6) {
    return names;
  }
  const int count = BigEndian16(table, 2);
  const int strings = BigEndian16(table, 4);
  for (int i = 0; i < count; ++i) {
    const qsizetype record = 6 + 12 * static_cast<qsizetype>(i);
    if (record + 12 > table.size()) {
      break;
    }
    const int platform = BigEndian16(table, record);
    const int nameId = BigEndian16(table, record + 6);
    const qsizetype length = BigEndian16(table, record + 8);
    const qsizetype offset = strings + BigEndian16(table, record + 10);
    if ((nameId != 1 && nameId != 16) || offset + length > table.size()) {
      continue;
    }
    const QByteArray text = table.mid(offset, length);
    if (platform == 0 || platform == 3) {  // Unicode and Windows records: UTF-16, big-endian
      QString name;
      for (qsizetype at = 0; at + 1 < text.size(); at += 2) {
        name.append(QChar(BigEndian16(text, at)));
      }
      names.append(name);
    } else if (platform == 1) {  // Macintosh records: Roman for the Latin names this looks for
      names.append(QString::fromLatin1(text));
    }
  }
  return names;
}

// Where a name stands in the list of wanted faces; the list's size when it is not there.
qsizetype RankOf(const QString& name, const QStringList& wanted) {
  for (qsizetype i = 0; i < wanted.size(); ++i) {
    if (name.compare(wanted[i], Qt::CaseInsensitive) == 0) {
      return i;
    }
  }
  return wanted.size();
}

// The installed family, by the name the font list knows it by, that goes by one of the wanted
// names; the earlier wanted name wins. Empty when none does.
QString InstalledFamilyNamed(const QStringList& wanted) {
  QString found;
  qsizetype bestRank = wanted.size();
  const auto consider = [&](const QString& family, const QString& name) {
    const qsizetype rank = RankOf(name, wanted);
    if (rank < bestRank) {
      bestRank = rank;
      found = family;
    }
  };
  for (const QString& family : QFontDatabase::families()) {
    consider(family, family);
  }
  // Under another locale the font list may know a face by another of its names: each Japanese
  // face is asked for every name it declares.
  for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
    for (const QString& declared : DeclaredFamilyNames(family)) {
      consider(family, declared);
    }
  }
  return found;
}

}  // namespace

QFont TemplateFont(const QString& face, int pointSize) {
  // The lookup goes through the installed fonts' name tables; it is made once per face.
  static QHash<QString, QString> chosenFor;
  auto known = chosenFor.constFind(face);
  if (known == chosenFor.constEnd()) {
    QStringList wanted{face};
    for (const char* fallback : kJapaneseFallbacks) {
      wanted.append(QString::fromLatin1(fallback));
    }
    QString chosen = InstalledFamilyNamed(wanted);
    if (chosen.isEmpty()) {
      const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
      if (!japanese.isEmpty()) {
        chosen = japanese.front();
      }
    }
    known = chosenFor.insert(face, chosen);
  }
  QFont font;  // the application font when no Japanese face is installed at all
  if (!known->isEmpty()) {
    font.setFamilies({*known});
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

void FitButtonText(QAbstractButton* button, int maxRight) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const QStyle::SubElement contents =
      qobject_cast<QRadioButton*>(button) != nullptr ? QStyle::SE_RadioButtonContents
      : qobject_cast<QCheckBox*>(button) != nullptr  ? QStyle::SE_CheckBoxContents
                                                     : QStyle::SE_PushButtonContents;
  const int room = button->style()->subElementRect(contents, &option, button).width();
  const int missing = button->fontMetrics().horizontalAdvance(button->text()) - room;
  if (missing > 0) {
    const QRect box = button->geometry();
    const int width =
        std::max(box.width(), std::min(box.width() + missing, maxRight + 1 - box.left()));
    button->setGeometry(box.left(), box.top(), width, box.height());
  }
}

}  // namespace tokivo::ui
