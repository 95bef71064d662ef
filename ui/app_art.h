// The program's own pictures, drawn at build time and compiled in: icon 128 and bitmap 129.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tokivo::ui {

// Icon 128 in 16, 32 and 48 pixels; an empty icon when the resources are missing.
QIcon ApplicationIcon();

// Bitmap 129, 200 x 80 pixels.
QPixmap PictureBitmap();

}  // namespace tokivo::ui
