// The file-system vocabulary that the platform's calls and the rename engine share: what a file is
// known by, what stands at a name, and what became of an append or a rename. Plain data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tokivo {

// A file's identity: device and inode, or volume serial number and file index. Two names with
// one identity name the same file. Where the file system's index numbers do not last (FAT, exFAT,
// FUSE and SMB mounts: a number may change while the file does not), the file is known instead by
// its size, its modification time and the bytes the scan read of it.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool indexLasts = true;
  uint64_t size = 0;
  int64_t modifiedNanoseconds = 0;  // since the epoch
  uint64_t contentHash = 0;         // of the bytes the scan read, where index numbers do not last
  std::size_t contentBytes = 0;     // how many bytes the scan read and the hash covers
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
  int64_t modified = 0;   // last write, in the host's own units (nanoseconds, or 100 ns on Windows)
};

// A part of a file as it was read, and the file's whole size then.
struct FilePart {
  std::string bytes;
  uint64_t fileSize = 0;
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

}  // namespace tokivo
