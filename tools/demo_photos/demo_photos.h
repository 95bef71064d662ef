// The demo photos: small real JPEGs of our own drawing, encoded by libjpeg-turbo, with date texts
// in an Exif block as a camera writes them.
#pragma once

#include <string>
#include <vector>

#include "tools/camera_jpeg/camera_jpeg.h"

namespace tokivo::tools {

struct DemoPhoto {
  std::string name;
  ExifDates dates;
  std::string bytes;  // the whole file
};

// The demo set: a pair taken in the same second, one with three different dates, one without a
// date and one with an upper-case ".JPG". Empty when a picture cannot be encoded, with the reason
// in `error`.
std::vector<DemoPhoto> DemoPhotos(std::string* error);

}  // namespace tokivo::tools
