// Test fixtures shared by both hosts: the temp folder's paths and the JPEG-like file bodies.
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/host.h"

namespace tokivo::test_support {

std::string TempFolder::Join(std::string_view relative) const {
  // With the host's separator, so that a joined path reads as the paths the program composes.
  return path_ + kPathSeparator + HostPath(relative);
}

std::string HostPath(std::string_view slashed) {
  std::string path(slashed);
  std::replace(path.begin(), path.end(), '/', kPathSeparator);
  return path;
}

std::string HostLines(std::string_view text) {
  std::string lines;
  for (const char byte : text) {
    if (byte == '\n') {
      lines += kLineEnd;
    } else {
      lines += byte;
    }
  }
  return lines;
}

std::string FolderOfLength(const TempFolder& temp, std::size_t length) {
  std::string path = temp.path();
  while (path.size() + 1 + 200 < length) {
    path += kPathSeparator + std::string(200, 'd');
  }
  path += kPathSeparator + std::string(length - path.size() - 1, 'e');
  MakeFolders(path);
  return path;
}

std::string JpegWithDates(const std::vector<std::string>& dateTexts, std::size_t size) {
  std::string body = "\xFF\xD8\xFF\xE1";
  std::string exif = std::string("Exif\0\0", 6) + "II*\0" + std::string(8, '\0');
  for (const auto& text : dateTexts) {
    exif += text;
    exif.push_back('\0');
  }
  const std::size_t segmentLength = exif.size() + 2;
  body.push_back(static_cast<char>((segmentLength >> 8) & 0xFF));
  body.push_back(static_cast<char>(segmentLength & 0xFF));
  body += exif;
  if (body.size() + 2 < size) {
    body.append(size - body.size() - 2, '\x55');
  }
  body += "\xFF\xD9";
  return body;
}

std::string JpegWithDateTaken(const std::string& original, bool bigEndian,
                              const std::vector<std::string>& otherTexts) {
  const auto put16 = [bigEndian](std::string& out, uint32_t value) {
    const char high = static_cast<char>(value >> 8 & 0xFF), low = static_cast<char>(value & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  };
  const auto put32 = [bigEndian, &put16](std::string& out, uint32_t value) {
    put16(out, bigEndian ? value >> 16 : value & 0xFFFF);
    put16(out, bigEndian ? value & 0xFFFF : value >> 16);
  };
  std::string tiff = bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
  put32(tiff, 8);
  put16(tiff, 1);  // IFD0: the Exif IFD pointer
  put16(tiff, 0x8769);
  put16(tiff, 4);
  put32(tiff, 1);
  put32(tiff, 26);
  put32(tiff, 0);
  put16(tiff, 1);  // the Exif IFD: DateTimeOriginal
  put16(tiff, 0x9003);
  put16(tiff, 2);
  put32(tiff, 20);
  put32(tiff, 44);
  put32(tiff, 0);
  tiff += original;
  tiff.resize(44 + 20, '\0');
  for (const std::string& text : otherTexts) {
    tiff += text;
    tiff.push_back('\0');
  }
  std::string file = "\xFF\xD8\xFF\xE1";
  const std::size_t segmentLength = 2 + 6 + tiff.size();
  file.push_back(static_cast<char>(segmentLength >> 8 & 0xFF));
  file.push_back(static_cast<char>(segmentLength & 0xFF));
  file += std::string("Exif\0\0", 6);
  file += tiff;
  file += "\xFF\xDB";
  file.append(600, '\x55');
  file += "\xFF\xD9";
  return file;
}

}  // namespace tokivo::test_support
