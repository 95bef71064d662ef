// File-system access on Windows, through the ANSI forms of the calls: every path is a byte string
// in the ANSI code page and passes through unconverted. Every call reports failure by its result;
// nothing here throws.
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace tokivo {

namespace {

// Closes a file handle on every way out.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Ends a listing that FindFirstFileA started.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

}  // namespace

bool IsFolderOrUnreadable(const std::string& path) {
  // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too.
  return (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ListFolder(const std::string& path,
                const std::function<void(std::string_view name, bool isFolder)>& onEntry) {
  const std::string pattern = path + "\\*.*";
  WIN32_FIND_DATAA entry{};
  const FindHandle find(FindFirstFileA(pattern.c_str(), &entry));
  if (!find.valid()) return false;
  do {
    onEntry(entry.cFileName, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileA(find.get(), &entry) != 0);
  return true;
}

std::optional<std::size_t> ReadFileHead(const std::string& path, char* buffer, std::size_t size) {
  const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::nullopt;
  // A name such as "con.jpg" opens a device, not a file: it is not read, so nothing waits on it.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  std::size_t total = 0;
  while (total < size) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer + total, want, &got, nullptr) || got == 0) break;
    total += got;
  }
  return total;
}

bool AppendToFile(const std::string& path, std::string_view text) {
  const FileHandle file(CreateFileA(path.c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  while (!text.empty()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(file.get(), text.data(), want, &wrote, nullptr) || wrote == 0) break;
    text.remove_prefix(wrote);
  }
  return true;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the call fails on an existing name (ERROR_ALREADY_EXISTS);
  // on Windows the check and the rename are one step of the file system.
  return MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  const FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  while (!bytes.empty()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(file.get(), bytes.data(), want, &wrote, nullptr) || wrote == 0) return false;
    bytes.remove_prefix(wrote);
  }
  return true;
}

CreateFolderResult CreateFolder(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr) != 0) return CreateFolderResult::kCreated;
  return GetLastError() == ERROR_ALREADY_EXISTS ? CreateFolderResult::kAlreadyExists
                                                : CreateFolderResult::kFailed;
}

std::optional<std::string> ExecutablePath() {
  std::string path(MAX_PATH, '\0');
  const DWORD size = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A path that does not fit comes back cut, with the buffer's size as its length.
  if (size == 0 || size >= path.size()) return std::nullopt;
  path.resize(size);
  return path;
}

}  // namespace tokivo
