// The engine's file system on this host: the platform's calls, their results in the engine's
// terms.
#include "app/host_file_system.h"

#include "platform/files.h"
#include "platform/local_time.h"

namespace tokivo {

namespace {

FileIdentity IdentityFrom(const FileId& id) {
  FileIdentity identity;
  identity.volume = id.volume;
  identity.index = id.index;
  identity.indexLasts = id.indexLasts;
  identity.size = id.size;
  identity.modifiedNanoseconds = id.modifiedNanoseconds;
  return identity;
}

NameKind KindFrom(FileKind kind) {
  switch (kind) {
    case FileKind::kMissing:
      return NameKind::kMissing;
    case FileKind::kFile:
      return NameKind::kFile;
    case FileKind::kFolder:
      return NameKind::kFolder;
    case FileKind::kLink:
      return NameKind::kLink;
    case FileKind::kOther:
      return NameKind::kOther;
    case FileKind::kUnreadable:
      break;
  }
  return NameKind::kUnreadable;
}

}  // namespace

bool HostFileSystem::IsFolderOrUnreadable(const std::string& path) {
  return tokivo::IsFolderOrUnreadable(path);
}

std::optional<FileIdentity> HostFileSystem::IdentityOf(const std::string& path) {
  const std::optional<FileId> id = tokivo::IdentityOf(path);
  if (!id) return std::nullopt;
  return IdentityFrom(*id);
}

NameStatus HostFileSystem::StatusOfName(const std::string& path) {
  const FileStatus status = tokivo::StatusOfName(path);
  return NameStatus{KindFrom(status.kind), IdentityFrom(status.identity), status.size,
                    status.modified};
}

bool HostFileSystem::ListFolder(
    const std::string& path,
    const std::function<void(std::string_view name, bool isFolder)>& onEntry) {
  return tokivo::ListFolder(path, onEntry);
}

std::optional<FileHead> HostFileSystem::ReadFileHead(const std::string& path, char* buffer,
                                                     std::size_t size, EnoughBytes enough) {
  FileId id;
  const std::optional<std::size_t> bytes = tokivo::ReadFileHead(path, buffer, size, &id, enough);
  if (!bytes) return std::nullopt;
  return FileHead{*bytes, IdentityFrom(id)};
}

AppendOutcome HostFileSystem::AppendLine(const std::string& path, std::string_view line) {
  switch (tokivo::AppendLine(path, line)) {
    case AppendResult::kWritten:
      return AppendOutcome::kWritten;
    case AppendResult::kCannotOpen:
      return AppendOutcome::kCannotOpen;
    case AppendResult::kNotWritten:
      break;
  }
  return AppendOutcome::kNotWritten;
}

std::optional<std::string> HostFileSystem::ReadWholeFile(const std::string& path) {
  return tokivo::ReadWholeFile(path);
}

bool HostFileSystem::DropFileStart(
    const std::string& path, const std::function<std::size_t(std::string_view text)>& bytesToDrop) {
  return tokivo::DropFileStart(path, bytesToDrop);
}

RenameOutcome HostFileSystem::RenameNoReplace(const std::string& from, const std::string& to,
                                              std::string& keptAs) {
  switch (tokivo::RenameNoReplace(from, to, &keptAs)) {
    case RenameResult::kRenamed:
      return RenameOutcome::kRenamed;
    case RenameResult::kNameTaken:
      return RenameOutcome::kNameTaken;
    case RenameResult::kSourceGone:
      return RenameOutcome::kSourceGone;
    case RenameResult::kNameLeftTwice:
      return RenameOutcome::kNameLeftTwice;
    case RenameResult::kChanged:
      return RenameOutcome::kChanged;
    case RenameResult::kKeptAside:
      return RenameOutcome::kKeptAside;
    case RenameResult::kFailed:
      break;
  }
  return RenameOutcome::kFailed;
}

LocalTime HostFileSystem::Now() {
  const std::tm now = LocalTimeNow();
  return LocalTime{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                   now.tm_hour,        now.tm_min,     now.tm_sec};
}

}  // namespace tokivo
