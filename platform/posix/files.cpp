// File-system access on POSIX. Every call reports failure by its result; nothing here throws or
// blocks on a fifo or a device.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#if defined(TOKIVO_HAVE_IO_URING)
#include <liburing.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/cache_or_device.h"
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
    case MSDOS_SUPER_MAGIC:  // msdos, vfat
    case EXFAT_SUPER_MAGIC:
    case FUSE_SUPER_MAGIC:  // fuse, fuseblk (exfat-fuse, ntfs-3g, sshfs, ...)
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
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

// Whether inode numbers last on the file system of the open file `fd` (or, without one, of `path`),
// which stands on the device `device`. The file system is asked once per device within a short
// while rather than once per name, for the scan's readers and the checks before the renames alike:
// a batch looks at thousands of files on a few devices. The answer is forgotten after a moment,
// so that a device number an unmount frees and another mount takes later is asked of again.
int64_t CoarseNow() {
  timespec clock{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &clock);
  return static_cast<int64_t>(clock.tv_sec) * 1000000000 + clock.tv_nsec;
}

// `rememberedUntil`, when given, learns until when the answer holds (on the coarse clock), so that
// a reader can keep it for itself that long.
bool IndexLastsOnDevice(dev_t device, int fd, const char* path,
                        int64_t* rememberedUntil = nullptr) {
  struct Known {
    dev_t device;
    bool indexLasts;
    int64_t askedAt;
  };
  // The readers of the scan ask at once from many threads: they only look, side by side.
  static std::shared_mutex lock;
  static std::vector<Known> known;
  constexpr int64_t kRememberedFor = 1000000000;  // nanoseconds
  const int64_t now = CoarseNow();
  if (rememberedUntil != nullptr) *rememberedUntil = now;  // not remembered unless said below
  {
    const std::shared_lock<std::shared_mutex> guard(lock);
    for (const Known& entry : known) {
      if (entry.device == device && now - entry.askedAt < kRememberedFor) {
        if (rememberedUntil != nullptr) *rememberedUntil = entry.askedAt + kRememberedFor;
        return entry.indexLasts;
      }
    }
  }
  struct statfs system {};
  // Not remembered when it cannot be asked: asked again next time.
  if ((fd >= 0 ? fstatfs(fd, &system) : statfs(path, &system)) != 0) return true;
  const bool indexLasts = IndexLastsOn(system);
  const std::lock_guard<std::shared_mutex> guard(lock);
  std::erase_if(known, [&](const Known& entry) {
    return entry.device == device || now - entry.askedAt >= kRememberedFor;
  });
  known.push_back(Known{device, indexLasts, now});
  if (rememberedUntil != nullptr) *rememberedUntil = now + kRememberedFor;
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
  const bool indexLasts = IndexLastsOnDevice(before.st_dev, -1, from.c_str());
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
      kind == NameKind::kFile
          ? FullIdOf(status, IndexLastsOnDevice(status.st_dev, -1, path.c_str()))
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
  // of its names, whatever order the file system keeps its entries in. The names go into one
  // text, one after another; what is sorted is where each lies.
  struct Listed {
    std::size_t at;
    std::size_t size;
    bool isFolder;
  };
  std::string names;
  std::vector<Listed> entries;
  const auto nameOf = [&names](const Listed& listed) {
    return std::string_view(names.data() + listed.at, listed.size);
  };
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
    const std::size_t size = std::strlen(entry->d_name);
    entries.push_back(Listed{names.size(), size, isFolder});
    names.append(entry->d_name, size);
  }
  dir.reset();
  std::sort(entries.begin(), entries.end(),
            [&](const Listed& a, const Listed& b) { return nameOf(a) < nameOf(b); });
  for (const Listed& listed : entries) {
    onEntry(nameOf(listed), listed.isFolder);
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

namespace {

// Where a head reader opens a file: by its name in its folder, so that the kernel looks up one
// name and not the whole path; `folder` holds the folder of the last file and becomes this one's.
// The whole path where it names no folder, or its folder cannot be opened.
struct OpenPlace {
  int folder = AT_FDCWD;
  const char* name = nullptr;
};
OpenPlace PlaceToOpen(const std::string& path, const std::shared_ptr<OpenFolders>& folders,
                      std::shared_ptr<OpenFolder>& folder) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 >= path.size()) return {AT_FDCWD, path.c_str()};
  const std::string_view folderPath(path.data(), slash == 0 ? 1 : slash);
  if (!folder || folder->path != folderPath) {
    folder.reset();
    folder =
        folders ? folders->Of(folderPath) : std::make_shared<OpenFolder>(std::string(folderPath));
  }
  if (folder->fd < 0) return {AT_FDCWD, path.c_str()};
  return {folder->fd, path.c_str() + slash + 1};
}

// Of a file whose size is not known: whether a read that asked for `asked` bytes and gave `got`
// (`have` in all now, a failed read not counted) met the end of the file. One that stopped short
// away from a page's end did (the page cache and the device give whole pages otherwise), and one
// that gave nothing did: no read to hear it again.
bool ReadMetTheEnd(std::size_t asked, ssize_t got, std::size_t have) {
  constexpr std::size_t kPageBytes = 4096;  // every page size is a multiple of it
  return got == 0 || (got > 0 && static_cast<std::size_t>(got) < asked && have % kPageBytes != 0);
}

// Whether index numbers last on the device of a reader's file, kept by the reader while the answer
// holds: files one after another stand on one device, and the shared answers are not asked for
// each.
class DeviceAnswer {
 public:
  bool IndexLasts(dev_t device, int fd) {
    if (until_ == 0 || device != device_ || CoarseNow() >= until_) {
      indexLasts_ = IndexLastsOnDevice(device, fd, nullptr, &until_);
      device_ = device;
    }
    return indexLasts_;
  }

 private:
  dev_t device_ = 0;
  bool indexLasts_ = true;
  int64_t until_ = 0;  // on the coarse clock; 0: nothing known
};

}  // namespace

struct FileHeadReader::State {
  std::shared_ptr<OpenFolders> folders;  // shared with other readers; none: this reader's own
  std::shared_ptr<OpenFolder> folder;    // the folder of the last file
  int file = -1;
  bool statusKnown = false;    // the open file's kind and size are known (it was opened by Open)
  bool ended = false;          // of a file whose size is not known: a read met its end
  bool regular = false;        // the open file is a regular file, whose size is known
  std::size_t size = 0;        // its size when it was opened
  std::size_t have = 0;        // bytes read of it so far
  bool randomAdvised = false;  // the kernel is told not to read ahead of the requests
  CacheOrDevice source;        // whether this reader's files are read from the page cache first
  bool cacheFirst = true;      // the open file's reads ask the page cache alone first
  bool askedCache = false;     // they did
  bool missedCache = false;    // and it did not hold every byte asked for
  DeviceAnswer device;

  void CloseFile() {
    if (file >= 0) close(file);
    file = -1;
  }
  ~State() { CloseFile(); }

  // Takes in `got` bytes of a read that asked for `asked`.
  void TakeRead(std::size_t asked, ssize_t got) {
    if (got > 0) have += static_cast<std::size_t>(got);
    if (!statusKnown && ReadMetTheEnd(asked, got, have)) ended = true;
  }
};

FileHeadReader::FileHeadReader(std::shared_ptr<OpenFolders> folders)
    : state_(std::make_unique<State>()) {
  state_->folders = std::move(folders);
}
FileHeadReader::~FileHeadReader() = default;

bool FileHeadReader::OpenFile(const std::string& path) {
  State& s = *state_;
  s.CloseFile();
  if (s.askedCache) s.source.Heard(!s.missedCache);
  s.cacheFirst = s.source.CacheFirst();
  s.askedCache = false;
  s.missedCache = false;
  s.have = 0;
  s.randomAdvised = false;
  s.statusKnown = false;
  s.regular = false;
  s.ended = false;
  // O_NONBLOCK: opening a fifo or a device must not wait for a writer or a carrier.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const OpenPlace place = PlaceToOpen(path, s.folders, s.folder);
  do {
    s.file = openat(place.folder, place.name, kFlags);
  } while (s.file < 0 && errno == EINTR);
  return s.file >= 0;
}

bool FileHeadReader::OpenForBytes(const std::string& path) { return OpenFile(path); }

std::optional<FileIdentity> FileHeadReader::Open(const std::string& path) {
  State& s = *state_;
  if (!OpenFile(path)) return std::nullopt;
  struct stat status {};
  s.statusKnown = true;
  if (fstat(s.file, &status) != 0) return FileIdentity{};
  s.regular = S_ISREG(status.st_mode);
  s.size = static_cast<std::size_t>(status.st_size);
  return FullIdOf(status, s.device.IndexLasts(status.st_dev, s.file));
}

std::size_t FileHeadReader::ReadUpTo(char* buffer, std::size_t end) {
  State& s = *state_;
  while (s.file >= 0 && s.have < end && !s.ended) {
    // A regular file that gave the bytes its size promised has ended: no read to hear it say so.
    if (s.regular && s.have > 0 && s.have >= s.size) break;
    // A file no longer than the bytes asked for comes whole in one request: nothing to advise.
    // One whose size is not known may go on.
    const bool mayGoOn = !s.statusKnown || (s.regular && s.size > end);
    // Bytes in the page cache are read as they are, without the advice below (a call that costs as
    // much as the read itself): a read that would wait for the device gives EAGAIN, and one that
    // finds only the first pages gives those.
    // A reader whose files come from the device asks the cache again now and then, advised first:
    // where the bytes are not there, the kernel then starts to read only those asked for.
    const bool fromCache = mayGoOn && s.cacheFirst;
    s.askedCache = s.askedCache || fromCache;
    if (mayGoOn && !s.randomAdvised && (!fromCache || s.source.fromDevice())) {
      // Only the bytes asked for: a second request past the first 4096 bytes would otherwise
      // meet the kernel's read-ahead mark and have it read on, 100 KiB and more of a photo that
      // no one reads (on a cold cache four times the bytes that the heads need, in all).
      posix_fadvise(s.file, 0, 0, POSIX_FADV_RANDOM);
      s.randomAdvised = true;
    }
    iovec part{buffer + s.have, end - s.have};
    const ssize_t got = fromCache ? preadv2(s.file, &part, 1, -1, RWF_NOWAIT)
                                  : read(s.file, part.iov_base, part.iov_len);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && fromCache) {
      // EAGAIN, or a file system that cannot read without waiting: this file is read as from the
      // device.
      s.cacheFirst = false;
      s.missedCache = true;
      continue;
    }
    if (got < 0) break;
    s.TakeRead(part.iov_len, got);
    if (got == 0) break;
  }
  return std::min(s.have, end);
}

#if defined(TOKIVO_HAVE_IO_URING)

namespace {

// File systems whose files the kernel reaches through another process or another host: FUSE
// mounts and network shares.
bool IsRemoteOrFuse(const struct statfs& system) {
  switch (static_cast<uint32_t>(system.f_type)) {
    case FUSE_SUPER_MAGIC:  // fuse, fuseblk
    case NFS_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case V9FS_MAGIC:  // 9p
    case CEPH_SUPER_MAGIC:
    case AFS_FS_MAGIC:
      return true;
    default:
      return false;
  }
}

// The heads read together at most; the ring holds their opens with the closes of those before.
constexpr std::size_t kHeadsAtOnce = 32;
constexpr unsigned kRingEntries = 2 * kHeadsAtOnce;
// What the completions of a close and of an advice carry, to tell them from a head's read.
constexpr uint64_t kCloseTag = ~uint64_t{0};
constexpr uint64_t kAdviceTag = kCloseTag - 1;

class RingHeadBatchReader final : public HeadBatchReader {
 public:
  RingHeadBatchReader(std::shared_ptr<OpenFolders> folders, const io_uring& ring)
      : folders_(std::move(folders)), ring_(ring) {}
  ~RingHeadBatchReader() override {
    if (!broken_ && closing_ > 0) Submit(0);
    io_uring_queue_exit(&ring_);
  }
  RingHeadBatchReader(const RingHeadBatchReader&) = delete;
  RingHeadBatchReader& operator=(const RingHeadBatchReader&) = delete;

  void Read(std::span<Head> heads, bool withIdentity, const NextRequest& next) override {
    for (std::size_t at = 0; at < heads.size(); at += kHeadsAtOnce) {
      ReadTogether(heads.subspan(at, std::min(kHeadsAtOnce, heads.size() - at)), withIdentity,
                   next);
    }
  }

 private:
  // One head as it is read.
  struct Reading {
    int fd = -1;
    bool known = false;  // its kind and size are known: a regular file of `size` bytes
    std::size_t size = 0;
    bool ended = false;  // a read met the end of the file, or gave nothing
    bool done = false;
    bool left = false;        // for a FileHeadReader
    bool missed = false;      // its read from the cache alone would have waited for the device
    bool fromDevice = false;  // so its reads wait for the device now
    bool advised = false;     // the kernel is told to read only the bytes asked for
    std::size_t asked = 0;    // the end of the last request over
    std::size_t end = 0;      // of the request at hand
    std::size_t have = 0;
    // Takes in `got` bytes of a read that asked for `wanted`; one that gave nothing ends the head.
    void Took(std::size_t wanted, int got) {
      if (got > 0) have += static_cast<std::size_t>(got);
      if (got <= 0 || (!known && ReadMetTheEnd(wanted, got, have))) ended = true;
    }
    // Whether the request at hand is over: its bytes are in, the file has ended, or a regular file
    // has given the bytes its size promised.
    bool RequestOver() const { return have >= end || ended || (known && have > 0 && have >= size); }
  };

  enum class Outcome {
    kDone,
    kNotHanded,  // the kernel took none of the requests
    kLost,       // taken, but their completions could not be waited for
    kNotAsked,   // none made: the heads are left for a FileHeadReader
  };

  // Hands the kernel the requests made, the closes among them, and waits for every completion;
  // each of a head's goes to `onResult(index, result)`. After a failure nothing more is asked of
  // the ring.
  template <typename OnResult>
  Outcome Submit(unsigned forHeads, const OnResult& onResult) {
    unsigned expected = forHeads + closing_;
    const unsigned made = io_uring_sq_ready(&ring_);
    int handed = 0;
    do {
      handed = io_uring_submit_and_wait(&ring_, expected);
    } while (handed == -EINTR);
    if (handed < 0) {
      broken_ = true;
      return Outcome::kNotHanded;
    }
    closing_ = 0;
    if (static_cast<unsigned>(handed) < made) {
      // A kernel that stops at a request it refuses (one without IORING_SETUP_SUBMIT_ALL) took
      // only those before it, the refused one included, and did not wait: each of them completes,
      // the rest never will.
      expected = static_cast<unsigned>(handed);
      broken_ = true;
    }
    for (unsigned got = 0; got < expected; ++got) {
      io_uring_cqe* completion = nullptr;
      int waited = 0;
      do {
        waited = io_uring_wait_cqe(&ring_, &completion);
      } while (waited == -EINTR || waited == -EAGAIN);
      if (waited < 0) {
        // Not met in practice (the completions never outnumber the ring's room): the reader is
        // given up, the files of the requests left open.
        broken_ = true;
        return Outcome::kLost;
      }
      const uint64_t tag = io_uring_cqe_get_data64(completion);
      const int result = completion->res;
      io_uring_cqe_seen(&ring_, completion);
      if (tag != kCloseTag && tag != kAdviceTag) onResult(tag, result);
    }
    return broken_ ? Outcome::kLost : Outcome::kDone;
  }
  Outcome Submit(unsigned forHeads) {
    return Submit(forHeads, [](uint64_t, int) {});
  }

  // Closes the file with the next requests handed to the kernel (at once where the ring has no
  // room, which it always has).
  void CloseLater(int fd) {
    io_uring_sqe* request = io_uring_get_sqe(&ring_);
    if (request == nullptr) {
      close(fd);
      return;
    }
    io_uring_prep_close(request, fd);
    io_uring_sqe_set_data64(request, kCloseTag);
    ++closing_;
  }

  // Opens the heads' files, by their names in their folders (as FileHeadReader opens them).
  Outcome OpenAll(std::span<Head> heads, std::span<Reading> readings) {
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Where each opens, found before any request is made: what throws here leaves the ring as it
    // was.
    std::array<OpenPlace, kHeadsAtOnce> where;
    held_.clear();  // the heads' folders, open until their files are
    for (std::size_t i = 0; i < heads.size(); ++i) {
      where[i] = PlaceToOpen(*heads[i].path, folders_, folder_);
      if (folder_ && (held_.empty() || held_.back() != folder_)) held_.push_back(folder_);
    }
    if (!std::all_of(held_.begin(), held_.end(), [this](const std::shared_ptr<OpenFolder>& folder) {
          return PaysIn(folder);
        })) {
      held_.clear();
      return Outcome::kNotAsked;
    }
    unsigned opens = 0;
    for (std::size_t i = 0; i < heads.size(); ++i) {
      io_uring_sqe* request = io_uring_get_sqe(&ring_);
      if (request == nullptr) continue;  // never: the ring has room for the opens and closes
      io_uring_prep_openat(request, where[i].folder, where[i].name, kFlags, 0);
      io_uring_sqe_set_data64(request, i);
      ++opens;
    }
    const Outcome outcome = Submit(opens, [&](uint64_t i, int fd) { readings[i].fd = fd; });
    held_.clear();
    return outcome;
  }

  void ReadTogether(std::span<Head> heads, bool withIdentity, const NextRequest& next) {
    for (Head& head : heads) head.read = false;
    if (broken_) return;
    // From the page cache alone, or (after claims that missed it) as from the device: then every
    // file's kind is asked first (a read that may wait must not meet a fifo or a terminal), and
    // the kernel is told to read only the bytes asked for, as FileHeadReader tells it.
    const bool cacheFirst = source_.CacheFirst();
    const bool advise = !cacheFirst || source_.fromDevice();
    std::array<Reading, kHeadsAtOnce> all;
    const std::span<Reading> readings(all.data(), heads.size());
    const Outcome opened = OpenAll(heads, readings);
    if (opened != Outcome::kDone) {
      if (opened == Outcome::kNotHanded) {
        for (Reading& r : readings) {
          if (r.fd >= 0) close(r.fd);
        }
      }
      return;
    }
    if (std::any_of(readings.begin(), readings.end(),
                    [](const Reading& r) { return r.fd == -EMFILE || r.fd == -ENFILE; })) {
      // Too few descriptors to hold a claim's files open at once: they are closed at once, and
      // this reader reads one file at a time from now on, with one open, as it did before.
      for (const Reading& r : readings) {
        if (r.fd >= 0) CloseLater(r.fd);
      }
      Submit(0);
      broken_ = true;
      return;
    }
    for (std::size_t i = 0; i < heads.size(); ++i) {
      Reading& r = readings[i];
      // One that cannot open is left for a FileHeadReader, which says why.
      r.left = r.fd < 0;
      if (r.left || (!withIdentity && cacheFirst)) continue;
      struct stat status {};
      if (fstat(r.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        r.left = true;
        continue;
      }
      r.known = true;
      r.size = static_cast<std::size_t>(status.st_size);
      if (!withIdentity) continue;
      heads[i].identity = FullIdOf(status, device_.IndexLasts(status.st_dev, r.fd));
    }
    // The reads, round after round: each head's next request, or the rest of one the cache gave in
    // part. From the cache alone, a read that would wait for the device gives EAGAIN: that head's
    // file is then read from the device in the next round, once it is known to be a regular file.
    bool missed = false;
    bool refused = false;  // a read from the page cache alone that the file system cannot make
    Outcome outcome = Outcome::kDone;
    for (;;) {
      unsigned requests = 0;
      for (std::size_t i = 0; i < heads.size(); ++i) {
        Reading& r = readings[i];
        if (r.left || r.done) continue;
        while (!r.done && !r.left && (r.end == 0 || r.RequestOver())) {
          r.asked = r.end;
          try {
            r.end = next(heads[i].buffer, r.have, r.asked);
          } catch (...) {
            r.left = true;  // read one file at a time, where it throws again to the caller
          }
          r.done = !r.left && r.end == 0;
        }
        if (r.done || r.left) continue;
        // A file no longer than the request comes whole in one: nothing to advise.
        if (!r.advised && (advise || r.fromDevice) && (!r.known || r.size > r.end)) {
          r.advised = true;
          io_uring_sqe* advice = io_uring_get_sqe(&ring_);
          if (advice != nullptr) {  // never null: an advice and a read for each head at most
            io_uring_prep_fadvise(advice, r.fd, 0, 0, POSIX_FADV_RANDOM);
            io_uring_sqe_set_data64(advice, kAdviceTag);
            advice->flags |= IOSQE_IO_LINK;  // before the read
            ++requests;
          }
        }
        io_uring_sqe* request = io_uring_get_sqe(&ring_);
        if (request == nullptr) {  // never, as above
          r.left = true;
          continue;
        }
        io_uring_prep_read(request, r.fd, heads[i].buffer + r.have,
                           static_cast<unsigned>(r.end - r.have), r.have);
        if (cacheFirst && !r.fromDevice) request->rw_flags = RWF_NOWAIT;
        io_uring_sqe_set_data64(request, i);
        ++requests;
      }
      if (requests == 0) break;
      outcome = Submit(requests, [&](uint64_t i, int got) {
        Reading& r = readings[i];
        const bool askedCache = cacheFirst && !r.fromDevice;
        missed = missed || (askedCache && got < 0);
        refused = refused || (askedCache && got == -EOPNOTSUPP);
        if (askedCache && got == -EAGAIN) {
          r.missed = true;
        } else if (got < 0) {
          // A file system that cannot read without waiting, or a read that failed: read again one
          // file at a time (where a failing read fails again).
          r.left = true;
        } else {
          r.Took(r.end - r.have, got);
        }
      });
      if (outcome != Outcome::kDone) break;
      for (Reading& r : readings) {
        if (!r.missed) continue;
        r.missed = false;
        struct stat status {};
        if (!r.known && (fstat(r.fd, &status) != 0 || !S_ISREG(status.st_mode))) {
          r.left = true;  // a fifo or a terminal that had nothing to give: read one at a time
          continue;
        }
        if (!r.known) {
          r.known = true;
          r.size = static_cast<std::size_t>(status.st_size);
        }
        r.fromDevice = true;
      }
    }
    for (std::size_t i = 0; i < heads.size(); ++i) {
      Reading& r = readings[i];
      if (outcome == Outcome::kDone && r.done) {
        heads[i].read = true;
        heads[i].bytes = r.have;
      }
      if (r.fd < 0 || outcome == Outcome::kLost) continue;
      if (outcome == Outcome::kDone) {
        CloseLater(r.fd);  // with the next claim's opens: one call for both
      } else {
        close(r.fd);
      }
    }
    if (cacheFirst) source_.Heard(!missed);
    if (refused) RefusedInJudged();
  }

  // Whether reading through the ring pays for the files of this folder: not on a FUSE mount or a
  // network share, where the kernel cannot open a file (nor read it from the device) in the call
  // that hands it over, and has a worker thread of its own do each (on the project's FUSE
  // pass-through a batch took a third more CPU that way than one file at a time, in the same
  // time); nor on a file system that has refused a read from the page cache alone (tmpfs on this
  // kernel, or any whose driver cannot read without waiting), whose reads the kernel would hand to
  // such threads too.
  bool PaysIn(const std::shared_ptr<OpenFolder>& folder) {
    if (folder != judged_) {
      judged_ = folder;
      struct statfs system {};
      judgedKnown_ = folder->fd >= 0 && fstatfs(folder->fd, &system) == 0;
      judgedSystem_ = system.f_fsid;
      judgedPays_ = !judgedKnown_ ||
                    (!IsRemoteOrFuse(system) &&
                     std::none_of(refused_.begin(), refused_.end(), [&](const fsid_t& refused) {
                       return std::memcmp(&refused, &system.f_fsid, sizeof refused) == 0;
                     }));
    }
    return judgedPays_;
  }
  // The file system of the folder judged last refused a read from the page cache alone.
  void RefusedInJudged() {
    judgedPays_ = false;
    if (judgedKnown_) refused_.push_back(judgedSystem_);
  }

  std::shared_ptr<OpenFolders> folders_;
  std::shared_ptr<OpenFolder> folder_;  // of the last head
  std::vector<std::shared_ptr<OpenFolder>> held_;
  std::shared_ptr<OpenFolder> judged_;  // the folder whose file system was asked last
  bool judgedKnown_ = false;            // and was told
  fsid_t judgedSystem_{};
  bool judgedPays_ = true;
  std::vector<fsid_t> refused_;  // file systems that refused a read from the page cache alone
  io_uring ring_;
  unsigned closing_ = 0;  // closes made, handed to the kernel with the next requests
  bool broken_ = false;   // the ring is not asked any more: it failed, or descriptors ran short
  CacheOrDevice source_;  // whether the heads are asked of the page cache here at all
  DeviceAnswer device_;
};

}  // namespace

std::unique_ptr<HeadBatchReader> HeadBatchReader::Make(std::shared_ptr<OpenFolders> folders) {
  // Each reader holds the files of a claim open at once, and one more of its own: 32 readers, 288
  // descriptors. A process allowed fewer than this reads one file at a time, as it did before.
  constexpr rlim_t kDescriptorsForTheRing = 512;
  rlimit descriptors{};
  if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur != RLIM_INFINITY &&
      descriptors.rlim_cur < kDescriptorsForTheRing) {
    return nullptr;
  }
  io_uring ring{};
  io_uring_params params{};
  // Every request handed over even where one fails at once; the kernel's work on completions is
  // done when the reader next asks for them.
  params.flags = IORING_SETUP_SUBMIT_ALL | IORING_SETUP_COOP_TASKRUN;
  if (io_uring_queue_init_params(kRingEntries, &ring, &params) != 0) {
    // A kernel without those flags, without io_uring, or one that refuses it to this process.
    params = io_uring_params{};
    if (io_uring_queue_init_params(kRingEntries, &ring, &params) != 0) return nullptr;
  }
  // A kernel that has rings but not every request the reader makes (the first kernels with rings
  // had no opens, reads or closes through them) would fail each of them: a reader one file at a
  // time is quicker there.
  io_uring_probe* const probe = io_uring_get_probe_ring(&ring);
  bool takesEveryRequest = probe != nullptr;
  for (const int request : {IORING_OP_OPENAT, IORING_OP_READ, IORING_OP_CLOSE, IORING_OP_FADVISE}) {
    takesEveryRequest = takesEveryRequest && io_uring_opcode_supported(probe, request) != 0;
  }
  if (probe != nullptr) io_uring_free_probe(probe);
  if (!takesEveryRequest) {
    io_uring_queue_exit(&ring);
    return nullptr;
  }
  try {
    return std::make_unique<RingHeadBatchReader>(std::move(folders), ring);
  } catch (...) {
    io_uring_queue_exit(&ring);
    throw;
  }
}

#else

std::unique_ptr<HeadBatchReader> HeadBatchReader::Make(std::shared_ptr<OpenFolders>) {
  return nullptr;
}

#endif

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

// Opened to append, and to read its last byte where the file lets us (a file we may only write
// is appended to without that look).
int OpenForAppending(const std::string& path) {
  constexpr int kFlags = O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY;
  const int fd = OpenRetrying(path.c_str(), O_RDWR | kFlags, 0600);
  if (fd < 0 && errno != EACCES) return fd;
  struct stat status {};
  if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return fd;
  // Not a plain file (a pipe opened for reading too would take lines no one reads): as a writer.
  if (fd >= 0) close(fd);
  return OpenRetrying(path.c_str(), O_WRONLY | kFlags, 0600);
}

// Whether a file of `size` bytes ends inside a line (a line cut by a crash or a full disk, or the
// last line of a file saved by an editor without its line end): the next line must not be glued
// to it.
bool EndsInsideALine(int fd, off_t size) {
  char last = '\n';
  return size > 0 && pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

// The line as it goes into a file that may end inside a line: after a line end of its own kind.
std::string_view LineAfterCut(std::string_view line, std::string& buffer) {
  const bool crlf = line.size() >= 2 && line.substr(line.size() - 2) == "\r\n";
  buffer.assign(crlf ? "\r\n" : "\n");
  buffer.append(line);
  return buffer;
}

}  // namespace

AppendOutcome AppendLine(const std::string& path, std::string_view line) {
  const FileDescriptor fd(OpenForAppending(path));
  if (fd.get() < 0) return AppendOutcome::kCannotOpen;
  // Other writers of the log (the window and the terminal at once) take the same lock, so the end
  // of the file stays where it is seen here until the line is in. A file system without locks
  // still gets the line; only the undo below may then meet another writer's line.
  LockWhole(fd.get());
  // From here on a second stop request waits for the line (or its undoing): the log stays whole.
  const SecondStopHeldOff lineKeptWhole;
  struct stat status {};
  const bool regular = fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode);
  std::string afterCut;
  if (regular && EndsInsideALine(fd.get(), status.st_size)) line = LineAfterCut(line, afterCut);
  if (WriteAll(fd.get(), line)) return AppendOutcome::kWritten;
  // A part of the line may be in: cut the file back to where the line began, so the next line
  // never starts glued to half of this one.
  if (regular) {
    while (ftruncate(fd.get(), status.st_size) != 0 && errno == EINTR) {
    }
  }
  return AppendOutcome::kNotWritten;
}

// How long a line waits for the line before it by looking again rather than by sleeping: a line
// written takes a system call or two, while a sleep and its wake-up take two more and two switches
// of thread (lanes that rename folders side by side each add a line after every rename).
constexpr std::chrono::microseconds kLineWaitedForAwake{30};

// Takes `guard`'s mutex: at once where it is free, looking again for a moment where another line
// holds it, and asleep only after that.
void LockForALine(std::unique_lock<std::mutex>& guard) {
  if (guard.try_lock()) return;
  const auto until = std::chrono::steady_clock::now() + kLineWaitedForAwake;
  for (unsigned look = 1;; ++look) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if (guard.try_lock()) return;
    if (look % 16 == 0 && std::chrono::steady_clock::now() >= until) break;
  }
  guard.lock();
}

// The file, and the lock held over a run of lines: a thread of the appender's own lets the lock go
// once it has been held for kLockHeldAtMost, whenever the next line comes.
struct LineAppender::State {
  // After a release, lines take the lock for themselves alone for this long: a writer woken by
  // the release has the time to take it.
  static constexpr std::chrono::milliseconds kTurnGiven{2};

  std::mutex mutex;  // guards everything below
  std::condition_variable changed;
  int fd = -1;
  bool locked = false;                             // this appender holds the file's lock...
  std::chrono::steady_clock::time_point lockedAt;  // ...since then
  std::chrono::steady_clock::time_point
      releasedAt;  // when the lock was last let go as held too long
  off_t end = 0;   // where the file ends, as far as this run has written it
  bool regular = false;
  bool endsInsideALine = false;  // what stood before this run ends inside a line
  bool ending = false;
  std::thread releaser;

  void Unlock() {
    while (flock(fd, LOCK_UN) != 0 && errno == EINTR) {
    }
    locked = false;
  }

  void ReleaseWhenHeldTooLong() {
    std::unique_lock<std::mutex> guard(mutex);
    while (!ending) {
      if (!locked) {
        changed.wait(guard);
        continue;
      }
      // Woken early, it looks again: the lock may have been let go and taken anew meanwhile.
      if (changed.wait_until(guard, lockedAt + kLockHeldAtMost) == std::cv_status::timeout &&
          locked && !ending && std::chrono::steady_clock::now() >= lockedAt + kLockHeldAtMost) {
        Unlock();
        releasedAt = std::chrono::steady_clock::now();
      }
    }
  }

  ~State() {
    {
      const std::lock_guard<std::mutex> guard(mutex);
      ending = true;
    }
    changed.notify_all();
    if (releaser.joinable()) releaser.join();
    if (fd >= 0) close(fd);  // the lock goes with it
  }
};

LineAppender::LineAppender(std::string path)
    : path_(std::move(path)), state_(std::make_unique<State>()) {}

LineAppender::~LineAppender() = default;

AppendOutcome LineAppender::Append(std::string_view line) {
  State& s = *state_;
  std::unique_lock<std::mutex> guard(s.mutex, std::defer_lock);
  LockForALine(guard);
  for (int tries = 0; tries < 2; ++tries) {
    if (s.fd < 0) {
      s.fd = OpenForAppending(path_);
      if (s.fd < 0) return AppendOutcome::kCannotOpen;
    }
    bool lineAlone = false;
    if (!s.locked) {
      // The lock AppendLine takes, for a run of lines: another program appending at once waits for
      // at most kLockHeldAtMost, never for the whole batch.
      LockWhole(s.fd);
      const auto now = std::chrono::steady_clock::now();
      struct stat status {};
      const bool known = fstat(s.fd, &status) == 0;
      if (known && status.st_nlink == 0) {
        // The file was deleted since it was opened: the line goes to a file at the name, as
        // AppendLine's would.
        close(s.fd);  // the lock goes with it
        s.fd = -1;
        continue;
      }
      s.locked = true;
      s.lockedAt = now;
      s.regular = known && S_ISREG(status.st_mode);
      s.end = known ? status.st_size : 0;
      s.endsInsideALine = s.regular && EndsInsideALine(s.fd, s.end);
      lineAlone = now - s.releasedAt < State::kTurnGiven;
      if (!lineAlone) {
        if (s.releaser.joinable()) {
          s.changed.notify_all();
        } else {
          try {
            s.releaser = std::thread([&s] { s.ReleaseWhenHeldTooLong(); });
          } catch (const std::system_error&) {
            lineAlone = true;  // no thread to let the lock go: each line takes it alone
          }
        }
      }
    }
    const SecondStopHeldOff lineKeptWhole;
    std::string afterCut;
    if (s.endsInsideALine) line = LineAfterCut(line, afterCut);
    const bool written = WriteAll(s.fd, line);
    if (written) {
      s.endsInsideALine = false;
      s.end += static_cast<off_t>(line.size());
    } else if (s.regular) {
      while (ftruncate(s.fd, s.end) != 0 && errno == EINTR) {
      }
    }
    if (lineAlone || !written) s.Unlock();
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

std::optional<FilePart> ReadFilePart(const std::string& path, uint64_t offset, std::size_t count) {
  const FileDescriptor fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
  struct stat status {};
  if (fd.get() < 0 || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  FilePart part;
  part.fileSize = static_cast<uint64_t>(status.st_size);
  if (offset >= part.fileSize) return part;
  part.bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(count, part.fileSize - offset)));
  std::size_t have = 0;
  while (have < part.bytes.size()) {
    const ssize_t got = pread(fd.get(), part.bytes.data() + have, part.bytes.size() - have,
                              static_cast<off_t>(offset + have));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // cut meanwhile
    have += static_cast<std::size_t>(got);
  }
  part.bytes.resize(have);
  return part;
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
