// Dialog templates in Qt: the template's font (or the nearest installed Japanese UI font) and the
// conversion of dialog units to pixels by that font's metrics, the way the platform computes its
// dialog base units.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace tokivo::ui {

// The font of a template: the face asked for when it is installed, else a Japanese UI font.
QFont TemplateFont(const QString& face, int pointSize);

// Dialog base units of a font: the average width of the 52 Latin letters, rounded, and the
// character height.
struct DialogBaseUnits {
  int averageCharWidth = 0;
  int charHeight = 0;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle in dialog units: x and width by a quarter of the average character width, y and
// height by an eighth of the character height.
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);

// Sets a dialog's client size from the template's size in dialog units; the dialog cannot be
// resized (a modal frame).
void SetTemplateSize(QWidget* dialog, const DialogBaseUnits& units, int width, int height);

// Whether the label's text, wrapped at word boundaries as the label wraps it, fits a box of this
// size: no word sticks out at the side and no line is left below.
bool TextFitsBox(const QLabel* label, int width, int height);

// A static text whose wrapped text does not fit its template box in the font at hand (a
// Japanese face wider than the template's) is widened just enough: to the right when it is
// left-aligned, to the left when right-aligned, never past minLeft or maxRight. A text that fits
// keeps the template's box.
void FitStaticText(QLabel* label, int minLeft, int maxRight);

// A push button, radio button or check box whose text does not fit the room its style leaves
// for it in the template box is widened to the right just enough, never past maxRight.
void FitButtonText(QAbstractButton* button, int maxRight);

}  // namespace tokivo::ui
