// The demo photos: well-formed JPEGs whose Exif dates name them as the demo promises.
#include "tools/demo_photos/demo_photos.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/run_program.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

uint32_t BigU16(const std::string& bytes, std::size_t at) {
  return (static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]);
}

uint32_t LittleU16(const std::string& bytes, std::size_t at) {
  return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
}

uint32_t LittleU32(const std::string& bytes, std::size_t at) {
  return LittleU16(bytes, at) | (LittleU16(bytes, at + 2) << 16);
}

// The segments of a JPEG up to the scan, by marker; nothing when the chain is broken.
std::optional<std::map<int, std::string>> Segments(const std::string& jpeg) {
  std::map<int, std::string> segments;
  if (jpeg.size() < 4 || jpeg.compare(0, 2, "\xFF\xD8") != 0 ||
      jpeg.compare(jpeg.size() - 2, 2, "\xFF\xD9") != 0) {
    return std::nullopt;
  }
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
    const int marker = static_cast<uint8_t>(jpeg[at + 1]);
    const uint32_t length = BigU16(jpeg, at + 2);
    if (at + 2 + length > jpeg.size()) {
      return std::nullopt;
    }
    segments[marker] = jpeg.substr(at + 4, length - 2);
    at += 2 + length;
    if (marker == 0xDA) {
      // Entropy-coded data: every 0xFF byte is stuffed, up to the closing EOI.
      for (; at + 2 < jpeg.size(); ++at) {
        if (static_cast<uint8_t>(jpeg[at]) == 0xFF && jpeg[at + 1] != '\0') {
          return std::nullopt;
        }
      }
      return segments;
    }
  }
  return std::nullopt;
}

// The ASCII value of a tag in a little-endian TIFF IFD at `ifd`.
std::string AsciiTag(const std::string& tiff, uint32_t ifd, uint16_t tag) {
  const uint32_t count = LittleU16(tiff, ifd);
  for (uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    if (LittleU16(tiff, entry) == tag) {
      const uint32_t length = LittleU32(tiff, entry + 4);
      const uint32_t offset =
          length <= 4 ? static_cast<uint32_t>(entry + 8) : LittleU32(tiff, entry + 8);
      return tiff.substr(offset, length - 1);
    }
  }
  return "";
}

uint32_t LongTag(const std::string& tiff, uint32_t ifd, uint16_t tag) {
  const uint32_t count = LittleU16(tiff, ifd);
  for (uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    if (LittleU16(tiff, entry) == tag) {
      return LittleU32(tiff, entry + 8);
    }
  }
  return 0;
}

TEST(DemoPhotosTest, WellFormedJpegsWithTheirDatesInTheExifBlock) {
  const std::vector<DemoPhoto> photos = DemoPhotos();
  ASSERT_EQ(photos.size(), 5u);
  for (const DemoPhoto& photo : photos) {
    SCOPED_TRACE(photo.name);
    const auto segments = Segments(photo.bytes);
    ASSERT_TRUE(segments.has_value());
    for (int marker : {0xE1, 0xDB, 0xC0, 0xC4, 0xDA}) {
      EXPECT_EQ(segments->count(marker), 1u) << marker;
    }
    const std::string& app1 = segments->at(0xE1);
    ASSERT_EQ(app1.compare(0, 6, std::string("Exif\0\0", 6)), 0);
    const std::string tiff = app1.substr(6);
    ASSERT_EQ(tiff.compare(0, 4, std::string("II*\0", 4)), 0);
    const uint32_t ifd0 = LittleU32(tiff, 4);
    EXPECT_EQ(AsciiTag(tiff, ifd0, 0x0132), photo.dates.dateTime);
    const uint32_t exif = LongTag(tiff, ifd0, 0x8769);
    const bool hasExifIfd = !photo.dates.original.empty() || !photo.dates.digitized.empty();
    ASSERT_EQ(exif != 0, hasExifIfd);
    if (hasExifIfd) {
      EXPECT_EQ(AsciiTag(tiff, exif, 0x9003), photo.dates.original);
      EXPECT_EQ(AsciiTag(tiff, exif, 0x9004), photo.dates.digitized);
    }
  }
}

TEST(DemoPhotosTest, TheDemoRunShowsEveryCase) {
  test_support::TempFolder temp;
  test_support::MakeFolders(temp.Join("photos"));
  test_support::MakeFolders(temp.Join("bin"));
  ASSERT_EQ(
      test_support::RunProgram(TOKIVO_DEMO_PHOTOS_PATH, {temp.Join("photos")}, "", temp.path())
          .exitStatus,
      0);
  EXPECT_EQ(test_support::ListNames(temp.Join("photos")),
            (std::vector<std::string>{"DSC_0005.JPG", "IMG_0001.jpg", "IMG_0002.jpg",
                                      "IMG_0003.jpg", "IMG_0004.jpg"}));

  std::filesystem::copy_file(TOKIVO_CLI_PATH, temp.Join("bin/tokivo-cli"));
  const test_support::ProgramResult result = test_support::RunProgram(
      temp.Join("bin/tokivo-cli"), {"--dry-run", temp.Join("photos")}, "", temp.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::set<std::string> lines;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    lines.insert(line);
  }
  const std::set<std::string> targets = {"20230401_091530_001.jpg", "20230401_091530_002.jpg"};
  std::set<std::string> pairTargets;
  for (const std::string& line : lines) {
    if (line.rfind("IMG_0001.jpg -> ", 0) == 0 || line.rfind("IMG_0002.jpg -> ", 0) == 0) {
      pairTargets.insert(line.substr(16));
    }
  }
  EXPECT_EQ(pairTargets, targets) << result.out;
  EXPECT_EQ(lines.count("IMG_0003.jpg -> 20230102_080005.jpg"), 1u) << result.out;
  EXPECT_EQ(lines.count("IMG_0004.jpg -> "), 1u) << result.out;
  EXPECT_EQ(lines.count("DSC_0005.JPG -> 20230402_140745.JPG"), 1u) << result.out;
  EXPECT_EQ(lines.size(), 5u) << result.out;
}

}  // namespace
}  // namespace tokivo
