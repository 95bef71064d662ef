// File-system access on POSIX. Every call reports failure by its result; nothing here throws or
// blocks on a fifo or a device.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "platform/posix/stop_signals.h"
#include "platform/posix/system_calls.h"

namespace tokivo {

namespace {

// Closes a descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

FileIdentity IdOf(const struct stat& status) {
  return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

// File systems whose inode numbers may change while the file does not: the kernel's FAT and exFAT
// drivers make them up per cached inode, FUSE mounts without their own numbers per remembered
// node, SMB mounts without server inode numbers per lookup.
bool IndexLastsOn(const struct statfs& system) {
  switch (static_cast<uint32_t>(system.f_type)) {
    case 0x4d44:      // msdos, vfat
    case 0x2011BAB0:  // exfat
    case 0x65735546:  // fuse, fuseblk (exfat-fuse, ntfs-3g, sshfs, ...)
    case 0xFF534D42:  // cifs
    case 0xFE534D42:  // smb2
      return false;
    default:
      return true;
  }
}

// The identity, with what stands in for the inode where inode numbers do not last.
FileIdentity FullIdOf(const struct stat& status, bool indexLasts) {
  FileIdentity id = IdOf(status);
  id.indexLasts = indexLasts;
  id.size = static_cast<uint64_t>(status.st_size);
  id.modifiedNanoseconds = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                           static_cast<int64_t>(status.st_mtim.tv_nsec);
  return id;
}

// Whether inode numbers last on the file system of `path`, which stands on the device `device`.
// The file system is asked once per device within a short while rather than once per name: a
// batch checks thousands of files on a few devices. The answer is forgotten after a moment, so
// that a device number an unmount frees and another mount takes later is asked of again.
bool IndexLastsOnDevice(dev_t device, const std::string& path) {
  struct Known {
    dev_t device;
    bool indexLasts;
    int64_t askedAt;
  };
  static std::mutex lock;
  static std::vector<Known> known;
  constexpr int64_t kRememberedFor = 1000000000;  // nanoseconds
  timespec clock{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &clock);
  const int64_t now = static_cast<int64_t>(clock.tv_sec) * 1000000000 + clock.tv_nsec;
  {
    const std::lock_guard<std::mutex> guard(lock);
    for (const Known& entry : known) {
      if (entry.device == device && now - entry.askedAt < kRememberedFor) return entry.indexLasts;
    }
  }
  struct statfs system {};
  if (statfs(path.c_str(), &system) != 0) return true;  // not remembered: asked again next time
  const bool indexLasts = IndexLastsOn(system);
  const std::lock_guard<std::mutex> guard(lock);
  std::erase_if(known, [&](const Known& entry) {
    return entry.device == device || now - entry.askedAt >= kRememberedFor;
  });
  known.push_back(Known{device, indexLasts, now});
  return indexLasts;
}

// Whether two looks saw one file: device and inode, or, where inode numbers do not last, device,
// size and modification time.
bool SameFile(const struct stat& a, const struct stat& b, bool indexLasts) {
  if (indexLasts) return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  const FileIdentity first = FullIdOf(a, false);
  const FileIdentity second = FullIdOf(b, false);
  return first.volume == second.volume && first.size == second.size &&
         first.modifiedNanoseconds == second.modifiedNanoseconds;
}

// Writes all of `bytes`, continuing short writes; false when a write fails or writes nothing.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// What a failed rename step means, from its errno; the old name is looked at when the error could
// be its absence.
RenameOutcome ClassifyRenameError(int error, const std::string& from) {
  if (error == EEXIST || error == ENOTEMPTY) return RenameOutcome::kNameTaken;
  struct stat status {};
  if (error == ENOENT && lstat(from.c_str(), &status) != 0 && errno == ENOENT) {
    return RenameOutcome::kSourceGone;
  }
  return RenameOutcome::kFailed;
}

// The file system does not know the no-replace flag.
bool IsFlagRejected(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// The file system (or its policy) makes no hard links.
bool IsLinkRejected(int error) {
  return error == EPERM || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Renames over a reservation: `to` is created empty with an exclusive create (which fails on any
// existing name, so nothing is replaced there), and the file is then renamed over that
// reservation of our own. If the rename fails, the reservation goes again, but only while it is
// still the empty file this process made (same device and inode, size 0).
//
// The race that remains: a third party that deletes our reservation and puts a file of its own
// at that name in the instant between the create and the rename has that file replaced. It needs
// someone removing a file they did not make, on a file system without hard links or the
// no-replace flag; no portable call closes it there.
RenameOutcome RenameOverReservation(const std::string& from, const std::string& to) {
  const RenameSystemCalls& calls = RenameCalls();
  const int fd = calls.open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return ClassifyRenameError(errno, from);
  struct stat made {};
  const bool known = fstat(fd, &made) == 0;
  close(fd);
  if (calls.rename(from.c_str(), to.c_str()) == 0) return RenameOutcome::kRenamed;
  const int error = errno;
  struct stat now {};
  if (known && lstat(to.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_size == 0 &&
      now.st_dev == made.st_dev && now.st_ino == made.st_ino) {
    calls.unlink(to.c_str());
  }
  return ClassifyRenameError(error, from);
}

// A name beside `path` that no one else can know: ".tokivo-", 16 random hex digits and the
// extension of `path`; empty when no random number can be had.
std::string PrivateNameBeside(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t stop = path.rfind('.');
  const std::string extension =
      stop == std::string::npos || stop <= nameStart ? std::string() : path.substr(stop);
  uint64_t number = 0;
  try {
    std::random_device random;
    number = (static_cast<uint64_t>(random()) << 32) ^ random();
  } catch (const std::exception&) {
    return {};
  }
  char digits[17];
  snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
  return path.substr(0, nameStart) + ".tokivo-" + digits + extension;
}

// Puts a file moved to its private name back under its old name without replacing anything: a
// hard link (which fails on a taken name) or, without hard links, a rename over a reservation;
// then the private name goes. True when the file stands under its old name alone.
bool PutBack(const std::string& privateName, const std::string& from) {
  const RenameSystemCalls& calls = RenameCalls();
  if (calls.link(privateName.c_str(), from.c_str()) == 0) {
    return calls.unlink(privateName.c_str()) == 0;
  }
  return IsLinkRejected(errno) &&
         RenameOverReservation(privateName, from) == RenameOutcome::kRenamed;
}

// The rename where the file system rejects the no-replace flag. The file first moves to a private
// name beside it, so that no later step touches the old name: a program that saves over the old
// name meanwhile (writing a new file and renaming it over) keeps its file there. What moved must
// be what stood at the old name a moment before; then a hard link gives it the new name (failing
// on a taken name) and the private name goes, or, without hard links, it is renamed over a
// reservation. A file that is not renamed goes back under its old name, never replacing a file
// that has taken that name since: then it stays at its private name, told in `keptAs`.
RenameOutcome RenameThroughPrivateName(const std::string& from, const std::string& to,
                                       std::string& keptAs) {
  const RenameSystemCalls& calls = RenameCalls();
  struct stat before {};
  if (lstat(from.c_str(), &before) != 0) return ClassifyRenameError(errno, from);
  struct stat taken {};
  if (lstat(to.c_str(), &taken) == 0) return RenameOutcome::kNameTaken;  // nothing moved for it
  // Handed to `keptAs` by a move, which cannot fail, once the file may stand under it.
  std::string privateName = PrivateNameBeside(from);
  if (privateName.empty()) return RenameOutcome::kFailed;
  const bool indexLasts = IndexLastsOnDevice(before.st_dev, from);
  if (calls.rename(from.c_str(), privateName.c_str()) != 0) {
    return ClassifyRenameError(errno, from);
  }
  const auto putBack = [&](RenameOutcome result) {
    if (PutBack(privateName, from)) return result;
    keptAs = std::move(privateName);
    return RenameOutcome::kKeptAside;
  };
  struct stat moved {};
  if (lstat(privateName.c_str(), &moved) != 0 || !SameFile(before, moved, indexLasts)) {
    return putBack(RenameOutcome::kChanged);
  }
  if (calls.link(privateName.c_str(), to.c_str()) == 0) {
    if (calls.unlink(privateName.c_str()) == 0) return RenameOutcome::kRenamed;
    keptAs = std::move(privateName);  // renamed, and the private name stays too
    return RenameOutcome::kNameLeftTwice;
  }
  const int linkError = errno;
  if (!IsLinkRejected(linkError)) {
    return putBack(linkError == EEXIST ? RenameOutcome::kNameTaken : RenameOutcome::kFailed);
  }
  const RenameOutcome result = RenameOverReservation(privateName, to);
  if (result == RenameOutcome::kRenamed) return result;
  return putBack(result == RenameOutcome::kNameTaken ? result : RenameOutcome::kFailed);
}

}  // namespace

bool IsFolderOrUnreadable(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return true;
  return S_ISDIR(status.st_mode);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdOf(status);
}

NameStatus StatusOfName(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    return NameStatus{
        errno == ENOENT || errno == ENOTDIR ? NameKind::kMissing : NameKind::kUnreadable, {}};
  }
  NameKind kind = NameKind::kOther;
  if (S_ISREG(status.st_mode)) {
    kind = NameKind::kFile;
  } else if (S_ISDIR(status.st_mode)) {
    kind = NameKind::kFolder;
  } else if (S_ISLNK(status.st_mode)) {
    kind = NameKind::kLink;
  }
  // Only a file's identity needs to know whether its file system's inode numbers last.
  return NameStatus{
      kind,
      kind == NameKind::kFile ? FullIdOf(status, IndexLastsOnDevice(status.st_dev, path))
                              : IdOf(status),
      static_cast<uint64_t>(status.st_size),
      static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

bool ListFolder(const std::string& path,
                const std::function<void(std::string_view name, bool isFolder)>& onEntry) {
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK);
  if (fd < 0) return false;
  std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
  if (!dir) {
    close(fd);
    return false;
  }
  // The whole listing first, then in byte order of the names: a burst of photos keeps the order
  // of its names, whatever order the file system keeps its entries in.
  std::vector<std::pair<std::string, bool>> entries;
  while (const dirent* entry = readdir(dir.get())) {
    bool isFolder = false;
    switch (entry->d_type) {
      case DT_DIR:
        isFolder = true;
        break;
      case DT_LNK:
      case DT_UNKNOWN: {
        // What a link points to, or what a file system without types holds; a link that
        // points nowhere counts as a file.
        struct stat status {};
        isFolder =
            fstatat(dirfd(dir.get()), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        break;
      }
      default:
        break;
    }
    entries.emplace_back(entry->d_name, isFolder);
  }
  dir.reset();
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, isFolder] : entries) {
    onEntry(name, isFolder);
  }
  return true;
}

// A folder opened for lookups only, by the path it was opened at.
struct OpenFolder {
  OpenFolder(std::string path)
      : path(std::move(path)), fd(OpenRetrying(this->path.c_str(), O_PATH | O_DIRECTORY)) {}
  ~OpenFolder() {
    if (fd >= 0) close(fd);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  const std::string path;
  const int fd;
};

class OpenFolders {
 public:
  // The folder at `path`, open; shared while another reader holds it.
  std::shared_ptr<OpenFolder> Of(std::string_view path) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(held_, [](const std::weak_ptr<OpenFolder>& folder) { return folder.expired(); });
    for (const std::weak_ptr<OpenFolder>& held : held_) {
      std::shared_ptr<OpenFolder> folder = held.lock();
      if (folder && folder->path == path) return folder;
    }
    auto folder = std::make_shared<OpenFolder>(std::string(path));
    held_.push_back(folder);
    return folder;
  }

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<OpenFolder>> held_;  // the folders some reader holds
};

std::shared_ptr<OpenFolders> NewOpenFolders() { return std::make_shared<OpenFolders>(); }

struct FileHeadReader::State {
  std::shared_ptr<OpenFolders> folders;  // shared with other readers; none: this reader's own
  std::shared_ptr<OpenFolder> folder;    // the folder of the last file
  int file = -1;
  bool regular = false;  // the open file is a regular file, whose size is known
  std::size_t size = 0;  // its size when it was opened
  std::size_t have = 0;  // bytes read of it so far
  dev_t device = 0;      // the device whose file system was asked last...
  bool deviceKnown = false;
  bool indexLasts = true;  // ...and what it said

  void CloseFile() {
    if (file >= 0) close(file);
    file = -1;
  }
  ~State() { CloseFile(); }
};

FileHeadReader::FileHeadReader(std::shared_ptr<OpenFolders> folders)
    : state_(std::make_unique<State>()) {
  state_->folders = std::move(folders);
}
FileHeadReader::~FileHeadReader() = default;

std::optional<FileIdentity> FileHeadReader::Open(const std::string& path) {
  State& s = *state_;
  s.CloseFile();
  s.have = 0;
  // O_NONBLOCK: opening a fifo or a device must not wait for a writer or a carrier.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash + 1 < path.size()) {
    // The file opens by its name in its folder: the kernel looks up one name, not the whole path.
    const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
    if (!s.folder || s.folder->path != folder) {
      s.folder.reset();
      s.folder =
          s.folders ? s.folders->Of(folder) : std::make_shared<OpenFolder>(std::string(folder));
    }
    if (s.folder->fd >= 0) {
      do {
        s.file = openat(s.folder->fd, path.c_str() + slash + 1, kFlags);
      } while (s.file < 0 && errno == EINTR);
    }
  }
  if (!s.folder || s.folder->fd < 0 || slash == std::string::npos || slash + 1 >= path.size()) {
    s.file = OpenRetrying(path.c_str(), kFlags);
  }
  if (s.file < 0) return std::nullopt;
  struct stat status {};
  if (fstat(s.file, &status) != 0) {
    s.regular = false;
    return FileIdentity{};
  }
  s.regular = S_ISREG(status.st_mode);
  s.size = static_cast<std::size_t>(status.st_size);
  // The files of one device share one file system: it is asked once.
  if (!s.deviceKnown || s.device != status.st_dev) {
    struct statfs system {};
    s.indexLasts = fstatfs(s.file, &system) != 0 || IndexLastsOn(system);
    s.device = status.st_dev;
    s.deviceKnown = true;
  }
  return FullIdOf(status, s.indexLasts);
}

std::size_t FileHeadReader::ReadUpTo(char* buffer, std::size_t end) {
  State& s = *state_;
  while (s.file >= 0 && s.have < end) {
    // A regular file that gave the bytes its size promised has ended: no read to hear it say so.
    if (s.regular && s.have > 0 && s.have >= s.size) break;
    const ssize_t got = read(s.file, buffer + s.have, end - s.have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    s.have += static_cast<std::size_t>(got);
  }
  return std::min(s.have, end);
}

namespace {

// Reads from the descriptor's position to the end of the file.
bool ReadToEnd(int fd, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

void LockWhole(int fd) {
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

}  // namespace

AppendOutcome AppendLine(const std::string& path, std::string_view line) {
  const FileDescriptor fd(
      OpenRetrying(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY, 0600));
  if (fd.get() < 0) return AppendOutcome::kCannotOpen;
  // Other writers of the log (the window and the terminal at once) take the same lock, so the end
  // of the file stays where it is seen here until the line is in. A file system without locks
  // still gets the line; only the undo below may then meet another writer's line.
  LockWhole(fd.get());
  // From here on a second stop request waits for the line (or its undoing): the log stays whole.
  const SecondStopHeldOff lineKeptWhole;
  struct stat status {};
  const bool regular = fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode);
  if (WriteAll(fd.get(), line)) return AppendOutcome::kWritten;
  // A part of the line may be in: cut the file back to where the line began, so the next line
  // never starts glued to half of this one.
  if (regular) {
    while (ftruncate(fd.get(), status.st_size) != 0 && errno == EINTR) {
    }
  }
  return AppendOutcome::kNotWritten;
}

LineAppender::LineAppender(std::string path) : path_(std::move(path)) {}

LineAppender::~LineAppender() {
  if (fd_ >= 0) close(fd_);
}

AppendOutcome LineAppender::Append(std::string_view line) {
  for (int tries = 0; tries < 2; ++tries) {
    if (fd_ < 0) {
      fd_ =
          OpenRetrying(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY, 0600);
      if (fd_ < 0) return AppendOutcome::kCannotOpen;
    }
    // The lock AppendLine takes, for this line alone: another program appending at once waits
    // for one line, never for the whole batch.
    LockWhole(fd_);
    struct stat status {};
    const bool known = fstat(fd_, &status) == 0;
    if (known && status.st_nlink == 0) {
      // The file was deleted since it was opened: the line goes to a file at the name, as
      // AppendLine's would.
      close(fd_);
      fd_ = -1;
      continue;
    }
    const SecondStopHeldOff lineKeptWhole;
    const bool written = WriteAll(fd_, line);
    if (!written && known && S_ISREG(status.st_mode)) {
      while (ftruncate(fd_, status.st_size) != 0 && errno == EINTR) {
      }
    }
    while (flock(fd_, LOCK_UN) != 0 && errno == EINTR) {
    }
    return written ? AppendOutcome::kWritten : AppendOutcome::kNotWritten;
  }
  return AppendOutcome::kNotWritten;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const FileDescriptor fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
  struct stat status {};
  if (fd.get() < 0 || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  std::string text;
  if (!ReadToEnd(fd.get(), text)) return std::nullopt;
  return text;
}

bool DropFileStart(const std::string& path,
                   const std::function<std::size_t(std::string_view text)>& bytesToDrop) {
  const FileDescriptor fd(OpenRetrying(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY));
  struct stat status {};
  if (fd.get() < 0 || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  LockWhole(fd.get());  // the appenders' lock: no line comes in while the text moves
  std::string text;
  if (!ReadToEnd(fd.get(), text)) return false;
  const std::size_t drop = std::min(bytesToDrop(text), text.size());
  if (drop == 0) return true;
  const std::string_view kept = std::string_view(text).substr(drop);
  if (lseek(fd.get(), 0, SEEK_SET) != 0 || !WriteAll(fd.get(), kept)) return false;
  int cut;
  do {
    cut = ftruncate(fd.get(), static_cast<off_t>(kept.size()));
  } while (cut != 0 && errno == EINTR);
  return cut == 0;
}

RenameOutcome RenameNoReplace(const std::string& from, const std::string& to, std::string* keptAs) {
  const RenameSystemCalls& calls = RenameCalls();
  if (calls.renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return RenameOutcome::kRenamed;
  }
  const int renameError = errno;
  if (!IsFlagRejected(renameError)) return ClassifyRenameError(renameError, from);
  std::string aside;
  const RenameOutcome result = RenameThroughPrivateName(from, to, aside);
  if (keptAs != nullptr) *keptAs = std::move(aside);
  return result;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  const FileDescriptor fd(
      OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY, 0666));
  return fd.get() >= 0 && WriteAll(fd.get(), bytes);
}

CreateFolderResult CreateFolder(const std::string& path, bool ownerOnly) {
  if (mkdir(path.c_str(), ownerOnly ? 0700 : 0777) == 0) return CreateFolderResult::kCreated;
  return errno == EEXIST ? CreateFolderResult::kAlreadyExists : CreateFolderResult::kFailed;
}

ResolvedPath ResolvePath(const std::string& path) {
  const auto failed = [](int error) {
    ResolvedPath result;
    result.error = error == ENOENT    ? ResolveError::kNotFound
                   : error == ENOTDIR ? ResolveError::kNotAFolder
                                      : ResolveError::kOther;
    result.systemText = strerror(error);
    return result;
  };
  if (path.empty()) return failed(ENOENT);
  const auto realPath = [](const std::string& text) -> std::optional<std::string> {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(text.c_str(), nullptr), &free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
  };

  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const std::size_t slash = path.rfind('/', end - 1);
  const std::string last =
      path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash + 1));
  if (end != path.size() || last == "." || last == ".." || last.empty()) {
    // A folder is meant: the whole path is resolved, and must be one.
    const std::optional<std::string> resolved = realPath(path);
    if (!resolved) return failed(errno);
    return ResolvedPath{*resolved, ResolveError::kNone, {}};
  }
  // The folders on the way are resolved; the last name stays itself, so that a link dropped by
  // name is the link, as a drop would give it.
  const std::string parent =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::optional<std::string> folder = realPath(parent);
  if (!folder) return failed(errno);
  std::string full = *folder == "/" ? "/" + last : *folder + "/" + last;
  struct stat status {};
  if (stat(full.c_str(), &status) != 0) return failed(errno);
  return ResolvedPath{std::move(full), ResolveError::kNone, {}};
}

std::optional<std::string> ExecutablePath() {
  std::string path(PATH_MAX, '\0');
  const ssize_t size = readlink("/proc/self/exe", path.data(), path.size());
  if (size <= 0 || static_cast<std::size_t>(size) >= path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(size));
  return path;
}

}  // namespace tokivo
