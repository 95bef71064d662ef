// The art tool's files, read back: the PNGs, the Windows icon file and the palette BMP.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/run_program.h"
#include "tests/support/temp_folder.h"

namespace tokivo::tools {
namespace {

uint32_t U8(const std::string& bytes, std::size_t at) { return static_cast<uint8_t>(bytes[at]); }

uint32_t LittleU16(const std::string& bytes, std::size_t at) {
  return U8(bytes, at) | (U8(bytes, at + 1) << 8);
}

uint32_t LittleU32(const std::string& bytes, std::size_t at) {
  return LittleU16(bytes, at) | (LittleU16(bytes, at + 2) << 16);
}

uint32_t BigU32(const std::string& bytes, std::size_t at) {
  return (U8(bytes, at) << 24) | (U8(bytes, at + 1) << 16) | (U8(bytes, at + 2) << 8) |
         U8(bytes, at + 3);
}

// Bytes of one row of a device-independent bitmap: rows end on a four-byte boundary.
uint32_t RowBytes(uint32_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

class ArtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test_support::TempFolder;
    const test_support::ProgramResult result =
        test_support::RunProgram(TOKIVO_MAKE_ART_PATH, {folder_->Join("art")}, "", folder_->path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string Read(const std::string& name) {
    return test_support::ReadFile(folder_->Join("art/" + name));
  }

 private:
  static test_support::TempFolder* folder_;
};

test_support::TempFolder* ArtTest::folder_ = nullptr;

TEST_F(ArtTest, PngsInEverySize) {
  const struct {
    const char* name;
    uint32_t width, height;
  } rows[] = {
      {"tokivo-16.png", 16, 16},    {"tokivo-32.png", 32, 32},    {"tokivo-48.png", 48, 48},
      {"tokivo-128.png", 128, 128}, {"tokivo-256.png", 256, 256}, {"picture-129.png", 200, 80},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string png = Read(row.name);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1A\n"), 0);
    EXPECT_EQ(png.compare(12, 4, "IHDR"), 0);
    EXPECT_EQ(BigU32(png, 16), row.width);
    EXPECT_EQ(BigU32(png, 20), row.height);
  }
}

// Icon 128: 48, 32 and 16 pixels, each in 16 colours, 256 colours and true colour, as BMP-format
// entries (header, palette, colour rows, AND mask) that fill the file without gaps.
TEST_F(ArtTest, IconFileHoldsEverySizeInEveryDepth) {
  const std::string ico = Read("tokivo.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(LittleU16(ico, 0), 0u);  // reserved
  EXPECT_EQ(LittleU16(ico, 2), 1u);  // an icon
  const uint32_t count = LittleU16(ico, 4);
  ASSERT_EQ(count, 9u);
  ASSERT_GE(ico.size(), 6 + 16 * count);

  std::set<std::pair<uint32_t, uint32_t>> sizesAndDepths;
  uint32_t expectedOffset = 6 + 16 * count;
  for (uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const uint32_t size = U8(ico, entry);
    const uint32_t bits = LittleU16(ico, entry + 6);
    const uint32_t bytes = LittleU32(ico, entry + 8);
    const uint32_t offset = LittleU32(ico, entry + 12);
    SCOPED_TRACE("entry " + std::to_string(i) + ": " + std::to_string(size) + " pixels, " +
                 std::to_string(bits) + " bits");
    sizesAndDepths.insert({size, bits});
    EXPECT_EQ(U8(ico, entry + 1), size);
    EXPECT_EQ(U8(ico, entry + 2), bits == 4 ? 16u : 0u);  // colours of a palette under 256
    EXPECT_EQ(LittleU16(ico, entry + 4), 1u);             // planes
    EXPECT_EQ(offset, expectedOffset);
    ASSERT_LE(uint64_t{offset} + bytes, ico.size());
    expectedOffset = offset + bytes;

    EXPECT_EQ(LittleU32(ico, offset), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(LittleU32(ico, offset + 4), size);
    EXPECT_EQ(LittleU32(ico, offset + 8), 2 * size);  // colour rows and mask rows
    EXPECT_EQ(LittleU16(ico, offset + 12), 1u);
    EXPECT_EQ(LittleU16(ico, offset + 14), bits);
    EXPECT_EQ(LittleU32(ico, offset + 16), 0u);  // uncompressed
    const uint32_t paletteBytes = bits <= 8 ? 4u << bits : 0u;
    const uint32_t colourBytes = RowBytes(size, bits) * size;
    const uint32_t maskBytes = RowBytes(size, 1) * size;
    EXPECT_EQ(bytes, 40 + paletteBytes + colourBytes + maskBytes);

    // Points of the picture on its 48-unit grid, top row first: the mask lets the background
    // through around the camera only, and a true-colour image's alpha agrees with its mask.
    const std::size_t mask = offset + 40 + paletteBytes + colourBytes;
    const struct {
      const char* where;
      uint32_t x, y;
      bool transparent;
    } points[] = {
        {"top left corner", 0, 0, true},        {"bottom right corner", 47, 47, true},
        {"left of the viewfinder", 6, 8, true}, {"the viewfinder", 24, 8, false},
        {"the clock's centre", 24, 28, false},
    };
    for (const auto& point : points) {
      SCOPED_TRACE(point.where);
      const uint32_t x = point.x * size / 48;
      const uint32_t row = size - 1 - point.y * size / 48;  // bottom row first
      EXPECT_EQ((U8(ico, mask + row * RowBytes(size, 1) + x / 8) >> (7 - x % 8)) & 1,
                point.transparent ? 1u : 0u);
      if (bits == 32) {
        const uint32_t alpha = U8(ico, offset + 40 + row * RowBytes(size, 32) + 4 * x + 3);
        EXPECT_EQ(alpha < 128, point.transparent) << alpha;
      }
    }
  }
  EXPECT_EQ(expectedOffset, ico.size());
  std::set<std::pair<uint32_t, uint32_t>> expected;
  for (uint32_t size : {16u, 32u, 48u}) {
    for (uint32_t bits : {4u, 8u, 32u}) {
      expected.insert({size, bits});
    }
  }
  EXPECT_EQ(sizesAndDepths, expected);
}

// Bitmap 129 (200 x 80) and bitmap 130 (the same at twice the size): 256 colours, 8-bit palette
// BMPs.
TEST_F(ArtTest, PictureBmpsAre256ColourPaletteBitmaps) {
  struct Row {
    const char* file;
    uint32_t width;
    uint32_t height;
  };
  for (const Row& row : {Row{"picture-129.bmp", 200, 80}, Row{"picture-129@2x.bmp", 400, 160}}) {
    SCOPED_TRACE(row.file);
    const std::string bmp = Read(row.file);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.compare(0, 2, "BM"), 0);
    EXPECT_EQ(LittleU32(bmp, 2), bmp.size());
    const uint32_t pixelsAt = LittleU32(bmp, 10);
    EXPECT_EQ(pixelsAt, 14u + 40u + 256u * 4u);
    EXPECT_EQ(LittleU32(bmp, 14), 40u);
    EXPECT_EQ(LittleU32(bmp, 18), row.width);
    EXPECT_EQ(LittleU32(bmp, 22), row.height);  // positive: bottom row first
    EXPECT_EQ(LittleU16(bmp, 26), 1u);
    EXPECT_EQ(LittleU16(bmp, 28), 8u);
    EXPECT_EQ(LittleU32(bmp, 30), 0u);  // uncompressed
    EXPECT_EQ(LittleU32(bmp, 46), 256u);
    ASSERT_EQ(bmp.size(), pixelsAt + RowBytes(row.width, 8) * row.height);

    // A picture, not a flat colour: its gradients take many palette entries.
    std::set<char> indices(bmp.begin() + pixelsAt, bmp.end());
    EXPECT_GT(indices.size(), 64u);
  }
}

}  // namespace
}  // namespace tokivo::tools
