// The engine's file system on this host.
#include "app/host_file_system.h"

#include "platform/files.h"
#include "platform/local_time.h"

namespace tokivo {

bool HostFileSystem::IsFolderOrUnreadable(const std::string& path) {
  return tokivo::IsFolderOrUnreadable(path);
}

bool HostFileSystem::ListFolder(
    const std::string& path,
    const std::function<void(std::string_view name, bool isFolder)>& onEntry) {
  return tokivo::ListFolder(path, onEntry);
}

std::optional<std::size_t> HostFileSystem::ReadFileHead(const std::string& path, char* buffer,
                                                        std::size_t size) {
  return tokivo::ReadFileHead(path, buffer, size);
}

bool HostFileSystem::AppendToFile(const std::string& path, std::string_view text) {
  return tokivo::AppendToFile(path, text);
}

bool HostFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  return tokivo::RenameNoReplace(from, to);
}

LocalTime HostFileSystem::Now() {
  const std::tm now = LocalTimeNow();
  return LocalTime{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                   now.tm_hour,        now.tm_min,     now.tm_sec};
}

}  // namespace tokivo
