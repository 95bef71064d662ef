// Fuzz target: the path split in both code pages on arbitrary bytes. The parts either join back
// to the input (up to a first NUL, which ends the text) or are all empty; every part keeps its
// limit; and the parts are those of a plain reading: the text cut into characters first (in cp932
// a lead byte takes the next byte along when it is a trail byte), then the folder up to the last
// separator character and the extension from the last full stop character after it. Neither the
// slash nor the full stop is a cp932 trail byte, so on POSIX the folder always ends at the last
// slash byte, whatever the code page: a file's folder is never misread.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_split.h"

namespace {

using tokivo::CodePage;
using tokivo::PathParts;

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

bool IsCp932TrailByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

PathParts ReferenceSplit(std::string_view text, CodePage codePage) {
  std::size_t rest = 0;
#ifdef _WIN32
  if (text.size() >= 2 && text[1] == ':') rest = 2;
#endif
  // Start offsets of the single-byte characters only: no other byte can be a separator or a stop.
  std::vector<std::size_t> singles;
  for (std::size_t i = rest; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool pair = codePage == CodePage::kCp932 && tokivo::IsCp932LeadByte(byte) &&
                      i + 1 < text.size() && IsCp932TrailByte(text[i + 1]);
    if (!pair) singles.push_back(i);
    i += pair ? 2 : 1;
  }
  std::size_t folderEnd = rest;
  for (std::size_t at : singles) {
    if (IsSeparator(text[at])) folderEnd = at + 1;
  }
  std::size_t extensionStart = text.size();
  for (std::size_t at : singles) {
    if (at >= folderEnd && text[at] == '.') extensionStart = at;
  }
  PathParts parts;
  if (rest > tokivo::kDriveLimit || folderEnd - rest > tokivo::kFolderLimit ||
      extensionStart - folderEnd > tokivo::kBaseNameLimit ||
      text.size() - extensionStart > tokivo::kExtensionLimit) {
    return parts;
  }
  parts.drive = text.substr(0, rest);
  parts.folder = text.substr(rest, folderEnd - rest);
  parts.baseName = text.substr(folderEnd, extensionStart - folderEnd);
  parts.extension = text.substr(extensionStart);
  return parts;
}

void Check(std::string_view path, CodePage codePage) {
  const PathParts parts = tokivo::SplitPath(path, codePage);
  std::string_view text = path.substr(0, path.find('\0'));

  if (parts.drive.size() > tokivo::kDriveLimit || parts.folder.size() > tokivo::kFolderLimit ||
      parts.baseName.size() > tokivo::kBaseNameLimit ||
      parts.extension.size() > tokivo::kExtensionLimit) {
    std::abort();
  }
  const std::string joined = parts.drive + parts.folder + parts.baseName + parts.extension;
  if (!joined.empty() && joined != text) std::abort();
  if (!parts.folder.empty() && !IsSeparator(parts.folder.back())) std::abort();
  if (!parts.extension.empty() && parts.extension.front() != '.') std::abort();

#ifndef _WIN32
  if (!joined.empty()) {
    const std::size_t lastSlash = text.rfind('/');
    const std::size_t folderEnd = lastSlash == std::string_view::npos ? 0 : lastSlash + 1;
    if (parts.folder != text.substr(0, folderEnd)) std::abort();
  }
#endif

  const PathParts expected = ReferenceSplit(text, codePage);
  if (parts.drive != expected.drive || parts.folder != expected.folder ||
      parts.baseName != expected.baseName || parts.extension != expected.extension) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  Check(path, CodePage::kUtf8);
  Check(path, CodePage::kCp932);
  return 0;
}
