// Windows picture files of our own writing: .ico and .bmp.
#include "tools/art/windows_bitmaps.h"

namespace tokivo::tools {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;   // BITMAPINFOHEADER
constexpr uint32_t kFileHeaderSize = 14;   // BITMAPFILEHEADER
constexpr uint32_t kIconDirSize = 6;       // ICONDIR
constexpr uint32_t kIconEntrySize = 16;    // ICONDIRENTRY
constexpr int32_t kPixelsPerMetre = 2835;  // 72 dots an inch

void PutU8(std::string& out, uint32_t value) { out.push_back(static_cast<char>(value & 0xFF)); }

void PutU16(std::string& out, uint32_t value) {
  PutU8(out, value);
  PutU8(out, value >> 8);
}

void PutU32(std::string& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// Bytes of one row of `bits` a pixel: rows of a DIB end on a four-byte boundary.
uint32_t RowBytes(int width, int bits) {
  return ((static_cast<uint32_t>(width) * static_cast<uint32_t>(bits) + 31) / 32) * 4;
}

uint32_t PaletteEntries(const DibImage& image) {
  return image.bitsPerPixel <= 8 ? 1u << image.bitsPerPixel : 0u;
}

uint32_t ColourBytes(const DibImage& image) {
  return RowBytes(image.width, image.bitsPerPixel) * static_cast<uint32_t>(image.height);
}

uint32_t MaskBytes(const DibImage& image) {
  return RowBytes(image.width, 1) * static_cast<uint32_t>(image.height);
}

// BITMAPINFOHEADER and the palette. An icon entry states twice its height: colour and mask.
void PutInfoAndPalette(std::string& out, const DibImage& image, bool iconEntry) {
  const uint32_t pictureBytes = ColourBytes(image) + (iconEntry ? MaskBytes(image) : 0);
  PutU32(out, kInfoHeaderSize);
  PutU32(out, static_cast<uint32_t>(image.width));
  PutU32(out, static_cast<uint32_t>(image.height * (iconEntry ? 2 : 1)));
  PutU16(out, 1);  // planes
  PutU16(out, static_cast<uint32_t>(image.bitsPerPixel));
  PutU32(out, 0);  // BI_RGB: uncompressed
  PutU32(out, pictureBytes);
  PutU32(out, iconEntry ? 0 : kPixelsPerMetre);
  PutU32(out, iconEntry ? 0 : kPixelsPerMetre);
  PutU32(out, iconEntry ? 0 : PaletteEntries(image));  // colours used; 0 is "all" in an icon
  PutU32(out, 0);                                      // every colour is important
  for (uint32_t i = 0; i < PaletteEntries(image); ++i) {
    const uint32_t rgb = i < image.palette.size() ? image.palette[i] : 0;
    PutU8(out, rgb);        // blue
    PutU8(out, rgb >> 8);   // green
    PutU8(out, rgb >> 16);  // red
    PutU8(out, 0);
  }
}

// The colour rows, bottom row first.
void PutColourRows(std::string& out, const DibImage& image) {
  const uint32_t rowBytes = RowBytes(image.width, image.bitsPerPixel);
  for (int y = image.height - 1; y >= 0; --y) {
    std::string row;
    const uint32_t* pixel = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x) {
      switch (image.bitsPerPixel) {
        case 4:
          if (x % 2 == 0) {
            PutU8(row, (pixel[x] & 0x0F) << 4);
          } else {
            row.back() = static_cast<char>(row.back() | (pixel[x] & 0x0F));
          }
          break;
        case 8:
          PutU8(row, pixel[x]);
          break;
        default:
          PutU32(row, pixel[x]);  // little-endian 0xAARRGGBB: blue, green, red, alpha
          break;
      }
    }
    row.resize(rowBytes, '\0');
    out += row;
  }
}

// The AND mask, bottom row first: a set bit lets the background through.
void PutMaskRows(std::string& out, const DibImage& image) {
  const uint32_t rowBytes = RowBytes(image.width, 1);
  for (int y = image.height - 1; y >= 0; --y) {
    std::string row(rowBytes, '\0');
    for (int x = 0; x < image.width; ++x) {
      if (image.transparent[static_cast<std::size_t>(y) * image.width + x]) {
        row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      }
    }
    out += row;
  }
}

}  // namespace

std::string IcoFile(const std::vector<DibImage>& images) {
  std::string directory;
  std::string entries;
  PutU16(directory, 0);  // reserved
  PutU16(directory, 1);  // an icon, not a cursor
  PutU16(directory, static_cast<uint32_t>(images.size()));
  uint32_t offset = kIconDirSize + kIconEntrySize * static_cast<uint32_t>(images.size());
  for (const DibImage& image : images) {
    std::string entry;
    PutInfoAndPalette(entry, image, true);
    PutColourRows(entry, image);
    PutMaskRows(entry, image);
    PutU8(directory, static_cast<uint32_t>(image.width) % 256);  // 0 stands for 256
    PutU8(directory, static_cast<uint32_t>(image.height) % 256);
    PutU8(directory, image.bitsPerPixel < 8 ? PaletteEntries(image) : 0);
    PutU8(directory, 0);   // reserved
    PutU16(directory, 1);  // planes
    PutU16(directory, static_cast<uint32_t>(image.bitsPerPixel));
    PutU32(directory, static_cast<uint32_t>(entry.size()));
    PutU32(directory, offset);
    offset += static_cast<uint32_t>(entry.size());
    entries += entry;
  }
  return directory + entries;
}

std::string BmpFile(const DibImage& image) {
  std::string info;
  PutInfoAndPalette(info, image, false);
  const uint32_t pixelsAt = kFileHeaderSize + static_cast<uint32_t>(info.size());
  std::string file = "BM";
  PutU32(file, pixelsAt + ColourBytes(image));
  PutU32(file, 0);  // reserved
  PutU32(file, pixelsAt);
  file += info;
  PutColourRows(file, image);
  return file;
}

}  // namespace tokivo::tools
