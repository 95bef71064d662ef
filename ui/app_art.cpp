// The program's own pictures.
#include "ui/app_art.h"

#include <QString>

namespace tokivo::ui {

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    const QString path = QStringLiteral(":/tokivo/tokivo-%1.png").arg(size);
    const QPixmap pixmap(path);
    if (!pixmap.isNull()) {
      icon.addPixmap(pixmap);
    }
  }
  return icon;
}

QPixmap PictureBitmap() { return QPixmap(QStringLiteral(":/tokivo/picture-129.png")); }

}  // namespace tokivo::ui
