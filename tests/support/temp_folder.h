// Test fixtures on real files: a fresh temp folder removed at the end, and small files written
// with exactly the bytes a case needs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tokivo::test_support {

// A fresh folder under the system's temp folder, removed with everything in it on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // path(), a separator and `relative`, whose slashes become the host's separator
  std::string Join(std::string_view relative) const;

 private:
  std::string path_;
};

// Writes a file with these bytes (creating missing parent folders).
void WriteFile(const std::string& path, std::string_view bytes);
// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Names in a folder, sorted, "." and ".." left out.
std::vector<std::string> ListNames(const std::string& folder);
void MakeFolders(const std::string& path);
// Makes a folder below `temp` whose path is exactly `length` bytes long (folders of 200 bytes and
// one of the rest), and returns its path.
std::string FolderOfLength(const TempFolder& temp, std::size_t length);

// A small JPEG-like file body: SOI, an APP1 "Exif" segment holding the given date texts (each
// 19 bytes, NUL-terminated as a camera writes them), padding to `size` bytes, EOI.
std::string JpegWithDates(const std::vector<std::string>& dateTexts, std::size_t size = 2048);

}  // namespace tokivo::test_support
