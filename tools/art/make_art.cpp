// Draws the program's pictures at build time: icon 128 (a camera whose lens is a clock) and bitmap
// 129 (200 x 80, 256 colours; 130 at twice the size) for the main dialog. It writes
//   tokivo-16.png, tokivo-32.png, tokivo-48.png   the window's icon
//   tokivo-64.png, tokivo-96.png                   the same at twice the size, for screens of
//                                                  more dots per inch
//   tokivo-128.png, tokivo-256.png                 the icon for desktop menus
//   picture-129.png                                the dialog's picture
//   picture-129@2x.png                             the same drawn at twice the size (400 x 160)
//   tokivo.ico        icon 128 for Windows: 48, 32 and 16 pixels, each in 16 colours, 256 colours
//                     and true colour with alpha
//   picture-129.bmp   bitmap 129 for Windows: a 256-colour palette BMP
//   picture-129@2x.bmp  bitmap 130 for Windows: the picture at twice the size, the same way
// Usage: tokivo_make_art OUTPUT_FOLDER
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/art/windows_bitmaps.h"

namespace {

using tokivo::tools::DibImage;

// A pixel with less coverage than this is left out of the icon's 16- and 256-colour images.
constexpr int kOpaqueAlpha = 128;

// The 16 colours of the standard Windows palette, in their usual order.
const QList<QRgb> kSixteenColours = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                     0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The icon drawn on a 48-unit grid and scaled, so every size shows the same picture.
QImage DrawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 48.0, size / 48.0);

  // Camera body with its viewfinder hump.
  QLinearGradient body(0, 8, 0, 44);
  body.setColorAt(0, QColor(0x3a, 0x86, 0xa8));
  body.setColorAt(1, QColor(0x1d, 0x4e, 0x6b));
  QPainterPath shape;
  shape.addRoundedRect(QRectF(2, 12, 44, 32), 6, 6);
  shape.addRoundedRect(QRectF(14, 6, 20, 10), 3, 3);
  painter.setPen(QPen(QColor(0x12, 0x33, 0x47), size >= 32 ? 1.5 : 2.5));
  painter.setBrush(body);
  painter.drawPath(shape.simplified());

  // Flash window.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xff, 0xd1, 0x66));
  painter.drawRoundedRect(QRectF(36, 16, 6, 4), 1, 1);

  // The lens, a clock face at 10:10.
  const QPointF centre(24, 28);
  QRadialGradient ring(centre, 13);
  ring.setColorAt(0.0, QColor(0xf4, 0xf7, 0xfa));
  ring.setColorAt(0.8, QColor(0xdc, 0xe6, 0xee));
  ring.setColorAt(1.0, QColor(0x9a, 0xb0, 0xc0));
  painter.setPen(QPen(QColor(0x12, 0x33, 0x47), 2));
  painter.setBrush(ring);
  painter.drawEllipse(centre, 12, 12);
  if (size >= 32) {
    painter.setPen(QPen(QColor(0x5a, 0x6f, 0x80), 1.2));
    for (int hour = 0; hour < 12; ++hour) {
      const double angle = hour * M_PI / 6;
      painter.drawLine(centre + QPointF(std::sin(angle) * 8.5, -std::cos(angle) * 8.5),
                       centre + QPointF(std::sin(angle) * 10, -std::cos(angle) * 10));
    }
  }
  painter.setPen(QPen(QColor(0xc0, 0x39, 0x2b), size >= 32 ? 2.2 : 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(centre, centre + QPointF(-5.5, -3.5));  // hour hand at ten
  painter.setPen(
      QPen(QColor(0x12, 0x33, 0x47), size >= 32 ? 1.8 : 2.6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(centre, centre + QPointF(7, -4.5));  // minute hand at two
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x12, 0x33, 0x47));
  painter.drawEllipse(centre, 1.6, 1.6);
  return image;
}

// A 256-colour palette for a picture: the 256 most common colours of its opaque pixels (by 5-bit
// channels, averaged), so that smooth gradients stay smooth where a fixed colour cube would band
// and tint them.
QList<QRgb> CommonColours(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  struct Bucket {
    int count = 0;
    long red = 0, green = 0, blue = 0;
  };
  std::map<int, Bucket> buckets;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) < kOpaqueAlpha) {
        continue;
      }
      const int key = (qRed(pixel) >> 3) << 10 | (qGreen(pixel) >> 3) << 5 | (qBlue(pixel) >> 3);
      Bucket& bucket = buckets[key];
      ++bucket.count;
      bucket.red += qRed(pixel);
      bucket.green += qGreen(pixel);
      bucket.blue += qBlue(pixel);
    }
  }
  std::vector<Bucket> common;
  for (const auto& [key, bucket] : buckets) {
    common.push_back(bucket);
  }
  std::stable_sort(common.begin(), common.end(),
                   [](const Bucket& a, const Bucket& b) { return a.count > b.count; });
  if (common.size() > 256) {
    common.resize(256);
  }
  QList<QRgb> palette;
  for (const Bucket& bucket : common) {
    palette.push_back(qRgb(static_cast<int>(bucket.red / bucket.count),
                           static_cast<int>(bucket.green / bucket.count),
                           static_cast<int>(bucket.blue / bucket.count)));
  }
  return palette;
}

int Nearest(const QList<QRgb>& palette, QRgb pixel) {
  int best = 0;
  int bestDistance = INT32_MAX;
  for (int i = 0; i < palette.size(); ++i) {
    const int red = qRed(pixel) - qRed(palette[i]);
    const int green = qGreen(pixel) - qGreen(palette[i]);
    const int blue = qBlue(pixel) - qBlue(palette[i]);
    const int distance = red * red + green * green + blue * blue;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// The picture in `bits` (4 or 8) a pixel: every opaque pixel takes the nearest palette colour,
// the others are left to the mask.
DibImage ToPalette(const QImage& source, const QList<QRgb>& palette, int bits) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  DibImage dib;
  dib.width = image.width();
  dib.height = image.height();
  dib.bitsPerPixel = bits;
  for (QRgb colour : palette) {
    dib.palette.push_back(colour & 0xFFFFFF);
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      const bool opaque = qAlpha(pixel) >= kOpaqueAlpha;
      dib.pixels.push_back(opaque ? static_cast<uint32_t>(Nearest(palette, pixel)) : 0);
      dib.transparent.push_back(!opaque);
    }
  }
  return dib;
}

// The picture in true colour with its alpha; the mask keeps what the palette images keep.
DibImage ToTrueColour(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  DibImage dib;
  dib.width = image.width();
  dib.height = image.height();
  dib.bitsPerPixel = 32;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      dib.pixels.push_back(pixel);
      dib.transparent.push_back(qAlpha(pixel) < kOpaqueAlpha);
    }
  }
  return dib;
}

// A palette image for Qt's writers (the PNG).
QImage ToIndexedImage(const DibImage& dib) {
  QImage indexed(dib.width, dib.height, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (uint32_t colour : dib.palette) {
    colours.push_back(qRgb(qRed(colour), qGreen(colour), qBlue(colour)));
  }
  indexed.setColorTable(colours);
  for (int y = 0; y < dib.height; ++y) {
    for (int x = 0; x < dib.width; ++x) {
      indexed.setPixel(x, y, dib.pixels[static_cast<std::size_t>(y) * dib.width + x]);
    }
  }
  return indexed;
}

// The main dialog's picture: the icon, the name and an example of a planned name; drawn on its
// 200 x 80 grid at `scale` pixels to the unit.
QImage DrawPicture(int scale) {
  QImage image(200 * scale, 80 * scale, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(scale, scale);

  QLinearGradient sky(0, 0, 200, 80);
  sky.setColorAt(0, QColor(0xe8, 0xf4, 0xf8));
  sky.setColorAt(1, QColor(0xc6, 0xe2, 0xec));
  painter.fillRect(QRect(0, 0, 200, 80), sky);

  // A film strip along the bottom edge.
  painter.fillRect(QRect(0, 66, 200, 14), QColor(0x1d, 0x4e, 0x6b));
  painter.setBrush(QColor(0xe8, 0xf4, 0xf8));
  painter.setPen(Qt::NoPen);
  for (int x = 7; x + 6 <= 200; x += 12) {
    painter.drawRoundedRect(QRectF(x, 70, 6, 6), 1, 1);
  }

  painter.drawImage(QRect(8, 10, 48, 48), DrawIcon(48 * scale));

  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(26);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(QColor(0x12, 0x33, 0x47));
  painter.drawText(QRect(64, 8, 132, 32), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Tokivo"));

  QFont example(QStringLiteral("DejaVu Sans Mono"));
  example.setPixelSize(10);
  painter.setFont(example);
  painter.setPen(QColor(0x2a, 0x5d, 0x78));
  painter.drawText(QRect(64, 40, 134, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("20090118_102223.jpg"));
  painter.setPen(QColor(0x5a, 0x6f, 0x80));
  painter.drawText(QRect(64, 52, 134, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("20090118_112233_a.jpg"));
  painter.end();
  return image;
}

bool Save(const QImage& image, const QDir& folder, const QString& name) {
  const QString path = folder.filePath(name);
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "tokivo_make_art: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

bool SaveBytes(const std::string& bytes, const QDir& folder, const QString& name) {
  const QString path = folder.filePath(name);
  std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "tokivo_make_art: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// Icon 128 for Windows: each size in 16 colours, 256 colours and true colour, largest first.
std::string IconFile() {
  std::vector<DibImage> images;
  for (int size : {48, 32, 16}) {
    const QImage icon = DrawIcon(size);
    images.push_back(ToPalette(icon, kSixteenColours, 4));
    images.push_back(ToPalette(icon, CommonColours(icon), 8));
    images.push_back(ToTrueColour(icon));
  }
  return tokivo::tools::IcoFile(images);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tokivo_make_art OUTPUT_FOLDER\n");
    return 2;
  }
  // Drawing text needs the font machinery of a GUI application, but never a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "tokivo_make_art: cannot create %s\n", argv[1]);
    return 1;
  }
  bool ok = true;
  for (int size : {16, 32, 48, 64, 96, 128, 256}) {
    ok = Save(DrawIcon(size), folder, QStringLiteral("tokivo-%1.png").arg(size)) && ok;
  }
  const QImage picture = DrawPicture(1);
  const DibImage picture256 = ToPalette(picture, CommonColours(picture), 8);
  ok = Save(ToIndexedImage(picture256), folder, QStringLiteral("picture-129.png")) && ok;
  const QImage picture2x = DrawPicture(2);
  const DibImage picture2x256 = ToPalette(picture2x, CommonColours(picture2x), 8);
  ok = Save(ToIndexedImage(picture2x256), folder, QStringLiteral("picture-129@2x.png")) && ok;
  ok = SaveBytes(tokivo::tools::BmpFile(picture256), folder, QStringLiteral("picture-129.bmp")) &&
       ok;
  ok = SaveBytes(tokivo::tools::BmpFile(picture2x256), folder,
                 QStringLiteral("picture-129@2x.bmp")) &&
       ok;
  ok = SaveBytes(IconFile(), folder, QStringLiteral("tokivo.ico")) && ok;
  return ok ? 0 : 1;
}
