// The demo photos: small real JPEGs of our own making, drawn and encoded here, with date texts in
// an Exif block as a camera writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tokivo {

// The date texts of a photo's Exif block ("YYYY:MM:DD HH:MM:SS"); an empty text is left out.
struct ExifDates {
  std::string dateTime;   // IFD0 DateTime
  std::string original;   // Exif DateTimeOriginal
  std::string digitized;  // Exif DateTimeDigitized
};

// An RGB picture, three bytes a pixel, rows top to bottom.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// An APP1 "Exif" segment body (after the marker and length): a little-endian TIFF structure with
// Make and Model, and the dates that are given.
std::string ExifSegmentBody(const ExifDates& dates);

// A baseline JPEG (YCbCr, no subsampling, the standard tables) with the Exif segment first.
// Width and height must be multiples of 8.
std::string EncodeJpeg(const RgbImage& image, const ExifDates& dates);

struct DemoPhoto {
  std::string name;
  ExifDates dates;
  std::string bytes;  // the whole file
};

// The demo set: a pair taken in the same second, one with three different dates, one without a
// date and one with an upper-case ".JPG".
std::vector<DemoPhoto> DemoPhotos();

}  // namespace tokivo
