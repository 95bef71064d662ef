// How the engine reads a file's head, and appends lines where a file system keeps no file open.
#include "engine/file_system.h"

#include <algorithm>
#include <utility>

#include "engine/exif_date.h"

namespace tokivo {

namespace {

class AppendLineEach final : public FileSystem::LineAppender {
 public:
  AppendLineEach(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  AppendOutcome Append(std::string_view line) override { return files_.AppendLine(path_, line); }

 private:
  FileSystem& files_;
  std::string path_;
};

}  // namespace

std::unique_ptr<FileSystem::LineAppender> FileSystem::OpenForAppending(const std::string& path) {
  return std::make_unique<AppendLineEach>(*this, path);
}

std::optional<FilePart> FileSystem::ReadFilePart(const std::string& path, uint64_t offset,
                                                 std::size_t count) {
  std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return std::nullopt;
  FilePart part;
  part.fileSize = text->size();
  if (offset < text->size()) part.bytes = text->substr(static_cast<std::size_t>(offset), count);
  return part;
}

std::optional<FileHead> FileSystem::ReadFileHead(const std::string& path, char* buffer,
                                                 std::size_t size, EnoughBytes enough) {
  const std::unique_ptr<HeadReader> reader = NewHeadReader();
  return tokivo::ReadFileHead(*reader, path, buffer, size, enough);
}

std::size_t NextHeadRequest(const char* window, std::size_t have, std::size_t asked,
                            std::size_t size, EnoughBytes enough) {
  if (asked == 0) return enough != nullptr && size > kFirstRequestBytes ? kFirstRequestBytes : size;
  // The file ended short of the request, or the window is full.
  if (have < asked || asked >= size) return 0;
  if (enough(window, have)) return 0;
  if (asked == kFirstRequestBytes) {
    // A quarter to a third of a camera's photos hold a maker note or a preview before their
    // dates. Where the first bytes tell how far the dates reach, a request to there, in whole
    // pages, may end the read short of the window: fewer bytes to copy and to scan.
    const std::size_t reach = ExifDatesReach(window, have);
    if (reach > have && reach < size) {
      const std::size_t pages = (reach + kFirstRequestBytes - 1) / kFirstRequestBytes;
      return std::min(pages * kFirstRequestBytes, size);
    }
  }
  return size;
}

std::optional<FileHead> ReadFileHead(FileSystem::HeadReader& reader, const std::string& path,
                                     char* buffer, std::size_t size, EnoughBytes enough,
                                     bool withIdentity) {
  std::optional<FileIdentity> identity;
  if (withIdentity) {
    identity = reader.Open(path);
  } else if (reader.OpenForBytes(path)) {
    identity = FileIdentity{};
  }
  if (!identity) return std::nullopt;
  std::size_t have = 0;
  std::size_t asked = 0;
  while (const std::size_t end = NextHeadRequest(buffer, have, asked, size, enough)) {
    have = reader.ReadUpTo(buffer, end);
    asked = end;
  }
  return FileHead{have, *identity};
}

void FileSystem::HeadReader::ReadHeads(std::span<const std::string> paths, char* windows,
                                       std::size_t size, EnoughBytes enough, bool withIdentity,
                                       std::span<HeadRead> heads) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    HeadRead& read = heads[i];
    try {
      read.head =
          tokivo::ReadFileHead(*this, paths[i], windows + i * size, size, enough, withIdentity);
      read.error = nullptr;
    } catch (...) {
      read.head.reset();
      read.error = std::current_exception();
    }
  }
}

}  // namespace tokivo
