// The outside world as the rename engine reaches it: the file system and the clock, through one
// small interface. The host's implementation is made at start-up over platform/; the tests wrap it
// to make a chosen call fail or to pin the time.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tokivo {

// The local time as the rename log writes it.
struct LocalTime {
  int year = 0;    // full year, e.g. 2009
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 60
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when the path is a folder, following symbolic links; a path whose attributes cannot be
  // read counts as a folder too.
  virtual bool IsFolderOrUnreadable(const std::string& path) = 0;

  // Calls onEntry(name, isFolder) for every entry of the folder, "." and ".." included, in the
  // host's order. A symbolic link counts as what it points to; one that points nowhere counts as
  // a file. False when the listing cannot start; an error in the middle ends it quietly.
  virtual bool ListFolder(
      const std::string& path,
      const std::function<void(std::string_view name, bool isFolder)>& onEntry) = 0;

  // Reads up to `size` bytes from the start of the file with one read request: the number read
  // (a read error counts as the end of the file), or nothing when it cannot be opened. May be
  // called from several threads at once.
  virtual std::optional<std::size_t> ReadFileHead(const std::string& path, char* buffer,
                                                  std::size_t size) = 0;

  // Appends `text` to the file, creating it when missing. False when it cannot be opened.
  virtual bool AppendToFile(const std::string& path, std::string_view text) = 0;

  // Renames without ever replacing an existing file; false when the file was not renamed.
  virtual bool RenameNoReplace(const std::string& from, const std::string& to) = 0;

  // The local time now.
  virtual LocalTime Now() = 0;
};

}  // namespace tokivo
