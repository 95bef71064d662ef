// How the engine reads a file's head: the first request, and the rest only when it is needed.
#include "engine/file_system.h"

namespace tokivo {

std::optional<FileHead> FileSystem::ReadFileHead(const std::string& path, char* buffer,
                                                 std::size_t size, EnoughBytes enough) {
  const std::unique_ptr<HeadReader> reader = NewHeadReader();
  return tokivo::ReadFileHead(*reader, path, buffer, size, enough);
}

std::optional<FileHead> ReadFileHead(FileSystem::HeadReader& reader, const std::string& path,
                                     char* buffer, std::size_t size, EnoughBytes enough) {
  const std::optional<FileIdentity> identity = reader.Open(path);
  if (!identity) return std::nullopt;
  if (enough != nullptr && size > kFirstRequestBytes) {
    const std::size_t first = reader.ReadUpTo(buffer, kFirstRequestBytes);
    if (first < kFirstRequestBytes || enough(buffer, first)) return FileHead{first, *identity};
  }
  return FileHead{reader.ReadUpTo(buffer, size), *identity};
}

}  // namespace tokivo
