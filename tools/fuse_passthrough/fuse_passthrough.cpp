// A small FUSE file system for the fault matrix: it passes every call through to a folder below
// it, but rejects renames with flags (as NFS, 9p and many FUSE file systems reject the no-replace
// flag) and, when asked, makes no hard links or makes them slowly, so that concurrent batches meet
// the rename's fallbacks and their races on a real mount; gives a file another inode number at
// every look, as FAT, exFAT and many FUSE file systems may; hangs a minute in reading a file
// whose name holds "hang", as a failing card or a dead share does; or, with --delay-ms MS, waits
// that long in every call, as a share behind a network does (--keep-rename-flags then passes the
// no-replace flag on, as a share that knows it; the benchmarks' latency mount).
//
// Usage: tokivo-fuse-passthrough [--no-links] [--slow-links] [--unstable-inodes] [--hang-reads]
//                                [--delay-ms MS] [--keep-rename-flags] BELOW MOUNTPOINT
// It stays in the foreground until the mount point is unmounted.
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

std::string below;
bool noLinks = false;
bool slowLinks = false;
bool unstableInodes = false;
bool hangReads = false;
bool keepRenameFlags = false;
std::chrono::microseconds delay{0};
std::atomic<ino_t> nextInode{1000};

void Hang() { std::this_thread::sleep_for(std::chrono::seconds(60)); }

// Every call waits `delay` first, as one round trip to a share would.
void Wait() {
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
}

std::string Real(const char* path) { return below + path; }

int Result(int value) { return value < 0 ? -errno : value; }

int GetAttr(const char* path, struct stat* status, fuse_file_info*) {
  Wait();
  const int result = Result(lstat(Real(path).c_str(), status));
  if (result == 0 && unstableInodes) status->st_ino = nextInode++;
  return result;
}

int ReadLink(const char* path, char* buffer, size_t size) {
  Wait();
  const ssize_t length = readlink(Real(path).c_str(), buffer, size - 1);
  if (length < 0) return -errno;
  buffer[length] = '\0';
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  Wait();
  DIR* dir = opendir(Real(path).c_str());
  if (dir == nullptr) return -errno;
  while (const dirent* entry = readdir(dir)) {
    struct stat status {};
    status.st_ino = entry->d_ino;
    status.st_mode = static_cast<mode_t>(entry->d_type) << 12;
    fill(buffer, entry->d_name, &status, 0, static_cast<fuse_fill_dir_flags>(0));
  }
  closedir(dir);
  return 0;
}

int Open(const char* path, fuse_file_info* info) {
  Wait();
  const int fd = open(Real(path).c_str(), info->flags);
  if (fd < 0) return -errno;
  info->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* info) {
  Wait();
  const int fd = open(Real(path).c_str(), info->flags, mode);
  if (fd < 0) return -errno;
  info->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
  Wait();
  if (hangReads && strstr(path, "hang") != nullptr) Hang();
  return Result(static_cast<int>(pread(static_cast<int>(info->fh), buffer, size, offset)));
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info) {
  Wait();
  return Result(static_cast<int>(pwrite(static_cast<int>(info->fh), buffer, size, offset)));
}

int Release(const char*, fuse_file_info* info) {
  Wait();
  close(static_cast<int>(info->fh));
  return 0;
}

int Unlink(const char* path) {
  Wait();
  return Result(unlink(Real(path).c_str()));
}

int Rename(const char* from, const char* to, unsigned int flags) {
  Wait();
  if (keepRenameFlags) {
    return Result(renameat2(AT_FDCWD, Real(from).c_str(), AT_FDCWD, Real(to).c_str(), flags));
  }
  if (flags != 0) return -EINVAL;  // the no-replace flag is not known here
  return Result(rename(Real(from).c_str(), Real(to).c_str()));
}

int Link(const char* from, const char* to) {
  Wait();
  if (noLinks) return -EPERM;
  if (slowLinks) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return Result(link(Real(from).c_str(), Real(to).c_str()));
}

int SetTimes(const char* path, const struct timespec times[2], fuse_file_info*) {
  Wait();
  return Result(utimensat(AT_FDCWD, Real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int MakeFolder(const char* path, mode_t mode) {
  Wait();
  return Result(mkdir(Real(path).c_str(), mode));
}

// With inode numbers of its own, asked for at every look: each look gives the caller another.
void* Init(fuse_conn_info*, fuse_config* config) {
  if (unstableInodes) {
    config->use_ino = 1;
    config->attr_timeout = 0;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-'; ++first) {
    if (strcmp(argv[first], "--no-links") == 0) noLinks = true;
    if (strcmp(argv[first], "--slow-links") == 0) slowLinks = true;
    if (strcmp(argv[first], "--unstable-inodes") == 0) unstableInodes = true;
    if (strcmp(argv[first], "--hang-reads") == 0) hangReads = true;
    if (strcmp(argv[first], "--keep-rename-flags") == 0) keepRenameFlags = true;
    if (strcmp(argv[first], "--delay-ms") == 0 && first + 1 < argc) {
      delay = std::chrono::microseconds(static_cast<long>(atof(argv[++first]) * 1000));
    }
  }
  if (argc - first != 2) {
    fprintf(stderr, "usage: %s [--OPTION]... BELOW MOUNTPOINT\n", argv[0]);
    return 2;
  }
  below = argv[first];
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.readlink = ReadLink;
  operations.readdir = ReadDir;
  operations.open = Open;
  operations.create = Create;
  operations.read = Read;
  operations.write = Write;
  operations.release = Release;
  operations.unlink = Unlink;
  operations.rename = Rename;
  operations.link = Link;
  operations.mkdir = MakeFolder;
  operations.utimens = SetTimes;
  operations.init = Init;
  char* fuseArgs[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-o"),
                      const_cast<char*>("default_permissions"), argv[first + 1]};
  return fuse_main(5, fuseArgs, &operations, nullptr);
}
