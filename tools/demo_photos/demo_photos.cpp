// The demo photos: small pictures of our own drawing, encoded by libjpeg-turbo.
#include "tools/demo_photos/demo_photos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tokivo::tools {

namespace {

constexpr int kQuality = 90;

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A small landscape: a sky from `skyTop` to `skyBottom`, a sun at (sunX, sunY) and a hill.
struct Scene {
  Rgb skyTop, skyBottom, sun, hill;
  double sunX, sunY;
};

RgbImage Draw(const Scene& scene) {
  RgbImage image;
  image.width = 96;
  image.height = 64;
  image.pixels.reserve(static_cast<std::size_t>(image.width * image.height * 3));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      Rgb colour = Mix(scene.skyTop, scene.skyBottom, y / 63.0);
      const double dx = x - scene.sunX;
      const double dy = y - scene.sunY;
      if (dx * dx + dy * dy < 64) {
        colour = scene.sun;
      }
      const double hillTop = 44 + 8 * std::sin(x / 15.0);
      if (y > hillTop) {
        colour = Mix(scene.hill, Rgb{20, 40, 20}, (y - hillTop) / 30.0);
      }
      for (double channel : {colour.r, colour.g, colour.b}) {
        image.pixels.push_back(static_cast<uint8_t>(std::clamp(channel, 0.0, 255.0)));
      }
    }
  }
  return image;
}

}  // namespace

std::vector<DemoPhoto> DemoPhotos(std::string* error) {
  struct Plan {
    const char* name;
    ExifDates dates;
    Scene scene;
  };
  const Rgb blue{70, 130, 220}, pale{200, 225, 250}, sun{255, 220, 90}, green{70, 160, 60};
  const std::vector<Plan> plans = {
      // Two shots of the same second.
      {"IMG_0001.jpg", {"2023:04:01 09:15:30", "", ""}, {blue, pale, sun, green, 20, 14}},
      {"IMG_0002.jpg", {"2023:04:01 09:15:30", "", ""}, {blue, pale, sun, green, 26, 12}},
      // Edited later: the latest of its three dates names it.
      {"IMG_0003.jpg",
       {"2023:01:02 08:00:05", "2022:12:24 18:30:00", "2022:12:24 18:30:01"},
       {{30, 30, 90}, {240, 120, 60}, {255, 160, 60}, {60, 90, 50}, 70, 40}},
      // No date at all: listed, but not renamed.
      {"IMG_0004.jpg",
       {"", "", ""},
       {{150, 150, 160}, {210, 210, 215}, {230, 230, 230}, {90, 110, 90}, 48, 10}},
      // An upper-case extension, kept as it is.
      {"DSC_0005.JPG",
       {"2023:04:02 14:07:45", "2023:04:02 14:07:45", ""},
       {{20, 90, 200}, {120, 200, 250}, {255, 250, 200}, {200, 170, 90}, 80, 8}},
  };
  std::vector<DemoPhoto> photos;
  for (const Plan& plan : plans) {
    const std::string picture = EncodePicture(Draw(plan.scene), kQuality, error);
    if (picture.empty()) {
      return {};
    }
    photos.push_back({plan.name, plan.dates, WithExifBlock(picture, plan.dates)});
  }
  return photos;
}

}  // namespace tokivo::tools
