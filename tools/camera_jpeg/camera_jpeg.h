// JPEG files as a camera writes them: a picture encoded by libjpeg-turbo, with an Exif block of
// our own right after SOI that holds the date texts. The demo photos and the benchmark corpus are
// made of these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tokivo::tools {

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

// The picture as a baseline JPEG from libjpeg-turbo (4:2:2 chroma, as many cameras store it), at
// `quality` 1 to 100; empty when libjpeg-turbo fails, with the reason in `error`.
std::string EncodePicture(const RgbImage& image, int quality, std::string* error);

// `jpeg` with an APP1 Exif segment holding `dates` inserted right after its SOI; empty when `jpeg`
// does not start with SOI.
std::string WithExifBlock(const std::string& jpeg, const ExifDates& dates);

}  // namespace tokivo::tools
