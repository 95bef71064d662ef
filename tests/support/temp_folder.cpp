// Test fixtures shared by both hosts: the temp folder's paths and the JPEG-like file bodies.
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace tokivo::test_support
