// io_floor [--threads N] [--bytes B | --as-the-scan] [--folders-at-once] [--checked] [--dry-run]
// FOLDER: the I/O that a renamer of these files cannot do without (reading a window of 32760
// bytes, as the date-stamp scan defines it), and nothing else. It walks FOLDER and its sub-folders,
// and for every file does open / read of 32760 bytes / close / renameat2 (never replacing) to a new
// name, all relative to the folder's descriptor. No date is looked for and no name is planned: its
// time is the floor the renamers are measured against.
//
// Without --threads each file is read and renamed in turn, one request at a time: the sequential
// floor. With --threads N the heads of all files are read first by N threads (N reads in flight,
// each thread with its own buffer), then the files are renamed in order on the main thread: the
// floor of a renamer that overlaps its reads. --bytes B reads B bytes of each file in place of
// 32760: the floor of a renamer that reads only as far as the dates, near the start of a photo.
// --dry-run reads as the others do and renames nothing: the floor of a renamer's dry run.
// --folders-at-once (with --threads) renames the files of every folder on a thread of the folder's
// own, all folders at once, each in order: the floor on a share where every rename waits on the
// wire (the kernel keeps renames within one folder one after another, across folders not).
// --checked adds the calls that a renamer which keeps its safety promises cannot leave out: the
// status of every file it reads, by its descriptor (the identity the renames are checked
// against), the status of the name just before each rename (still the file that was read), and a
// line written after each rename to a journal kept open (an unnamed file beside FOLDER): the floor
// of a renamer that checks every rename and keeps a record of it.
// --as-the-scan reads each head with the date-stamp scan's own requests and its rule for when the
// bytes read suffice (the engine's ReadFileHead: the first 4096 bytes, then as far as the photo's
// dates reach, then the rest of the window, each only while three date texts are still missing),
// one read call a request: the floor of a renamer that reads the bytes its dates require.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/date_text.h"
#include "engine/file_system.h"

namespace {

constexpr std::size_t kWindowBytes = 32760;
std::size_t readBytes = kWindowBytes;
bool dryRun = false;
int journal = -1;  // with --checked: where a line goes for every rename
constexpr int kDepthLimit = 5;

struct Counts {
  long renamed = 0;
  long failed = 0;
};

// A file found by the walk, named relative to its folder's descriptor.
struct FoundFile {
  int folder;
  std::string name;
  bool read = false;
};

bool asTheScan = false;  // --as-the-scan

// Reads heads as the date-stamp scan asks for them, one read call a request, nothing else.
class BareHeadReader final : public tokivo::FileSystem::HeadReader {
 public:
  explicit BareHeadReader(int folder) : folder_(folder) {}
  ~BareHeadReader() override {
    if (file_ >= 0) close(file_);
  }
  BareHeadReader(const BareHeadReader&) = delete;
  BareHeadReader& operator=(const BareHeadReader&) = delete;

  std::optional<tokivo::FileIdentity> Open(const std::string& name) override {
    file_ = openat(folder_, name.c_str(), O_RDONLY | O_CLOEXEC);
    have_ = 0;
    struct stat status {};
    if (file_ < 0 || (journal >= 0 && fstat(file_, &status) != 0)) return std::nullopt;
    return tokivo::FileIdentity{};
  }
  std::size_t ReadUpTo(char* buffer, std::size_t end) override {
    if (failed_ || have_ >= end) return std::min(have_, end);
    const ssize_t got = read(file_, buffer + have_, end - have_);
    if (got < 0) failed_ = true;
    if (got > 0) have_ += static_cast<std::size_t>(got);
    return have_;
  }
  bool failed() const { return failed_ || file_ < 0; }

 private:
  const int folder_;
  int file_ = -1;
  std::size_t have_ = 0;
  bool failed_ = false;
};

// Reads one file's head; true when it could be opened and read.
bool ReadHead(int folder, const std::string& name, char* buffer) {
  if (asTheScan) {
    BareHeadReader reader(folder);
    tokivo::ReadFileHead(reader, name, buffer, kWindowBytes, &tokivo::ThreeStampsFound);
    return !reader.failed();
  }
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  if (journal >= 0 && fstat(fd, &status) != 0) {
    close(fd);
    return false;
  }
  const ssize_t got = read(fd, buffer, readBytes);
  close(fd);
  return got >= 0;
}

bool RenameFile(int folder, const std::string& name) {
  if (dryRun) return true;
  const std::string target = "f_" + name;
  struct stat status {};
  if (journal >= 0 && fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  if (renameat2(folder, name.c_str(), folder, target.c_str(), RENAME_NOREPLACE) != 0) return false;
  if (journal < 0) return true;
  const std::string line = name + "\t" + target + "\n";
  return write(journal, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// Walks the folder. With `found` given, the files are only listed (their folders stay open,
// in `folders`); without it each file is read and renamed at once.
void Walk(int folder, int depth, char* buffer, Counts& counts, std::vector<FoundFile>* found,
          std::vector<DIR*>& open) {
  DIR* dir = fdopendir(folder);
  if (dir == nullptr) {
    close(folder);
    return;
  }
  // The names are taken first: renaming while the listing runs could list a file twice.
  std::vector<std::string> files;
  std::vector<std::string> folders;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat status {};
      isFolder = fstatat(folder, entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
    }
    (isFolder ? folders : files).emplace_back(entry->d_name);
  }
  for (std::string& name : files) {
    if (found != nullptr) {
      found->push_back(FoundFile{folder, std::move(name)});
    } else if (ReadHead(folder, name, buffer) && RenameFile(folder, name)) {
      ++counts.renamed;
    } else {
      ++counts.failed;
    }
  }
  if (depth + 1 < kDepthLimit) {
    for (const std::string& name : folders) {
      const int child = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (child >= 0) Walk(child, depth + 1, buffer, counts, found, open);
    }
  }
  open.push_back(dir);  // closed at the end: the found files are named relative to it
}

// Reads every found file's head with `threads` threads, each taking the next file not taken.
void ReadAll(std::vector<FoundFile>& found, int threads) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < threads; ++t) {
    readers.emplace_back([&] {
      const auto buffer = std::make_unique<char[]>(kWindowBytes);
      for (std::size_t i = next++; i < found.size(); i = next++) {
        found[i].read = ReadHead(found[i].folder, found[i].name, buffer.get());
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
}

// Renames the read files of each folder on a thread of its own, in the order found.
void RenameByFolder(const std::vector<FoundFile>& found, Counts& counts) {
  std::vector<std::vector<const FoundFile*>> folders;
  for (const FoundFile& file : found) {
    if (folders.empty() || folders.back().front()->folder != file.folder) folders.emplace_back();
    folders.back().push_back(&file);
  }
  std::atomic<long> renamed{0};
  std::atomic<long> failed{0};
  std::vector<std::thread> renamers;
  for (const std::vector<const FoundFile*>& folder : folders) {
    renamers.emplace_back([&folder, &renamed, &failed] {
      for (const FoundFile* file : folder) {
        ++(file->read && RenameFile(file->folder, file->name) ? renamed : failed);
      }
    });
  }
  for (std::thread& renamer : renamers) renamer.join();
  counts.renamed += renamed;
  counts.failed += failed;
}

int Usage() {
  std::cerr << "usage: io_floor [--threads N] [--bytes B | --as-the-scan] [--folders-at-once] "
               "[--checked] [--dry-run] FOLDER\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = 0;
  bool foldersAtOnce = false;
  bool checked = false;
  int arg = 1;
  while (arg + 1 < argc) {
    if (std::strcmp(argv[arg], "--checked") == 0) {
      checked = true;
      ++arg;
      continue;
    }
    if (std::strcmp(argv[arg], "--as-the-scan") == 0) {
      asTheScan = true;
      ++arg;
      continue;
    }
    const bool isDryRun = std::strcmp(argv[arg], "--dry-run") == 0;
    if (isDryRun || std::strcmp(argv[arg], "--folders-at-once") == 0) {
      if (isDryRun) dryRun = true;
      if (!isDryRun) foldersAtOnce = true;
      ++arg;
      continue;
    }
    if (arg + 2 >= argc) return Usage();
    if (std::strcmp(argv[arg], "--threads") == 0) {
      threads = std::atoi(argv[arg + 1]);
      if (threads < 1 || threads > 1024) return Usage();
    } else if (std::strcmp(argv[arg], "--bytes") == 0) {
      const long bytes = std::atol(argv[arg + 1]);
      if (bytes < 1 || bytes > static_cast<long>(kWindowBytes)) return Usage();
      readBytes = static_cast<std::size_t>(bytes);
    } else {
      return Usage();
    }
    arg += 2;
  }
  if (arg + 1 != argc || (foldersAtOnce && threads == 0)) return Usage();
  const int root = open(argv[arg], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    std::cerr << "io_floor: cannot open " << argv[arg] << ": " << std::strerror(errno) << '\n';
    return 1;
  }
  if (checked) {
    journal = openat(root, "..", O_TMPFILE | O_WRONLY | O_APPEND | O_CLOEXEC, 0600);
    if (journal < 0) {
      std::cerr << "io_floor: no journal beside " << argv[arg] << ": " << std::strerror(errno)
                << '\n';
      return 1;
    }
  }
  std::vector<char> buffer(kWindowBytes);
  Counts counts;
  std::vector<DIR*> open;
  if (threads == 0) {
    Walk(root, 0, buffer.data(), counts, nullptr, open);
  } else {
    std::vector<FoundFile> found;
    Walk(root, 0, buffer.data(), counts, &found, open);
    ReadAll(found, threads);
    if (foldersAtOnce) {
      RenameByFolder(found, counts);
    } else {
      for (const FoundFile& file : found) {
        if (file.read && RenameFile(file.folder, file.name)) {
          ++counts.renamed;
        } else {
          ++counts.failed;
        }
      }
    }
  }
  for (DIR* dir : open) closedir(dir);  // closes each folder's descriptor too
  std::cout << counts.renamed << (dryRun ? " read, " : " renamed, ") << counts.failed
            << " not renamed\n";
  return counts.failed == 0 ? 0 : 1;
}
