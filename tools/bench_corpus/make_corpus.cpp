// tokivo-bench-corpus [--classic] FOLDER N [SCALE]: writes N camera-like JPEG files into FOLDER
// (which must not exist yet) for the whole-program comparison. Each file is a baseline JPEG from
// libjpeg-turbo with an APP1 Exif block holding its date texts, 60 to 310 KB of picture at SCALE 1.
// As in real camera photos, three in ten carry a block of 4 to 20 KB before their dates (a maker
// note or a preview), so that their dates lie past the first 4096 bytes; and every file is as
// large as a camera's, 2 to 8 MB, the picture followed by a sparse tail (quick to make, no disk
// space, and never read by a renamer). Files come in a few sub-folders, many of them in same-second
// bursts, a few without any date. --classic makes the earlier corpus: the dates right after SOI in
// every file, no tail. The same arguments always give the same files (with the same libjpeg-turbo).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/camera_jpeg/camera_jpeg.h"

namespace {

using tokivo::tools::ExifDates;
using tokivo::tools::RgbImage;

// A small deterministic generator (xorshift64*), so every run makes the same corpus.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  // 0 to bound - 1.
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }

 private:
  uint64_t state_;
};

// The pictures' JPEG quality, as a camera's "fine" setting.
constexpr int kQuality = 90;

// A picture with enough fine detail that it compresses to roughly `width * height * 0.8` bytes:
// a gradient sky, a few shapes and sensor-like noise.
RgbImage NoisyPicture(int width, int height, uint64_t seed) {
  Random random(seed);
  RgbImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int base = 60 + 120 * y / height + ((x / 37 + y / 23) % 3) * 20;
      for (int channel = 0; channel < 3; ++channel) {
        const int noise = static_cast<int>(random.Below(96)) - 48;
        image.pixels[at++] = static_cast<uint8_t>(std::clamp(base + channel * 15 + noise, 0, 255));
      }
    }
  }
  return image;
}

std::string DateText(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[80];  // room for six ints of any value
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

// One sub-folder of the corpus and the share of the files it gets, in percent.
struct Folder {
  const char* path;  // relative to the corpus folder; empty for the folder itself
  const char* namePattern;
  int percent;
  std::time_t firstShot;
};

bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

// Bytes the scan will see first in a photo whose dates come late: an APP13 segment of `size` bytes
// of noise (no digit in it, so that no date text can be read into it), put right after SOI.
std::string BlockBeforeTheDates(std::size_t size, Random& random) {
  std::string block = "\xFF\xED";
  block += static_cast<char>((size - 2) >> 8);
  block += static_cast<char>((size - 2) & 0xFF);
  block += std::string("Photoshop 3.0", 14);
  while (block.size() < size) {
    char byte = static_cast<char>(random.Below(256));
    if (byte >= '0' && byte <= '9') byte = 'x';
    block += byte;
  }
  return block;
}

// How many date texts ("YYYY:MM:DD HH:MM:SS", digits where digits stand) begin in the first
// `limit` bytes.
int DatesWithin(const std::string& bytes, std::size_t limit) {
  constexpr std::string_view kShape = "0000:00:00 00:00:00";
  int count = 0;
  for (std::size_t at = 0; at + kShape.size() <= std::min(limit + kShape.size() - 1, bytes.size());
       ++at) {
    bool match = true;
    for (std::size_t i = 0; i < kShape.size() && match; ++i) {
      const char c = bytes[at + i];
      match = kShape[i] == '0' ? c >= '0' && c <= '9' : c == kShape[i];
    }
    count += match ? 1 : 0;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const bool classic = argc > 1 && std::strcmp(argv[1], "--classic") == 0;
  if (classic) {
    --argc;
    ++argv;
  }
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: tokivo-bench-corpus [--classic] FOLDER N [SCALE]\n";
    return 2;
  }
  const std::string root = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  const long scale = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1;
  if (count <= 0 || scale <= 0 || scale > 8) {
    std::cerr << "tokivo-bench-corpus: N must be a positive number and SCALE 1 to 8\n";
    return 2;
  }

  // Sizes from about 60 KB to about 310 KB at SCALE 1.
  std::vector<std::string> pictures;
  const int sizes[][2] = {{320, 240}, {400, 272}, {480, 320}, {512, 384},
                          {576, 400}, {640, 448}, {704, 480}, {768, 512}};
  uint64_t seed = 1;
  for (const auto& size : sizes) {
    const int width = size[0] * static_cast<int>(scale);
    const int height = size[1] * static_cast<int>(scale);
    std::string error;
    pictures.push_back(
        tokivo::tools::EncodePicture(NoisyPicture(width, height, seed++), kQuality, &error));
    if (pictures.back().empty()) {
      std::cerr << "tokivo-bench-corpus: " << error << '\n';
      return 1;
    }
  }

  const Folder folders[] = {{"", "IMG_%05ld.JPG", 60, 1232273543},           // 2009-01-18 10:12:23
                            {"/100CANON", "IMG_%05ld.JPG", 20, 1281000000},  // 2010-08-05
                            {"/101CANON", "IMG_%05ld.JPG", 15, 1300000000},  // 2011-03-13
                            {"/2012/trip", "DSC%05ld.jpg", 5, 1340000000}};  // 2012-06-18
  if (!MakeFolder(root) || !MakeFolder(root + "/100CANON") || !MakeFolder(root + "/101CANON") ||
      !MakeFolder(root + "/2012") || !MakeFolder(root + "/2012/trip")) {
    std::cerr << "tokivo-bench-corpus: cannot create " << root << ": " << std::strerror(errno)
              << '\n';
    return 1;
  }

  Random random(2009);
  long made = 0;
  long undated = 0;
  long sameSecond = 0;
  long secondRead = 0;  // fewer than three dates in the first 4096 bytes
  uint64_t bytes = 0;
  Random late(4096);  // its own stream: the classic corpus's files stay as they were
  for (std::size_t f = 0; f < std::size(folders); ++f) {
    const Folder& folder = folders[f];
    const long share = f + 1 == std::size(folders) ? count - made : count * folder.percent / 100;
    std::time_t shot = folder.firstShot;
    for (long i = 0; i < share; ++i) {
      // A quarter of the shots are in the same second as the one before (bursts); the rest
      // come one second to two minutes later.
      if (i == 0 || random.Below(4) != 0) {
        shot += 1 + random.Below(120);
      } else {
        ++sameSecond;
      }
      ExifDates dates;
      if (random.Below(100) >= 3) {
        dates.original = DateText(shot);
        dates.digitized = dates.original;
        // Now and then the picture was edited later: the IFD0 date is then the latest.
        dates.dateTime = random.Below(20) == 0 ? DateText(shot + 86400 * 3) : dates.original;
      } else {
        ++undated;
      }
      std::string file = tokivo::tools::WithExifBlock(
          pictures[random.Below(static_cast<uint32_t>(pictures.size()))], dates);
      uint64_t size = file.size();
      if (!classic) {
        if (late.Below(10) < 3) {
          file.insert(2, BlockBeforeTheDates(4200 + late.Below(16000), late));
        }
        size = std::max<uint64_t>(file.size(), 2000000 + uint64_t{late.Below(6000001)});
      }
      if (DatesWithin(file, 4096) < 3) ++secondRead;

      char name[64];
      std::snprintf(name, sizeof name, folder.namePattern, made + 1);
      const std::string path = root + folder.path + "/" + name;
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(file.data(), static_cast<std::streamsize>(file.size()));
      out.close();
      if (!out || truncate(path.c_str(), static_cast<off_t>(size)) != 0) {
        std::cerr << "tokivo-bench-corpus: cannot write " << path << '\n';
        return 1;
      }
      bytes += size;
      ++made;
    }
  }
  std::cout << "tokivo-bench-corpus: " << made << " files, " << bytes / (1024 * 1024) << " MiB, "
            << sameSecond << " in the same second as the one before, " << undated
            << " without a date, " << secondRead
            << " with fewer than three dates in their first 4096 bytes, in " << root << '\n';
  return 0;
}
