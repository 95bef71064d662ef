// The demo photos: small real JPEGs of our own making.
#include "tools/demo_photos/demo_photos.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tokivo {

namespace {

// --- Exif -------------------------------------------------------------------------------------

constexpr uint16_t kTypeAscii = 2;
constexpr uint16_t kTypeLong = 4;

void PutU16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

struct IfdField {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  std::string value;  // the bytes of the value
};

IfdField Ascii(uint16_t tag, const std::string& text) {
  return {tag, kTypeAscii, static_cast<uint32_t>(text.size() + 1), text + '\0'};
}

IfdField Long(uint16_t tag, uint32_t number) {
  std::string value;
  PutU32(value, number);
  return {tag, kTypeLong, 1, value};
}

// One IFD at `offset` in the TIFF structure, followed by the values that do not fit in an entry.
std::string BuildIfd(const std::vector<IfdField>& fields, uint32_t offset) {
  std::string ifd;
  std::string data;
  const uint32_t dataStart = offset + 2 + 12 * static_cast<uint32_t>(fields.size()) + 4;
  PutU16(ifd, static_cast<uint32_t>(fields.size()));
  for (const IfdField& field : fields) {
    PutU16(ifd, field.tag);
    PutU16(ifd, field.type);
    PutU32(ifd, field.count);
    if (field.value.size() <= 4) {
      std::string inline_value = field.value;
      inline_value.resize(4, '\0');
      ifd += inline_value;
    } else {
      PutU32(ifd, dataStart + static_cast<uint32_t>(data.size()));
      data += field.value;
      if (data.size() % 2 != 0) {
        data.push_back('\0');
      }
    }
  }
  PutU32(ifd, 0);  // no next IFD
  return ifd + data;
}

// --- JPEG -------------------------------------------------------------------------------------

constexpr std::array<int, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The example tables of the JPEG standard, in natural order.
constexpr std::array<int, 64> kLumaQuant = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kChromaQuant = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

struct HuffmanTableSource {
  std::array<uint8_t, 16> counts;  // codes of each length 1..16
  std::vector<uint8_t> symbols;
};

const HuffmanTableSource kLumaDc = {{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                                    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const HuffmanTableSource kChromaDc = {{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
                                      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const HuffmanTableSource kLumaAc = {
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
     0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
     0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
     0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
     0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
     0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
     0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
     0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
     0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
     0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};
const HuffmanTableSource kChromaAc = {
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
     0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
     0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
     0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
     0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
     0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
     0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
     0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
     0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
     0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
     0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};

struct HuffmanCode {
  uint16_t code = 0;
  int length = 0;
};

// Code of every symbol, assigned canonically from the counts.
std::array<HuffmanCode, 256> BuildCodes(const HuffmanTableSource& table) {
  std::array<HuffmanCode, 256> codes{};
  uint16_t code = 0;
  std::size_t k = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int i = 0; i < table.counts[length - 1]; ++i) {
      codes[table.symbols[k++]] = {code, length};
      ++code;
    }
    code = static_cast<uint16_t>(code << 1);
  }
  return codes;
}

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Put(uint32_t bits, int length) {
    for (int i = length - 1; i >= 0; --i) {
      accumulator_ = (accumulator_ << 1) | ((bits >> i) & 1u);
      if (++filled_ == 8) {
        Emit();
      }
    }
  }
  void Flush() {
    while (filled_ != 0) {
      Put(1, 1);  // pad with one bits
    }
  }

 private:
  void Emit() {
    const char byte = static_cast<char>(accumulator_ & 0xFF);
    out_.push_back(byte);
    if (byte == '\xFF') {
      out_.push_back('\0');  // stuffed byte
    }
    accumulator_ = 0;
    filled_ = 0;
  }
  std::string& out_;
  uint32_t accumulator_ = 0;
  int filled_ = 0;
};

int BitLength(int value) {
  int magnitude = value < 0 ? -value : value;
  int length = 0;
  while (magnitude != 0) {
    ++length;
    magnitude >>= 1;
  }
  return length;
}

// The value's bits as the entropy coder writes them: negative values one less, in `length` bits.
uint32_t ValueBits(int value, int length) {
  return static_cast<uint32_t>(value < 0 ? value + (1 << length) - 1 : value);
}

std::array<int, 64> ScaledQuant(const std::array<int, 64>& table) {
  std::array<int, 64> scaled{};
  for (std::size_t i = 0; i < 64; ++i) {
    scaled[i] = std::clamp((table[i] + 1) / 2, 1, 255);  // about quality 75
  }
  return scaled;
}

struct Component {
  std::array<int, 64> quant;
  std::array<HuffmanCode, 256> dc;
  std::array<HuffmanCode, 256> ac;
  int previousDc = 0;
};

void EncodeBlock(const std::array<double, 64>& samples, Component& component, BitWriter& bits) {
  static const std::array<double, 64> cosines = [] {
    std::array<double, 64> table{};
    for (int x = 0; x < 8; ++x) {
      for (int u = 0; u < 8; ++u) {
        table[x * 8 + u] = std::cos((2 * x + 1) * u * std::numbers::pi / 16);
      }
    }
    return table;
  }();
  std::array<int, 64> quantized{};
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          sum += samples[y * 8 + x] * cosines[x * 8 + u] * cosines[y * 8 + v];
        }
      }
      const double cu = u == 0 ? std::numbers::sqrt2 / 2 : 1.0;
      const double cv = v == 0 ? std::numbers::sqrt2 / 2 : 1.0;
      const double coefficient = sum * cu * cv / 4;
      quantized[v * 8 + u] =
          static_cast<int>(std::lround(coefficient / component.quant[v * 8 + u]));
    }
  }

  const int dc = quantized[0];
  const int diff = dc - component.previousDc;
  component.previousDc = dc;
  const int dcLength = BitLength(diff);
  bits.Put(component.dc[dcLength].code, component.dc[dcLength].length);
  bits.Put(ValueBits(diff, dcLength), dcLength);

  int run = 0;
  for (int k = 1; k < 64; ++k) {
    const int value = quantized[kZigzag[k]];
    if (value == 0) {
      ++run;
      continue;
    }
    while (run > 15) {
      bits.Put(component.ac[0xF0].code, component.ac[0xF0].length);
      run -= 16;
    }
    const int length = BitLength(value);
    const int symbol = (run << 4) | length;
    bits.Put(component.ac[symbol].code, component.ac[symbol].length);
    bits.Put(ValueBits(value, length), length);
    run = 0;
  }
  if (run > 0) {
    bits.Put(component.ac[0x00].code, component.ac[0x00].length);
  }
}

void PutMarker(std::string& out, uint8_t marker) {
  out.push_back('\xFF');
  out.push_back(static_cast<char>(marker));
}

void PutBigU16(std::string& out, std::size_t value) {
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
  out.push_back(static_cast<char>(value & 0xFF));
}

void PutSegment(std::string& out, uint8_t marker, const std::string& body) {
  PutMarker(out, marker);
  PutBigU16(out, body.size() + 2);
  out += body;
}

std::string QuantTableBody(uint8_t id, const std::array<int, 64>& table) {
  std::string body(1, static_cast<char>(id));
  for (int k = 0; k < 64; ++k) {
    body.push_back(static_cast<char>(table[kZigzag[k]]));
  }
  return body;
}

std::string HuffmanTableBody(uint8_t classAndId, const HuffmanTableSource& table) {
  std::string body(1, static_cast<char>(classAndId));
  for (uint8_t count : table.counts) {
    body.push_back(static_cast<char>(count));
  }
  for (uint8_t symbol : table.symbols) {
    body.push_back(static_cast<char>(symbol));
  }
  return body;
}

// --- Pictures ---------------------------------------------------------------------------------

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

std::string ExifSegmentBody(const ExifDates& dates) {
  constexpr uint32_t kIfd0Offset = 8;
  std::vector<IfdField> exifFields;
  if (!dates.original.empty()) {
    exifFields.push_back(Ascii(0x9003, dates.original));
  }
  if (!dates.digitized.empty()) {
    exifFields.push_back(Ascii(0x9004, dates.digitized));
  }
  std::vector<IfdField> ifd0 = {Ascii(0x010F, "Tokivo"), Ascii(0x0110, "Demo Camera")};
  if (!dates.dateTime.empty()) {
    ifd0.push_back(Ascii(0x0132, dates.dateTime));
  }
  if (!exifFields.empty()) {
    ifd0.push_back(Long(0x8769, 0));  // pointer filled in below, once IFD0's size is known
  }
  std::string ifd0Bytes = BuildIfd(ifd0, kIfd0Offset);
  std::string exifBytes;
  if (!exifFields.empty()) {
    const uint32_t exifOffset = kIfd0Offset + static_cast<uint32_t>(ifd0Bytes.size());
    ifd0.back() = Long(0x8769, exifOffset);
    ifd0Bytes = BuildIfd(ifd0, kIfd0Offset);
    exifBytes = BuildIfd(exifFields, exifOffset);
  }
  std::string body("Exif\0\0II*\0", 10);
  PutU32(body, kIfd0Offset);
  return body + ifd0Bytes + exifBytes;
}

std::string EncodeJpeg(const RgbImage& image, const ExifDates& dates) {
  std::string out;
  PutMarker(out, 0xD8);
  PutSegment(out, 0xE1, ExifSegmentBody(dates));

  const std::array<int, 64> lumaQuant = ScaledQuant(kLumaQuant);
  const std::array<int, 64> chromaQuant = ScaledQuant(kChromaQuant);
  PutSegment(out, 0xDB, QuantTableBody(0, lumaQuant) + QuantTableBody(1, chromaQuant));

  std::string frame(1, 8);  // sample precision
  PutBigU16(frame, static_cast<std::size_t>(image.height));
  PutBigU16(frame, static_cast<std::size_t>(image.width));
  frame += std::string("\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 10);
  PutSegment(out, 0xC0, frame);

  PutSegment(out, 0xC4,
             HuffmanTableBody(0x00, kLumaDc) + HuffmanTableBody(0x10, kLumaAc) +
                 HuffmanTableBody(0x01, kChromaDc) + HuffmanTableBody(0x11, kChromaAc));
  PutSegment(out, 0xDA, std::string("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10));

  std::array<Component, 3> components = {
      Component{lumaQuant, BuildCodes(kLumaDc), BuildCodes(kLumaAc), 0},
      Component{chromaQuant, BuildCodes(kChromaDc), BuildCodes(kChromaAc), 0},
      Component{chromaQuant, BuildCodes(kChromaDc), BuildCodes(kChromaAc), 0},
  };
  BitWriter bits(out);
  for (int blockY = 0; blockY < image.height; blockY += 8) {
    for (int blockX = 0; blockX < image.width; blockX += 8) {
      std::array<std::array<double, 64>, 3> samples{};
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const std::size_t at =
              static_cast<std::size_t>(((blockY + y) * image.width + blockX + x) * 3);
          const double r = image.pixels[at];
          const double g = image.pixels[at + 1];
          const double b = image.pixels[at + 2];
          samples[0][y * 8 + x] = 0.299 * r + 0.587 * g + 0.114 * b - 128;
          samples[1][y * 8 + x] = -0.168736 * r - 0.331264 * g + 0.5 * b;
          samples[2][y * 8 + x] = 0.5 * r - 0.418688 * g - 0.081312 * b;
        }
      }
      for (std::size_t c = 0; c < 3; ++c) {
        EncodeBlock(samples[c], components[c], bits);
      }
    }
  }
  bits.Flush();
  PutMarker(out, 0xD9);
  return out;
}

std::vector<DemoPhoto> DemoPhotos() {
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
    photos.push_back({plan.name, plan.dates, EncodeJpeg(Draw(plan.scene), plan.dates)});
  }
  return photos;
}

}  // namespace tokivo
