// The program's own pictures, drawn at build time and compiled in: icon 128 and bitmap 129, each
// also drawn at twice its size, so that they stay sharp on screens of more dots per inch.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tokivo::ui {

// Icon 128 in 16, 32 and 48 pixels and at twice those; an empty icon when the resources are
// missing.
QIcon ApplicationIcon();

// Bitmap 129, 200 x 80 pixels on the screen, with a pixel of its own for every pixel of a screen
// of this device pixel ratio.
QPixmap PictureBitmap(qreal devicePixelRatio = 1.0);

}  // namespace tokivo::ui
