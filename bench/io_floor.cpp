// io_floor FOLDER: the I/O that any renamer of these files cannot do without, and nothing else. It
// walks FOLDER and its sub-folders, and for every file does open / read of 32760 bytes / close /
// renameat2 (never replacing) to a new name, all relative to the folder's descriptor. No date is
// looked for and no name is planned: its time is the floor the renamers are measured against.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kReadBytes = 32760;
constexpr int kDepthLimit = 5;

struct Counts {
  long renamed = 0;
  long failed = 0;
};

void Walk(int folder, int depth, char* buffer, Counts& counts) {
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
  for (const std::string& name : files) {
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ++counts.failed;
      continue;
    }
    const ssize_t got = read(fd, buffer, kReadBytes);
    close(fd);
    const std::string target = "f_" + name;
    if (got >= 0 &&
        renameat2(folder, name.c_str(), folder, target.c_str(), RENAME_NOREPLACE) == 0) {
      ++counts.renamed;
    } else {
      ++counts.failed;
    }
  }
  if (depth + 1 < kDepthLimit) {
    for (const std::string& name : folders) {
      const int child = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (child >= 0) Walk(child, depth + 1, buffer, counts);
    }
  }
  closedir(dir);  // closes `folder` too
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: io_floor FOLDER\n";
    return 2;
  }
  const int root = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    std::cerr << "io_floor: cannot open " << argv[1] << ": " << std::strerror(errno) << '\n';
    return 1;
  }
  std::vector<char> buffer(kReadBytes);
  Counts counts;
  Walk(root, 0, buffer.data(), counts);
  std::cout << counts.renamed << " renamed, " << counts.failed << " not renamed\n";
  return counts.failed == 0 ? 0 : 1;
}
