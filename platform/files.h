// File-system access: folder test, folder listing, reading a file's head, what stands at a name,
// appending a whole line, renaming without ever replacing, writing a whole small file, folder
// creation, resolving a path as the kernel does, and the executable's own path. One header; the
// host's seat (posix/ or win32/) implements it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tokivo {

// A file's identity as the file system keeps it: device and inode on POSIX, volume serial number
// and file index on Windows. Two names with one identity name the same file.
struct FileId {
  uint64_t volume = 0;
  uint64_t index = 0;
  // False on a file system whose index numbers may change while the file does not (FAT, exFAT,
  // FUSE and SMB mounts on POSIX): there size and modification time say more.
  bool indexLasts = true;
  uint64_t size = 0;
  int64_t modifiedNanoseconds = 0;  // since the epoch
  friend bool operator==(const FileId&, const FileId&) = default;
};

// True when the path is a folder, following symbolic links; a path whose attributes cannot be
// read counts as a folder too.
bool IsFolderOrUnreadable(const std::string& path);

// The identity of what the path names, links followed (device and inode, or volume and index,
// only); nothing when it cannot be read.
std::optional<FileId> IdentityOf(const std::string& path);

enum class FileKind { kMissing, kFile, kFolder, kLink, kOther, kUnreadable };

// What stands at the name itself, a symbolic link not followed.
struct FileStatus {
  FileKind kind = FileKind::kUnreadable;
  FileId identity;       // of the name itself (the link's own, for a link)
  uint64_t size = 0;     // in bytes
  int64_t modified = 0;  // last write, in the host's own units (nanoseconds, or 100 ns on Windows)
};
FileStatus StatusOfName(const std::string& path);

// Calls onEntry(name, isFolder) for every entry of the folder, "." and ".." included: on POSIX in
// byte order of the names (as a folder lists on Windows, where the system's own order is kept).
// A symbolic link counts as what it points to; one that points nowhere counts as a file. Returns
// false when the listing cannot start. An error in the middle ends the listing quietly.
bool ListFolder(const std::string& path,
                const std::function<void(std::string_view name, bool isFolder)>& onEntry);

// Says whether the first bytes of a file already decide what the reader wants of it.
using EnoughBytes = bool (*)(const char* bytes, std::size_t count);

// The first request of a read that `enough` may end early: a camera's dates stand in its first
// few hundred bytes.
inline constexpr std::size_t kFirstRequestBytes = 4096;

// Reads up to `size` bytes from the start of the file into `buffer` with one read request, or,
// with `enough` given, with two: the first kFirstRequestBytes, then the rest only when the file
// goes on and `enough` says the first bytes do not suffice. Returns the number of bytes read (a
// read error counts as the end of the file), or nothing when the file cannot be opened;
// `identity`, when given, gets the identity of the file that was read. Never blocks on a fifo or
// a device.
std::optional<std::size_t> ReadFileHead(const std::string& path, char* buffer, std::size_t size,
                                        FileId* identity = nullptr, EnoughBytes enough = nullptr);

enum class AppendResult { kWritten, kCannotOpen, kNotWritten };

// Appends one line to the file, creating it when missing (for its owner alone: a log lists private
// paths): whole or not at all. The append holds an
// advisory lock on the file, so that two programs appending at once never mix their lines, and a
// short or failed write is undone back to the line's own start.
AppendResult AppendLine(const std::string& path, std::string_view line);

// The whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Drops the first bytes of a file, as many as `bytesToDrop` says once it has seen the whole text,
// under the lock AppendLine takes: the rest moves to the start and the file is cut after it.
// False when the file cannot be opened, read or rewritten.
bool DropFileStart(const std::string& path,
                   const std::function<std::size_t(std::string_view text)>& bytesToDrop);

enum class RenameResult {
  kRenamed,
  kNameTaken,      // a file of the new name exists; nothing changed
  kSourceGone,     // nothing stands at the old name
  kNameLeftTwice,  // renamed, but a second name could not be removed: `keptAs` tells it
  kChanged,        // another file stood at the old name when it was moved: put back, not renamed
  kKeptAside,      // not renamed, and could not be put back: the file is at `keptAs`
  kFailed,         // not renamed, for another reason
};

// Renames `from` to `to` unless a file of the name `to` exists: an existing file is never
// replaced, and no step ever removes a name it did not create. Where the file system rejects the
// no-replace flag, the file first moves to a private name of its own beside it (so that no step
// after that touches the old name, which may by then be another's file), is checked to be the
// file that stood at the old name, and is then linked to the new name and its private name
// removed; where it has no hard links either, an empty reservation made with an exclusive create
// is renamed over (see the comment in the seat for the one race that remains there). A file that
// cannot be put back or whose private name cannot go is named in `keptAs`.
RenameResult RenameNoReplace(const std::string& from, const std::string& to,
                             std::string* keptAs = nullptr);

// Writes the file anew with exactly these bytes (created, or truncated and rewritten). False when
// it cannot be opened for writing or the bytes could not all be written.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

enum class CreateFolderResult { kCreated, kAlreadyExists, kFailed };

// Creates a folder; reports an existing name (whatever it names) apart from other failures. An
// owner-only folder is created for its owner alone (POSIX mode 0700).
CreateFolderResult CreateFolder(const std::string& path, bool ownerOnly = false);

// A path as the file system resolves it: absolute, every folder on the way resolved as the kernel
// does (".." after a link goes to the link target's parent), the last name kept as it is unless it
// is "." or ".." or followed by a separator (then it must be a folder). The path must exist.
enum class ResolveError { kNone, kNotFound, kNotAFolder, kOther };
struct ResolvedPath {
  std::string path;  // empty on failure
  ResolveError error = ResolveError::kNone;
  std::string systemText;  // the system's own words for kOther
};
ResolvedPath ResolvePath(const std::string& path);

// Full path of the running executable, or nothing when it cannot be had.
std::optional<std::string> ExecutablePath();

}  // namespace tokivo
