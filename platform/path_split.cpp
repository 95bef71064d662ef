// The path split, by the classic C runtime rules: drive, folder up to the last separator,
// extension from the last full stop after the folder, base name between.
#include "platform/path_split.h"

#include "platform/host.h"

namespace tokivo {

namespace {

bool IsSeparator(unsigned char byte) { return byte == kPathSeparator || byte == kOtherSeparator; }

// A byte that can end a cp932 double-byte character (0x40-0x7E, 0x80-0xFC). Neither the slash
// nor the full stop is one.
bool IsCp932TrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

}  // namespace

bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

namespace {

// Where the parts of a path lie: drive [0, rest), folder [rest, folderEnd), base name
// [folderEnd, extensionStart), extension [extensionStart, end of text).
struct PartBounds {
  std::string_view text;  // the path up to its first NUL
  std::size_t rest = 0;
  std::size_t folderEnd = 0;
  std::size_t extensionStart = 0;
  bool fits = false;  // every part within its limit
};

PartBounds FindPartBounds(std::string_view path, CodePage codePage) {
  // A NUL ends the text, as it would for a C string.
  if (const auto nul = path.find('\0'); nul != std::string_view::npos) path = path.substr(0, nul);

  PartBounds bounds;
  bounds.text = path;
  std::size_t rest = 0;
  if (kHasDriveLetters && path.size() >= 2 && path[1] == ':') rest = 2;

  std::size_t folderEnd = rest;                   // one past the last separator
  std::size_t lastStop = std::string_view::npos;  // position of the last full stop
  if (codePage == CodePage::kCp932) {
    // One pass over the rest, character by character: a lead byte takes the next byte along
    // when that byte is a trail byte. A name that is not cp932 can end in a lone lead byte
    // (UTF-8 "あ" is E3 81 82, and 0x82 is a lead byte); the separator after it must stay a
    // separator, or the planned name of a file inside that folder would lie in another folder.
    for (std::size_t i = rest; i < path.size(); ++i) {
      const auto byte = static_cast<unsigned char>(path[i]);
      if (IsCp932LeadByte(byte) && i + 1 < path.size() &&
          IsCp932TrailByte(static_cast<unsigned char>(path[i + 1]))) {
        ++i;
        continue;
      }
      if (IsSeparator(byte)) {
        folderEnd = i + 1;
        lastStop = std::string_view::npos;
      } else if (byte == '.') {
        lastStop = i;
      }
    }
  } else {
    // No byte takes another along, so the last separator and the last full stop after it are
    // found from the end, over the file name only.
    std::size_t i = path.size();
    while (i > rest && !IsSeparator(static_cast<unsigned char>(path[i - 1]))) {
      --i;
      if (path[i] == '.' && lastStop == std::string_view::npos) lastStop = i;
    }
    folderEnd = i;
  }
  const std::size_t extensionStart = lastStop == std::string_view::npos ? path.size() : lastStop;

  bounds.rest = rest;
  bounds.folderEnd = folderEnd;
  bounds.extensionStart = extensionStart;
  bounds.fits = rest <= kDriveLimit && folderEnd - rest <= kFolderLimit &&
                extensionStart - folderEnd <= kBaseNameLimit &&
                path.size() - extensionStart <= kExtensionLimit;
  return bounds;
}

}  // namespace

PathParts SplitPath(std::string_view path, CodePage codePage) {
  const PartBounds bounds = FindPartBounds(path, codePage);
  PathParts parts;
  if (!bounds.fits) return parts;
  const std::string_view text = bounds.text;
  parts.drive = text.substr(0, bounds.rest);
  parts.folder = text.substr(bounds.rest, bounds.folderEnd - bounds.rest);
  parts.baseName = text.substr(bounds.folderEnd, bounds.extensionStart - bounds.folderEnd);
  parts.extension = text.substr(bounds.extensionStart);
  return parts;
}

PathParts SplitPath(std::string_view path) { return SplitPath(path, HostCodePage()); }

std::string FileNameOf(std::string_view path) { return std::string(FileNameIn(path)); }

std::string_view FileNameIn(std::string_view path) {
  // Base name and extension lie side by side at the end of the text.
  const PartBounds bounds = FindPartBounds(path, HostCodePage());
  return bounds.fits ? bounds.text.substr(bounds.folderEnd) : std::string_view();
}

std::string_view LastComponent(std::string_view path) {
  const PartBounds bounds = FindPartBounds(path, HostCodePage());
  return bounds.text.substr(bounds.folderEnd);
}

bool EndsWithSeparator(std::string_view path) {
  const PartBounds bounds = FindPartBounds(path, HostCodePage());
  return bounds.folderEnd > bounds.rest && bounds.folderEnd == bounds.text.size() &&
         bounds.text.size() == path.size();
}

}  // namespace tokivo
