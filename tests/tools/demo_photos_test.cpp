// The demo photos: JPEGs that libjpeg-turbo decodes, with our Exif block right after SOI, whose
// dates name them as the demo promises.
#include "tools/demo_photos/demo_photos.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/exif_date.h"
#include "tests/cli/run_program.h"
#include "tests/support/temp_folder.h"

namespace tokivo::tools {
namespace {

// Reads two bytes high byte first, the order of JPEG segment lengths: 00 10 gives 16. The casts
// matter where char is signed, since 0xFF would otherwise widen to a negative number and spoil the
// OR. The caller makes sure that at + 1 is inside the string.
uint32_t BigU16(const std::string& bytes, std::size_t at) {
  return (static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]);
}

// The low byte comes first here, the order that a TIFF header starting with "II" announces. Bytes
// 2A 00 give 42.
uint32_t LittleU16(const std::string& bytes, std::size_t at) {
  return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Joins two 16-bit halves, the low half first, so 08 00 00 00 gives 8.
uint32_t LittleU32(const std::string& bytes, std::size_t at) {
  return LittleU16(bytes, at) | (LittleU16(bytes, at + 2) << 16);
}

struct Segment {
  // The second byte of the marker without its leading 0xFF, so FF E1 is kept as 0xE1.
  int marker;
  std::string body;  // after the marker and the length
};

// The segments of a JPEG from SOI up to and with the scan header, in file order; empty when the
// chain is broken, the entropy-coded data holds an unstuffed 0xFF or EOI does not close it.
std::vector<Segment> Segments(const std::string& jpeg) {
  // The size test has to come first: it keeps size() - 2 from wrapping on a short string, and with
  // four bytes or more the opening and closing markers cannot overlap.
  if (jpeg.size() < 4 || jpeg.compare(0, 2, "\xFF\xD8") != 0 ||
      jpeg.compare(jpeg.size() - 2, 2, "\xFF\xD9") != 0) {
    return {};
  }
  std::vector<Segment> segments;
  std::size_t at = 2;
  // Needing four bytes keeps the marker and its length readable. A segment that does not start
  // with 0xFF ends the loop and so reaches the empty result at the bottom.
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
    const int marker = static_cast<uint8_t>(jpeg[at + 1]);
    const uint32_t length = BigU16(jpeg, at + 2);
    // The length counts its own two bytes but not the marker. A value below 2 would make length -
    // 2 wrap. With length 16 the body has 14 bytes and `at` moves on by 18.
    if (length < 2 || at + 2 + length > jpeg.size()) {
      return {};
    }
    segments.push_back({marker, jpeg.substr(at + 4, length - 2)});
    at += 2 + length;
    // Picture data follows the scan header and carries no length, so the walk from segment to
    // segment has to end here.
    if (marker == 0xDA) {
      // In this data a literal 0xFF is followed by a zero byte. The bound leaves out the closing
      // marker: in 100 bytes the last pair looked at is 97 and 98, while EOI is 98 and 99. Restart
      // markers or a second scan also give the empty result.
      for (; at + 2 < jpeg.size(); ++at) {
        if (static_cast<uint8_t>(jpeg[at]) == 0xFF && jpeg[at + 1] != '\0') {
          return {};
        }
      }
      return segments;
    }
  }
  return {};
}

int Count(const std::vector<Segment>& segments, int marker) {
  int count = 0;
  for (const Segment& segment : segments) {
    count += segment.marker == marker ? 1 : 0;
  }
  return count;
}

// The ASCII value of a tag in a little-endian TIFF IFD at `ifd`.
std::string AsciiTag(const std::string& tiff, uint32_t ifd, uint16_t tag) {
  // An IFD is a two-byte entry count followed by entries of 12 bytes: tag at 0, type at 2, count
  // at 4, value at 8. The type is not looked at, so the caller has to know that the tag is ASCII.
  const uint32_t count = LittleU16(tiff, ifd);
  for (uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    if (LittleU16(tiff, entry) == tag) {
      const uint32_t length = LittleU32(tiff, entry + 4);
      // A value of up to four bytes stands in the entry itself; a longer one is reached by an
      // offset from the start of the TIFF header. A date has 19 characters and a NUL, 20 bytes in
      // all, so it takes the second way.
      const uint32_t offset =
          length <= 4 ? static_cast<uint32_t>(entry + 8) : LittleU32(tiff, entry + 8);
      // The stored count includes the closing NUL, which is left off so that the result compares
      // equal to a plain string.
      return tiff.substr(offset, length - 1);
    }
  }
  return "";
}

// Takes the value straight from the entry, which is right for a single 32-bit number. 0 means that
// the tag is absent; it cannot be a real IFD offset, because the TIFF header stands there.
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

// The TurboJPEG handle is a plain void pointer, which the default deleter cannot free. Held this
// way it is also destroyed when an ASSERT leaves the test early.
struct DecompressorDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};

TEST(DemoPhotosTest, LibjpegTurboPicturesWithOurExifBlockFirst) {
  std::string error;
  const std::vector<DemoPhoto> photos = DemoPhotos(&error);
  ASSERT_EQ(photos.size(), 5u) << error;
  const std::unique_ptr<void, DecompressorDeleter> decompressor(tjInitDecompress());
  ASSERT_NE(decompressor, nullptr);
  for (const DemoPhoto& photo : photos) {
    SCOPED_TRACE(photo.name);
    const std::vector<Segment> segments = Segments(photo.bytes);
    // This must stop the test on failure, because the next checks index segments 0 and 1, and
    // Segments returns nothing for a broken file.
    ASSERT_GE(segments.size(), 2u);
    // Ours first, as a camera writes it, then libjpeg-turbo's JFIF header and its baseline
    // tables, frame and scan.
    EXPECT_EQ(segments[0].marker, 0xE1);
    EXPECT_EQ(segments[1].marker, 0xE0);
    // The length is given because the literal holds a NUL; built without it, the string would end
    // after "JFIF".
    EXPECT_EQ(segments[1].body.compare(0, 5, std::string("JFIF\0", 5)), 0);
    EXPECT_EQ(Count(segments, 0xE1), 1);
    EXPECT_EQ(Count(segments, 0xC0), 1);
    EXPECT_GE(Count(segments, 0xDB), 1);
    EXPECT_GE(Count(segments, 0xC4), 1);
    EXPECT_EQ(segments.back().marker, 0xDA);

    // The Exif block does not disturb the picture.
    int width = 0, height = 0, subsampling = -1, colourspace = -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(photo.bytes.data());
    ASSERT_EQ(tjDecompressHeader3(decompressor.get(), bytes, photo.bytes.size(), &width, &height,
                                  &subsampling, &colourspace),
              0)
        << tjGetErrorStr2(decompressor.get());
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(subsampling, TJSAMP_422);
    // TJPF_RGB takes three bytes a pixel, so 96 by 64 needs 18432 bytes.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 3));
    // A pitch of 0 means rows without padding, which is what the buffer size counts on.
    // TJFLAG_STOPONWARNING turns damage that the decoder would otherwise patch over into a
    // failure.
    EXPECT_EQ(tjDecompress2(decompressor.get(), bytes, photo.bytes.size(), pixels.data(), width, 0,
                            height, TJPF_RGB, TJFLAG_STOPONWARNING),
              0)
        << tjGetErrorStr2(decompressor.get());

    const std::string& app1 = segments[0].body;
    ASSERT_EQ(app1.compare(0, 6, std::string("Exif\0\0", 6)), 0);
    // Offsets inside the block count from the TIFF header, so once the six bytes of the Exif
    // identifier are cut off they serve directly as indexes.
    const std::string tiff = app1.substr(6);
    ASSERT_EQ(tiff.compare(0, 4, std::string("II*\0", 4)), 0);
    const uint32_t ifd0 = LittleU32(tiff, 4);
    EXPECT_EQ(AsciiTag(tiff, ifd0, 0x0132), photo.dates.dateTime);
    // The original and digitized dates are not in the first IFD but in the Exif IFD that this tag
    // points to.
    const uint32_t exif = LongTag(tiff, ifd0, 0x8769);
    const bool hasExifIfd = !photo.dates.original.empty() || !photo.dates.digitized.empty();
    // The pointer has to be there exactly when one of the two dates is. As an ASSERT it also keeps
    // the reads below from taking offset 0 for an IFD.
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
  // A set makes the checks independent of the order of the output lines.
  std::set<std::string> lines;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    lines.insert(line);
  }
  const std::set<std::string> targets = {"20230401_091530_001.jpg", "20230401_091530_002.jpg"};
  std::set<std::string> pairTargets;
  for (const std::string& line : lines) {
    // These two photos share one second, and which of them gets 001 is left open, so their targets
    // are collected and compared as a set. If both were given the same name, the set would hold
    // one entry and the check would fail.
    if (line.rfind("IMG_0001.jpg -> ", 0) == 0 || line.rfind("IMG_0002.jpg -> ", 0) == 0) {
      // "IMG_0001.jpg -> " is 16 characters long, so what is left is the new name.
      pairTargets.insert(line.substr(16));
    }
  }
  EXPECT_EQ(pairTargets, targets) << result.out;
  EXPECT_EQ(lines.count("IMG_0003.jpg -> 20230102_080005.jpg"), 1u) << result.out;
  // The photo without a date still has its line, with nothing after the arrow.
  EXPECT_EQ(lines.count("IMG_0004.jpg -> "), 1u) << result.out;
  EXPECT_EQ(lines.count("DSC_0005.JPG -> 20230402_140745.JPG"), 1u) << result.out;
  EXPECT_EQ(lines.size(), 5u) << result.out;
}

// The demo photos through tokivo-cli and back: --undo gives back every name and every byte, and a
// second --undo has nothing left.
TEST(DemoPhotosTest, RenamedAndUndoneTheyAreAsBefore) {
  test_support::TempFolder temp;
  const std::string photos = temp.Join("photos");
  test_support::MakeFolders(photos);
  test_support::MakeFolders(temp.Join("bin"));
  ASSERT_EQ(test_support::RunProgram(TOKIVO_DEMO_PHOTOS_PATH, {photos}, "", temp.path()).exitStatus,
            0);
  // Pairs each name with the file's bytes, so one comparison notices a renamed, missing, added or
  // altered file.
  const auto tree = [&photos] {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : test_support::ListNames(photos)) {
      files.emplace_back(name, test_support::ReadFile(photos + "/" + name));
    }
    return files;
  };
  const auto before = tree();
  std::filesystem::copy_file(TOKIVO_CLI_PATH, temp.Join("bin/tokivo-cli"));
  const auto run = [&temp](const std::vector<std::string>& args) {
    return test_support::RunProgram(temp.Join("bin/tokivo-cli"), args, "", temp.path());
  };

  EXPECT_EQ(run({"--yes", photos}).exitStatus, 1);  // one photo has no date
  // Exit status 1 alone does not prove that anything was renamed, and without a change the
  // comparison after the undo would pass for nothing.
  ASSERT_NE(tree(), before);
  const test_support::ProgramResult undo = run({"--yes", "--undo"});
  EXPECT_EQ(undo.exitStatus, 0) << undo.out << undo.err;
  EXPECT_EQ(tree(), before);
  EXPECT_EQ(run({"--yes", "--undo"}).exitStatus, 1);  // nothing left to undo
  EXPECT_EQ(tree(), before);
}

TEST(DemoPhotosTest, TheDateTakenOfEachPhotoAndTheEditedOneNamedAfterIt) {
  std::string error;
  const std::vector<DemoPhoto> photos = DemoPhotos(&error);
  ASSERT_FALSE(photos.empty()) << error;
  for (const DemoPhoto& photo : photos) {
    SCOPED_TRACE(photo.name);
    // A photo without a date taken leaves the text empty, which has to match an empty original
    // date.
    const std::optional<DateStamp> taken = FindDateTaken(photo.bytes.data(), photo.bytes.size());
    std::string text;
    if (taken) {
      char buffer[32];
      // Writes the date as Exif does, for instance 2022:12:24 18:30:00, so that it compares with
      // the stored string.
      std::snprintf(buffer, sizeof buffer, "%04d:%02d:%02d %02d:%02d:%02d", taken->year,
                    taken->month, taken->day, taken->hour, taken->minute, taken->second);
      text = buffer;
    }
    EXPECT_EQ(text, photo.dates.original);
  }

  test_support::TempFolder temp;
  test_support::MakeFolders(temp.Join("bin"));
  for (const DemoPhoto& photo : photos) {
    test_support::WriteFile(temp.Join("photos/" + photo.name), photo.bytes);
  }
  std::filesystem::copy_file(TOKIVO_CLI_PATH, temp.Join("bin/tokivo-cli"));
  const test_support::ProgramResult result =
      test_support::RunProgram(temp.Join("bin/tokivo-cli"),
                               {"--dry-run", "--date=taken", temp.Join("photos")}, "", temp.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out.rfind("オプション: 撮影日時で\n\n", 0), 0u) << result.out;
  // Edited on 2 January, taken on Christmas Eve; the others are named as without the option.
  EXPECT_NE(result.out.find("\nIMG_0003.jpg -> 20221224_183000.jpg\n"), std::string::npos)
      << result.out;
  // The newlines at both ends make the search match a whole line, not part of one. The option line
  // at the top guarantees a newline before the first photo.
  EXPECT_NE(result.out.find("\nDSC_0005.JPG -> 20230402_140745.JPG\n"), std::string::npos);
  EXPECT_NE(result.out.find("\nIMG_0004.jpg -> \n"), std::string::npos);
}

}  // namespace
}  // namespace tokivo::tools
