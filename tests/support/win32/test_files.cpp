// Test fixtures on Windows. A fixture's path is UTF-8, as the paths the program handles are; it is
// turned into its wide form by the system's own converter (not the program's) and used with the
// wide calls and the "\\?\" prefix, so that a test can make a path of any length, and the temp
// folder is removed with every file in it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/path_split.h"
#include "tests/support/temp_folder.h"

namespace tokivo::test_support {

namespace {

// Where the folder part of a path ends (after its last separator): in UTF-8 no byte of a
// character is a separator.
std::size_t FolderEnd(const std::string& path) {
  const std::size_t last = path.find_last_of("\\/");
  return last == std::string::npos ? 0 : last + 1;
}

// The wide form of a UTF-8 path; an absolute path gets the prefix that lifts the
// 260-character limit, which also takes every name literally, so slashes become backslashes.
std::wstring Wide(const std::string& path) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') wide = L"\\\\?\\" + wide;
  return wide;
}

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

// Removes a folder with everything in it; a link to a folder is removed, never followed.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry{};
  const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      const DWORD attributes = entry.dwFileAttributes;
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(path.c_str());
      } else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        RemoveDirectoryW(path.c_str());
      } else {
        RemoveTree(path);
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH + 1] = {};
  const DWORD size = GetTempPathW(MAX_PATH + 1, base);
  if (size == 0 || size > MAX_PATH) {
    ADD_FAILURE() << "no temp folder";
    return;
  }
  std::string folder = Utf8(std::wstring(base, size));
  if (folder.back() == '\\') folder.pop_back();
  // A random name that nobody else holds: creating the folder fails when the name exists.
  std::random_device random;
  const std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + "\\tokivo-test-";
    for (int i = 0; i < 8; ++i) candidate += letters[random() % letters.size()];
    if (CreateDirectoryW(Wide(candidate).c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
  ADD_FAILURE() << "cannot make a temp folder under " << folder;
}

TempFolder::~TempFolder() {
  if (!path_.empty()) RemoveTree(Wide(path_));
}

void MakeFolders(const std::string& path) {
  // The missing folders on the way, from the innermost out; then made from the outermost in.
  std::vector<std::string> missing;
  std::string folder = path;
  while (!folder.empty() && GetFileAttributesW(Wide(folder).c_str()) == INVALID_FILE_ATTRIBUTES) {
    missing.push_back(folder);
    const std::size_t end = FolderEnd(folder);
    if (end <= 1) break;
    folder.resize(end - 1);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    CreateDirectoryW(Wide(*it).c_str(), nullptr);
  }
}

void WriteFile(const std::string& path, std::string_view bytes) {
  const std::size_t folderEnd = FolderEnd(path);
  if (folderEnd > 1) MakeFolders(path.substr(0, folderEnd - 1));
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD wrote = 0;
  const bool written =
      file != INVALID_HANDLE_VALUE &&
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
      wrote == bytes.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!written) {
    ADD_FAILURE() << "cannot write " << path;
  }
}

std::string ReadFile(const std::string& path) {
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::string content;
  if (file == INVALID_HANDLE_VALUE) return content;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    content.append(buffer, got);
  }
  CloseHandle(file);
  return content;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> ListNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry{};
  const HANDLE find = FindFirstFileW((Wide(folder) + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8(name));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeSymbolicLink(const std::string& target, const std::string& link) {
  const std::size_t folderEnd = FolderEnd(link);
  const std::string seen =
      (target.size() >= 2 && target[1] == ':') ? target : link.substr(0, folderEnd) + target;
  const DWORD targetAttributes = GetFileAttributesW(Wide(seen).c_str());
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (targetAttributes != INVALID_FILE_ATTRIBUTES &&
      (targetAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  }
  std::wstring wideTarget = Wide(target);
  if (wideTarget.rfind(L"\\\\?\\", 0) == 0) wideTarget.erase(0, 4);
  CreateSymbolicLinkW(Wide(link).c_str(), wideTarget.c_str(), flags);
  // Wine reports success and makes nothing: only a link that is there counts.
  const DWORD attributes = GetFileAttributesW(Wide(link).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace tokivo::test_support
