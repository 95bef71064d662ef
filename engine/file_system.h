// The outside world as the rename engine reaches it: the file system and the clock, through one
// small interface. The host's implementation is made at start-up over platform/; the tests wrap it
// to make a chosen call fail or to pin the time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tokivo {

// Says whether the first bytes of a file already decide what the reader wants of it.
using EnoughBytes = bool (*)(const char* bytes, std::size_t count);

// The local time as the rename log writes it.
struct LocalTime {
  int year = 0;    // full year, e.g. 2009
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 60
};

// A file's identity: device and inode, or volume serial number and file index. Two names with
// one identity name the same file. Where the file system's index numbers do not last (FAT, exFAT,
// FUSE mounts: a number may change while the file does not), the file is known instead by its
// size, its modification time and the bytes the scan read of it.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool indexLasts = true;
  uint64_t size = 0;
  int64_t modifiedNanoseconds = 0;
  uint64_t contentHash = 0;      // of the bytes the scan read, where index numbers do not last
  std::size_t contentBytes = 0;  // how many bytes the scan read and the hash covers
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Whether what stands at a name now is the file that stood there before, by what the file system
// can vouch for: the volume and index where index numbers last, else the volume, size and
// modification time.
inline bool SameFileAsBefore(const FileIdentity& before, const FileIdentity& now) {
  if (before.indexLasts && now.indexLasts) {
    return now.volume == before.volume && now.index == before.index;
  }
  return now.volume == before.volume && now.size == before.size &&
         now.modifiedNanoseconds == before.modifiedNanoseconds;
}

// The hash of a file's head that stands for its bytes (64-bit FNV-1a).
inline uint64_t ContentHash(const char* bytes, std::size_t count) {
  uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < count; ++i) {
    hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  }
  return hash;
}

// What stands at a name, a symbolic link not followed.
enum class NameKind { kMissing, kFile, kFolder, kLink, kOther, kUnreadable };
struct NameStatus {
  NameKind kind = NameKind::kUnreadable;
  FileIdentity identity;  // of the name itself (a link's own)
  uint64_t size = 0;      // in bytes
  int64_t modified = 0;   // last write, in the host's own units
};

// A file's head as the scan reads it.
struct FileHead {
  std::size_t bytes = 0;  // read into the caller's buffer
  FileIdentity identity;  // of the file that was read
};

enum class AppendOutcome { kWritten, kCannotOpen, kNotWritten };

enum class RenameOutcome {
  kRenamed,
  kNameTaken,      // a file of the new name exists; nothing changed
  kSourceGone,     // nothing stands at the old name
  kNameLeftTwice,  // renamed, but the file also stands whole under a second name (`keptAs`)
  kChanged,        // another file stood at the old name: nothing changed
  kKeptAside,      // not renamed, and not put back: the file stands at `keptAs`
  kFailed,         // not renamed, for another reason
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when the path is a folder, following symbolic links; a path whose attributes cannot be
  // read counts as a folder too.
  virtual bool IsFolderOrUnreadable(const std::string& path) = 0;

  // The identity of what the path names, links followed; nothing when it cannot be read.
  virtual std::optional<FileIdentity> IdentityOf(const std::string& path) = 0;

  // What stands at the name itself, a link not followed.
  virtual NameStatus StatusOfName(const std::string& path) = 0;

  // Calls onEntry(name, isFolder) for every entry of the folder, "." and ".." included, in the
  // host's order. A symbolic link counts as what it points to; one that points nowhere counts as
  // a file. False when the listing cannot start; an error in the middle ends it quietly.
  virtual bool ListFolder(
      const std::string& path,
      const std::function<void(std::string_view name, bool isFolder)>& onEntry) = 0;

  // Reads up to `size` bytes from the start of the file with one read request (a read error counts
  // as the end of the file); nothing when it cannot be opened. With `enough` given, the first few
  // thousand bytes are read first, and the rest only when the file goes on and `enough` says they
  // do not suffice. May be called from several threads at once.
  virtual std::optional<FileHead> ReadFileHead(const std::string& path, char* buffer,
                                               std::size_t size, EnoughBytes enough) = 0;

  // Appends one line, whole or not at all, creating the file when missing.
  virtual AppendOutcome AppendLine(const std::string& path, std::string_view line) = 0;

  // The whole file; nothing when it cannot be opened or read.
  virtual std::optional<std::string> ReadWholeFile(const std::string& path) = 0;

  // Drops the first bytes of a file, as many as `bytesToDrop` says of its whole text, under the
  // lock AppendLine takes, so that no line is lost or cut meanwhile. False when it could not.
  virtual bool DropFileStart(
      const std::string& path,
      const std::function<std::size_t(std::string_view text)>& bytesToDrop) = 0;

  // Renames without ever replacing an existing file, and without ever removing a name it did not
  // create. Where the file had to be left under a name of the rename's own, `keptAs` names it.
  virtual RenameOutcome RenameNoReplace(const std::string& from, const std::string& to,
                                        std::string& keptAs) = 0;
  RenameOutcome RenameNoReplace(const std::string& from, const std::string& to) {
    std::string keptAs;
    return RenameNoReplace(from, to, keptAs);
  }

  // The local time now.
  virtual LocalTime Now() = 0;
};

}  // namespace tokivo
