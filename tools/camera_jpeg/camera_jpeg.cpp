// JPEG files as a camera writes them: libjpeg-turbo's picture and our own Exif block.
#include "tools/camera_jpeg/camera_jpeg.h"

#include <turbojpeg.h>

#include <memory>

namespace tokivo::tools {

namespace {

// Builds a little-endian TIFF block of camera names and date texts and puts it into a JPEG as an
// APP1 segment; a separate function compresses raw pixels into a JPEG. ExifSegmentBody lays out
// IFD0 and then the Exif IFD through BuildIfd, and WithExifBlock adds marker and length. Offsets
// count from the TIFF header, not from the file's start, so an IFD is built for the exact place it
// will take.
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

// The count includes the closing NUL: a 19-character date text counts 20.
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
  // Three fields at offset 8 take 2 + 36 + 4 bytes, so their longer values start at 50.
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
      // Keeps the next value on an even offset. The pad is not in the field's count: "Tokivo"
      // counts 7 but takes 8 bytes.
      if (data.size() % 2 != 0) {
        data.push_back('\0');
      }
    }
  }
  PutU32(ifd, 0);  // no next IFD
  return ifd + data;
}

struct CompressorDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
struct BufferDeleter {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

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
    // Must stay the last field: back() replaces it below, and its tag is the highest, as TIFF
    // wants entries in ascending order.
    ifd0.push_back(Long(0x8769, 0));  // pointer filled in below, once IFD0's size is known
  }
  std::string ifd0Bytes = BuildIfd(ifd0, kIfd0Offset);
  std::string exifBytes;
  if (!exifFields.empty()) {
    const uint32_t exifOffset = kIfd0Offset + static_cast<uint32_t>(ifd0Bytes.size());
    ifd0.back() = Long(0x8769, exifOffset);
    // The second build is as long as the first, since the pointer fits in its entry either way, so
    // exifOffset still holds.
    ifd0Bytes = BuildIfd(ifd0, kIfd0Offset);
    exifBytes = BuildIfd(exifFields, exifOffset);
  }
  // The explicit length keeps the embedded NULs. Offsets start at "II", after the six Exif bytes.
  std::string body("Exif\0\0II*\0", 10);
  PutU32(body, kIfd0Offset);
  return body + ifd0Bytes + exifBytes;
}

std::string EncodePicture(const RgbImage& image, int quality, std::string* error) {
  const std::size_t expected =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
    *error = "the picture's size does not match its pixels";
    return "";
  }
  const std::unique_ptr<void, CompressorDeleter> compressor(tjInitCompress());
  if (compressor == nullptr) {
    *error = tjGetErrorStr2(nullptr);
    return "";
  }
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Pitch 0 means rows without padding; the null buffer makes the library allocate one.
  const int status = tjCompress2(compressor.get(), image.pixels.data(), image.width, 0,
                                 image.height, TJPF_RGB, &buffer, &size, TJSAMP_422, quality, 0);
  // Takes ownership before the status check, so a failed call frees its buffer too.
  const std::unique_ptr<unsigned char, BufferDeleter> owned(buffer);
  if (status != 0) {
    *error = tjGetErrorStr2(compressor.get());
    return "";
  }
  return std::string(reinterpret_cast<const char*>(buffer), size);
}

std::string WithExifBlock(const std::string& jpeg, const ExifDates& dates) {
  if (jpeg.compare(0, 2, "\xFF\xD8") != 0) {
    return "";
  }
  const std::string body = ExifSegmentBody(dates);
  const std::size_t length = body.size() + 2;  // the length counts itself
  std::string file = "\xFF\xD8\xFF\xE1";
  // JPEG lengths are big-endian, unlike the TIFF fields inside the body.
  file.push_back(static_cast<char>((length >> 8) & 0xFF));
  file.push_back(static_cast<char>(length & 0xFF));
  file += body;
  // Skips the source's SOI, already written above.
  file.append(jpeg, 2);
  return file;
}

}  // namespace tokivo::tools
