// The program's own pictures.
#include "ui/app_art.h"

#include <QString>
#include <cmath>

namespace tokivo::ui {

// Loads the compiled-in pictures: the icon gathers whichever sizes load, and the bitmap is chosen
// and scaled for the screen's pixel ratio.
QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 96}) {
    const QString path = QStringLiteral(":/tokivo/tokivo-%1.png").arg(size);
    const QPixmap pixmap(path);
    if (!pixmap.isNull()) {
      icon.addPixmap(pixmap);
    }
  }
  return icon;
}

QPixmap PictureBitmap(qreal devicePixelRatio) {
  if (devicePixelRatio <= 1.0) {
    return QPixmap(QStringLiteral(":/tokivo/picture-129.png"));
  }
  QPixmap twice(QStringLiteral(":/tokivo/picture-129@2x.png"));
  if (twice.isNull()) {
    return QPixmap(QStringLiteral(":/tokivo/picture-129.png"));
  }
  const QSize onScreen(200, 80);
  // Ratio 1.25 gives 250 x 100 pixels; at ratio 2 the target is 400 x 160.
  const QSize pixels(static_cast<int>(std::lround(onScreen.width() * devicePixelRatio)),
                     static_cast<int>(std::lround(onScreen.height() * devicePixelRatio)));
  if (twice.size() != pixels) {
    // Drawn at twice the size and brought to this ratio's size smoothly, once, here.
    twice = twice.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // Without this, a 250 x 100 pixmap would take up 250 x 100 in the layout instead of 200 x 80.
  twice.setDevicePixelRatio(devicePixelRatio);
  return twice;
}

}  // namespace tokivo::ui
