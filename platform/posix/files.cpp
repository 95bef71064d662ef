// File-system access on POSIX. Every call reports failure by its result; nothing here throws or
// blocks on a fifo or a device.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>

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

}  // namespace

bool IsFolderOrUnreadable(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return true;
  return S_ISDIR(status.st_mode);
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
    onEntry(entry->d_name, isFolder);
  }
  return true;
}

std::optional<std::size_t> ReadFileHead(const std::string& path, char* buffer, std::size_t size) {
  // O_NONBLOCK: opening a fifo or a device must not wait for a writer or a carrier.
  const FileDescriptor fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return std::nullopt;
  // One request as far as the caller is concerned: short reads are continued until the buffer is
  // full or the file ends; an error counts as the end of the file.
  std::size_t total = 0;
  while (total < size) {
    const ssize_t got = read(fd.get(), buffer + total, size - total);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

bool AppendToFile(const std::string& path, std::string_view text) {
  const FileDescriptor fd(
      OpenRetrying(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY, 0666));
  if (fd.get() < 0) return false;
  while (!text.empty()) {
    const ssize_t wrote = write(fd.get(), text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  const RenameSystemCalls& calls = RenameCalls();
  if (calls.renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without the no-replace flag: a hard link fails when the name is taken, so
  // nothing is ever replaced; then the old name goes.
  if (calls.link(from.c_str(), to.c_str()) != 0) return false;
  if (calls.unlink(from.c_str()) != 0) {
    calls.unlink(to.c_str());  // the file keeps its old name rather than two
    return false;
  }
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  const FileDescriptor fd(
      OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY, 0666));
  if (fd.get() < 0) return false;
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd.get(), bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

CreateFolderResult CreateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return CreateFolderResult::kCreated;
  return errno == EEXIST ? CreateFolderResult::kAlreadyExists : CreateFolderResult::kFailed;
}

std::optional<std::string> ExecutablePath() {
  std::string path(PATH_MAX, '\0');
  const ssize_t size = readlink("/proc/self/exe", path.data(), path.size());
  if (size <= 0 || static_cast<std::size_t>(size) >= path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(size));
  return path;
}

}  // namespace tokivo
