// The engine's file system on this host: the platform's calls, and the local time in the engine's
// terms.
#include "app/host_file_system.h"

#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/local_time.h"

namespace tokivo {

// One set of open folders is made here and shared with the head readers, so a reader's share stays
// valid even if it outlives this object.
HostFileSystem::HostFileSystem() : folders_(NewOpenFolders()) {}

namespace {

class HostHeadReader final : public FileSystem::HeadReader {
 public:
  explicit HostHeadReader(std::shared_ptr<OpenFolders> folders)
      : folders_(folders), reader_(std::move(folders)) {}
  std::optional<FileIdentity> Open(const std::string& path) override { return reader_.Open(path); }
  bool OpenForBytes(const std::string& path) override { return reader_.OpenForBytes(path); }
  std::size_t ReadUpTo(char* buffer, std::size_t end) override {
    return reader_.ReadUpTo(buffer, end);
  }

  // Many heads with one call to the kernel where the host has a way to, the rest one by one.
  void ReadHeads(std::span<const std::string> paths, char* windows, std::size_t size,
                 EnoughBytes enough, bool withIdentity, std::span<HeadRead> reads) override {
    if (!batchTried_) {
      batchTried_ = true;
      batch_ = HeadBatchReader::Make(folders_);
    }
    if (!batch_) {
      FileSystem::HeadReader::ReadHeads(paths, windows, size, enough, withIdentity, reads);
      return;
    }
    heads_.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      heads_[i] = HeadBatchReader::Head{};
      heads_[i].path = &paths[i];
      heads_[i].buffer = windows + i * size;
    }
    batch_->Read(heads_, withIdentity,
                 [size, enough](const char* buffer, std::size_t have, std::size_t asked) {
                   return NextHeadRequest(buffer, have, asked, size, enough);
                 });
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const HeadBatchReader::Head& head = heads_[i];
      if (head.read) {
        reads[i].head = FileHead{head.bytes, withIdentity ? head.identity : FileIdentity{}};
        reads[i].error = nullptr;
      } else {
        FileSystem::HeadReader::ReadHeads(paths.subspan(i, 1), head.buffer, size, enough,
                                          withIdentity, reads.subspan(i, 1));
      }
    }
  }

 private:
  std::shared_ptr<OpenFolders> folders_;
  FileHeadReader reader_;
  bool batchTried_ = false;
  std::unique_ptr<HeadBatchReader> batch_;
  std::vector<HeadBatchReader::Head> heads_;
};

}  // namespace

bool HostFileSystem::IsFolderOrUnreadable(const std::string& path) {
  // The namespace is spelled out here and in the methods below because the bare name would find
  // the member itself, which would then call itself without end.
  return tokivo::IsFolderOrUnreadable(path);
}

std::optional<FileIdentity> HostFileSystem::IdentityOf(const std::string& path) {
  return tokivo::IdentityOf(path);
}

NameStatus HostFileSystem::StatusOfName(const std::string& path) {
  return tokivo::StatusOfName(path);
}

bool HostFileSystem::ListFolder(
    const std::string& path,
    const std::function<void(std::string_view name, bool isFolder)>& onEntry) {
  return tokivo::ListFolder(path, onEntry);
}

std::unique_ptr<FileSystem::HeadReader> HostFileSystem::NewHeadReader() {
  return std::make_unique<HostHeadReader>(folders_);
}

AppendOutcome HostFileSystem::AppendLine(const std::string& path, std::string_view line) {
  return tokivo::AppendLine(path, line);
}

std::optional<std::string> HostFileSystem::ReadWholeFile(const std::string& path) {
  return tokivo::ReadWholeFile(path);
}

std::optional<FilePart> HostFileSystem::ReadFilePart(const std::string& path, uint64_t offset,
                                                     std::size_t count) {
  return tokivo::ReadFilePart(path, offset, count);
}

namespace {

// Keeps one platform appender for a run of lines, where AppendLine is given the path anew for each
// line.
class HostLineAppender final : public FileSystem::LineAppender {
 public:
  explicit HostLineAppender(const std::string& path) : file_(path) {}
  AppendOutcome Append(std::string_view line) override { return file_.Append(line); }

 private:
  // Inside this class the bare name LineAppender means the engine's abstract base, so the
  // platform's class needs the namespace.
  tokivo::LineAppender file_;
};

}  // namespace

std::unique_ptr<FileSystem::LineAppender> HostFileSystem::OpenForAppending(
    const std::string& path) {
  // The pointer is never null and so tells nothing about the file; the outcome of Append is what a
  // caller has to check.
  return std::make_unique<HostLineAppender>(path);
}

bool HostFileSystem::DropFileStart(
    const std::string& path, const std::function<std::size_t(std::string_view text)>& bytesToDrop) {
  return tokivo::DropFileStart(path, bytesToDrop);
}

RenameOutcome HostFileSystem::RenameNoReplace(const std::string& from, const std::string& to,
                                              std::string& keptAs) {
  // The engine passes the kept name by reference and the platform call takes a pointer, so both
  // write to the caller's string.
  return tokivo::RenameNoReplace(from, to, &keptAs);
}

LocalTime HostFileSystem::Now() {
  // The clock is read once, so that all six fields belong to the same moment. tm_year counts from
  // 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
  const std::tm now = LocalTimeNow();
  return LocalTime{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                   now.tm_hour,        now.tm_min,     now.tm_sec};
}

}  // namespace tokivo
