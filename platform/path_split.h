// The path split: divides a path into drive, folder, base name and extension by the host's
// separators and its file-name code page, with the classic C runtime limits on every part.
#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/host.h"

namespace tokivo {

// Part limits in bytes, without terminator. A path whose part would be longer splits into four
// empty parts.
inline constexpr std::size_t kDriveLimit = 2;
// The classic folder limit is the classic path buffer; the program's own location keeps it, in
// the bytes of code page 932 on Windows. A photo's folder part may be as long as an entry's whole
// path: a Japanese character takes three bytes in UTF-8, and deep photo folders are common.
inline constexpr std::size_t kClassicFolderLimit = 255;
inline constexpr std::size_t kFolderLimit = kMaxPathBytes;
// A name part: 255 bytes of the host's names; on Windows 255 UTF-16 units, up to three bytes each
// in the program's UTF-8, so that every name the system can hold splits.
inline constexpr std::size_t kNamePartLimit = kHasDriveLetters ? 255 * 3 : 255;
inline constexpr std::size_t kBaseNameLimit = kNamePartLimit;
inline constexpr std::size_t kExtensionLimit = kNamePartLimit;

struct PathParts {
  std::string drive;      // first two bytes when the second is a colon (Windows hosts only)
  std::string folder;     // up to and including the last separator
  std::string baseName;   // between folder and extension
  std::string extension;  // from the last full stop after the folder, full stop included
};

// True for a cp932 lead byte (0x81-0x9F, 0xE0-0xFC).
bool IsCp932LeadByte(unsigned char byte);

// Splits by the host's separators and the given code page.
PathParts SplitPath(std::string_view path, CodePage codePage);

// Splits by the host's separators and code page.
PathParts SplitPath(std::string_view path);

// File name and extension of a path (base name + extension), as the rename listing and the rename
// log show them; empty when the split fails.
std::string FileNameOf(std::string_view path);
// The same, as a view into `path`.
std::string_view FileNameIn(std::string_view path);

// Whether the split of a name alone (what follows a path's last separator) gives the file name and
// extension that the split of the whole path gives: it does where the folder part before the name
// (up to and including that separator) is within the folder limit.
inline bool NameSplitsAlone(std::string_view folderPart) {
  return folderPart.size() <= kFolderLimit;
}

// The last component of a path: what follows its last separator (by the host's code page), with
// no limit on the parts.
std::string_view LastComponent(std::string_view path);

// True when the path's last character is a separator, by the host's code page (in cp932 the
// second byte 0x5C of a character is not one).
bool EndsWithSeparator(std::string_view path);

}  // namespace tokivo
