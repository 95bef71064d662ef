// Test fixtures on a POSIX host, through the standard library's file system.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "tests/support/temp_folder.h"

namespace tokivo::test_support {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // A random name that nobody else holds: creating the folder fails when the name exists.
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  std::random_device random;
  const std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "tokivo-test-";
    for (int i = 0; i < 8; ++i) name += letters[random() % letters.size()];
    const fs::path candidate = base / name;
    // create_directory answers false, with no error, for a folder that is already there, so a
    // taken name just leads to another attempt. path_ is set only to a folder made here, because
    // the destructor removes whatever it names.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
  }
  ADD_FAILURE() << "cannot make a temp folder under " << base.string();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Give back write and search rights that a test may have taken away, so the folder can go.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // is_directory follows links, so without the second test a link to a folder would have the
    // rights of its target changed, perhaps outside the temp folder. The rights are added while
    // the iterator stands on the folder, before increment opens it to go in.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

void MakeFolders(const std::string& path) {
  std::error_code ignored;
  fs::create_directories(path, ignored);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  MakeFolders(fs::path(path).parent_path().string());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open sets the stream's fail bit and the write then does nothing, so this one test
  // reports both.
  if (!out) {
    ADD_FAILURE() << "cannot write " << path;
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // symlink_status looks at the name itself, so a link whose target is gone still counts as
  // existing.
  return fs::exists(fs::symlink_status(path, ignored));
}

std::vector<std::string> ListNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  // A folder that cannot be opened gives the end iterator, hence an empty list.
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  // The iteration order is unspecified; sorting lets a test compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeSymbolicLink(const std::string& target, const std::string& link) {
  if (symlink(target.c_str(), link.c_str()) == 0) return true;
  ADD_FAILURE() << "cannot link " << link << " to " << target << ": " << std::strerror(errno);
  return false;
}

}  // namespace tokivo::test_support
