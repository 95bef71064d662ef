// File-system access: folder test, folder listing, reading a file's head, what stands at a name,
// appending a whole line, renaming without ever replacing, writing a whole small file, folder
// creation, resolving a path as the kernel does, and the executable's own path. One header; the
// host's seat (posix/ or win32/) implements it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_types.h"

namespace tokivo {

// True when the path is a folder, following symbolic links; a path whose attributes cannot be
// read counts as a folder too.
bool IsFolderOrUnreadable(const std::string& path);

// The identity of what the path names, links followed (device and inode, or volume and index,
// only); nothing when it cannot be read.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// What stands at the name itself, a symbolic link not followed.
NameStatus StatusOfName(const std::string& path);

// Calls onEntry(name, isFolder) for every entry of the folder, "." and ".." included: on POSIX in
// byte order of the names (as a folder lists on Windows, where the system's own order is kept).
// A symbolic link counts as what it points to; one that points nowhere counts as a file. Returns
// false when the listing cannot start. An error in the middle ends the listing quietly.
bool ListFolder(const std::string& path,
                const std::function<void(std::string_view name, bool isFolder)>& onEntry);

// Folders held open for head readers that go through the same folders at once: each folder is
// opened once for all of them, and closed when the last of them has moved on.
class OpenFolders;
std::shared_ptr<OpenFolders> NewOpenFolders();

// Reads the first bytes of files, one file after another, for one thread. It keeps the folder of
// the last file open (shared with the other readers of `folders`, when given), so that the next
// file of that folder opens by its name alone (not walking the whole path again). Whether index
// numbers last on a file system is asked once per device for all readers and for StatusOfName.
class FileHeadReader {
 public:
  explicit FileHeadReader(std::shared_ptr<OpenFolders> folders = nullptr);
  ~FileHeadReader();
  FileHeadReader(const FileHeadReader&) = delete;
  FileHeadReader& operator=(const FileHeadReader&) = delete;

  // Opens the file to read from its start, closing the one open before: its identity, or nothing
  // when it cannot be opened. Never blocks on a fifo or a device.
  std::optional<FileIdentity> Open(const std::string& path);
  // Opens the file for its bytes alone, as Open does but without asking for its identity, kind or
  // size: where nothing will be renamed (a listing), none of them is needed. False when it cannot
  // be opened. The read then goes on until the file says it has ended.
  bool OpenForBytes(const std::string& path);
  // Reads on from the bytes already in `buffer` until `end` bytes are in, the file ends or a read
  // fails (which counts as the end); returns how many bytes are in the buffer. Short reads are
  // continued; a file that has given all the bytes its size promised is not asked again.
  std::size_t ReadUpTo(char* buffer, std::size_t end);

 private:
  // Opens the file, closing the one open before; nothing about it is known yet.
  bool OpenFile(const std::string& path);

  struct State;
  std::unique_ptr<State> state_;
};

// Reads the heads of many files for one thread, handing the kernel the requests of many files in
// one call (io_uring on Linux) where the host has a way to: opens, reads and closes go a batch at a
// time, not a call each. It asks the page cache first, as FileHeadReader does: a head the cache
// cannot give at once is left for a FileHeadReader to read, and after claims that missed the cache
// the heads are read as from the device, regular files only, advised to be read at random, many
// at once. A head that cannot be opened, or is not a regular file's where its kind is asked, is
// left too.
class HeadBatchReader {
 public:
  // Nothing where the host has no such way, it cannot be had now, or the process may hold too few
  // files open for readers that each hold a claim's files open at once.
  static std::unique_ptr<HeadBatchReader> Make(std::shared_ptr<OpenFolders> folders);
  virtual ~HeadBatchReader() = default;

  struct Head {
    const std::string* path = nullptr;
    char* buffer = nullptr;
    // What came of it: read here (its bytes in the buffer, and with the identity asked for, its
    // identity), or left for a FileHeadReader (nothing known of it).
    bool read = false;
    std::size_t bytes = 0;
    FileIdentity identity;
  };
  // The end of the next request of a head, given the bytes in its buffer and the end of the last
  // request (0 before the first); 0 once the head is read.
  using NextRequest =
      std::function<std::size_t(const char* buffer, std::size_t have, std::size_t asked)>;
  // Opens and reads each head as FileHeadReader would, the requests those `next` gives; with
  // `withIdentity`, as FileHeadReader::Open opens, else as OpenForBytes does.
  virtual void Read(std::span<Head> heads, bool withIdentity, const NextRequest& next) = 0;
};

// Reads up to `size` bytes from the start of the file into `buffer`; the number read, or nothing
// when the file cannot be opened.
inline std::optional<std::size_t> ReadFileHead(const std::string& path, char* buffer,
                                               std::size_t size) {
  FileHeadReader reader;
  if (!reader.Open(path)) return std::nullopt;
  return reader.ReadUpTo(buffer, size);
}

// Appends one line to the file, creating it when missing (for its owner alone: a log lists private
// paths): whole or not at all. The append holds an
// advisory lock on the file, so that two programs appending at once never mix their lines, and a
// short or failed write is undone back to the line's own start.
AppendOutcome AppendLine(const std::string& path, std::string_view line);

// A file kept for appending lines one after another, each appended as AppendLine appends it (under
// the same lock, whole or not at all, written before Append returns), where the host allows
// without opening the file for every line. Where it does, the lock is held over a run of lines
// that come quickly one after another, and let go once it has been held for kLockHeldAtMost, so
// that another writer waits no longer than that; the lines just after are then appended under a
// lock of their own, so that the writer who waited gets its turn. A file that is deleted meanwhile
// is made anew at the start of the next run, as AppendLine would.
class LineAppender {
 public:
  static constexpr std::chrono::milliseconds kLockHeldAtMost{50};

  explicit LineAppender(std::string path);
  ~LineAppender();
  LineAppender(const LineAppender&) = delete;
  LineAppender& operator=(const LineAppender&) = delete;
  AppendOutcome Append(std::string_view line);

 private:
  std::string path_;
  struct State;  // what the host keeps: the open file and the lock's run
  std::unique_ptr<State> state_;
};

// The whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Up to `count` bytes of the file from `offset` on (fewer where it ends first), and its size;
// nothing when it cannot be opened or read.
std::optional<FilePart> ReadFilePart(const std::string& path, uint64_t offset, std::size_t count);

// Drops the first bytes of a file, as many as `bytesToDrop` says once it has seen the whole text,
// under the lock AppendLine takes: the rest moves to the start and the file is cut after it.
// False when the file cannot be opened, read or rewritten.
bool DropFileStart(const std::string& path,
                   const std::function<std::size_t(std::string_view text)>& bytesToDrop);

// Renames `from` to `to` unless a file of the name `to` exists: an existing file is never
// replaced, and no step ever removes a name it did not create. Where the file system rejects the
// no-replace flag, the file first moves to a private name of its own beside it (so that no step
// after that touches the old name, which may by then be another's file), is checked to be the
// file that stood at the old name, and is then linked to the new name and its private name
// removed; where it has no hard links either, an empty reservation made with an exclusive create
// is renamed over (see the comment in the seat for the one race that remains there). A file that
// cannot be put back or whose private name cannot go is named in `keptAs`.
RenameOutcome RenameNoReplace(const std::string& from, const std::string& to,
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
