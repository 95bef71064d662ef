// Windows picture files of our own writing, for the Windows build's resources: an icon file
// (.ico) in its classic form, a directory of BMP-format entries each with its AND mask, and a
// palette BMP file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tokivo::tools {

// One picture as a device-independent bitmap holds it.
struct DibImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;          // 4 or 8 (palette indices), or 32 (colour with alpha)
  std::vector<uint32_t> palette;  // 0xRRGGBB, at most 1 << bitsPerPixel entries (4 and 8 bits)
  // Rows top to bottom: a palette index, or 0xAARRGGBB with straight alpha (32 bits).
  std::vector<uint32_t> pixels;
  // Icons only, one a pixel: true where the icon shows what is behind it (its AND mask).
  std::vector<bool> transparent;
};

// An .ico file holding every image (each at most 256 pixels wide and high), in the given order.
// Palettes are written in full (16 or 256 entries).
std::string IcoFile(const std::vector<DibImage>& images);

// A .bmp file of a 4- or 8-bit palette image, bottom-up, uncompressed, with the full palette.
std::string BmpFile(const DibImage& image);

}  // namespace tokivo::tools
