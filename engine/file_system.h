// The outside world as the rename engine reaches it: the file system and the clock, through one
// small interface. The host's implementation is made at start-up over platform/; the tests wrap it
// to make a chosen call fail or to pin the time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_types.h"

namespace tokivo {

// Says whether the first bytes of a file already decide what the reader wants of it.
using EnoughBytes = bool (*)(const char* bytes, std::size_t count);

// The first request of a read that `EnoughBytes` may end early: a camera's dates stand in its
// first few hundred bytes.
inline constexpr std::size_t kFirstRequestBytes = 4096;

// The local time as the rename log writes it.
struct LocalTime {
  int year = 0;    // full year, e.g. 2009
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 60
};

// A file's head as the scan reads it.
struct FileHead {
  std::size_t bytes = 0;  // read into the caller's buffer
  FileIdentity identity;  // of the file that was read
};

// One file's head as a reader of many heads gives it back: the head (nothing: the file could not
// be opened), or what its read threw.
struct HeadRead {
  std::optional<FileHead> head;
  std::exception_ptr error;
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

  // Reads the first bytes of files, one file after another, for one thread at a time. It may keep
  // the folder of the last file open, so that the next file of that folder opens by its name.
  class HeadReader {
   public:
    virtual ~HeadReader() = default;
    // Opens the file to read from its start (the one open before is closed): its identity, or
    // nothing when it cannot be opened. Never blocks on a fifo or a device.
    virtual std::optional<FileIdentity> Open(const std::string& path) = 0;
    // Opens the file for its bytes alone, as Open does, without asking for its identity (where
    // nothing will be renamed, a listing, it is never checked); false when it cannot be opened.
    virtual bool OpenForBytes(const std::string& path) { return Open(path).has_value(); }
    // Reads on from the bytes already in `buffer` until `end` bytes are in, the file ends or a
    // read fails (which counts as the end); returns how many bytes are in the buffer.
    virtual std::size_t ReadUpTo(char* buffer, std::size_t end) = 0;
    // Reads the head of each file as tokivo::ReadFileHead reads it, into a window of its own: the
    // i-th `size` bytes of `windows`. By default one file after another; a reader that hands the
    // kernel the requests of many files in one call reads them together. The results go into
    // `heads`, as many as there are paths.
    virtual void ReadHeads(std::span<const std::string> paths, char* windows, std::size_t size,
                           EnoughBytes enough, bool withIdentity, std::span<HeadRead> heads);
  };
  // May be called from several threads at once; each reader stays on one thread.
  virtual std::unique_ptr<HeadReader> NewHeadReader() = 0;

  // Reads up to `size` bytes from the start of the file, as ReadFileHead below with a reader of its
  // own.
  std::optional<FileHead> ReadFileHead(const std::string& path, char* buffer, std::size_t size,
                                       EnoughBytes enough);

  // Appends one line, whole or not at all, creating the file when missing.
  virtual AppendOutcome AppendLine(const std::string& path, std::string_view line) = 0;

  // A file that takes many lines in a row, each appended as AppendLine appends it (whole or not
  // at all, under the same lock, in the file before Append returns); the file may stay open
  // between lines.
  class LineAppender {
   public:
    virtual ~LineAppender() = default;
    virtual AppendOutcome Append(std::string_view line) = 0;
  };
  // By default every line goes through AppendLine.
  virtual std::unique_ptr<LineAppender> OpenForAppending(const std::string& path);

  // The whole file; nothing when it cannot be opened or read.
  virtual std::optional<std::string> ReadWholeFile(const std::string& path) = 0;

  // Up to `count` bytes of the file from `offset` on (fewer where it ends first), and its size;
  // nothing when it cannot be opened or read. By default taken from ReadWholeFile.
  virtual std::optional<FilePart> ReadFilePart(const std::string& path, uint64_t offset,
                                               std::size_t count);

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

// The end of the next request of a head's read into a window of `size` bytes, or 0 once the read
// is done: `asked` is the end of the last request (0 before the first), `have` the bytes in the
// window after it. With `enough` given, the first kFirstRequestBytes are asked for first, and more
// only when the file goes on and `enough` says that those in the window do not suffice.
std::size_t NextHeadRequest(const char* window, std::size_t have, std::size_t asked,
                            std::size_t size, EnoughBytes enough);

// Reads up to `size` bytes from the start of the file into `buffer`, as one request would (a read
// error counts as the end of the file); nothing when it cannot be opened. With `enough` given, the
// first kFirstRequestBytes are read first, and the rest only when the file goes on and `enough`
// says that they do not suffice. Without `withIdentity`, the file is opened for its bytes alone and
// the head's identity is an empty one, no file's.
std::optional<FileHead> ReadFileHead(FileSystem::HeadReader& reader, const std::string& path,
                                     char* buffer, std::size_t size, EnoughBytes enough,
                                     bool withIdentity = true);

}  // namespace tokivo
