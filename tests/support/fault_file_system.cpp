#include "tests/support/fault_file_system.h"

#include <chrono>
#include <thread>

#include "engine/read_ahead.h"

namespace tokivo::test_support {

ReadersLeftBehindAwaited::~ReadersLeftBehindAwaited() {
  for (int tick = 0; tick < 12000 && HeadReadAhead::ReadersRunning() > 0; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void FaultFileSystem::Fail(Call call, const std::string& path, int fromNth) {
  const std::lock_guard<std::mutex> lock(mutex_);
  failFrom_[{call, path}] = fromNth;
}

void FaultFileSystem::PinTime(const LocalTime& time) {
  const std::lock_guard<std::mutex> lock(mutex_);
  pinnedTime_ = time;
}

int FaultFileSystem::CountOf(Call call, const std::string& path) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = counts_.find({call, path});
  return found == counts_.end() ? 0 : found->second;
}

bool FaultFileSystem::Fails(Call call, const std::string& path) {
  if (beforeCall) {
    beforeCall(call, path);
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  const int count = ++counts_[{call, path}];
  const auto found = failFrom_.find({call, path});
  return found != failFrom_.end() && count >= found->second;
}

bool FaultFileSystem::IsFolderOrUnreadable(const std::string& path) {
  return Fails(Call::kIsFolder, path) || real_.IsFolderOrUnreadable(path);
}

std::optional<FileIdentity> FaultFileSystem::IdentityOf(const std::string& path) {
  if (Fails(Call::kIdentityOf, path)) {
    return std::nullopt;
  }
  return real_.IdentityOf(path);
}

NameStatus FaultFileSystem::StatusOfName(const std::string& path) {
  if (Fails(Call::kStatusOfName, path)) {
    return NameStatus{NameKind::kUnreadable, {}};
  }
  NameStatus status = real_.StatusOfName(path);
  if (indexChangesAtEveryLook) {
    status.identity.index = nextIndex_++;
    status.identity.indexLasts = false;
  }
  return status;
}

bool FaultFileSystem::ListFolder(
    const std::string& path,
    const std::function<void(std::string_view name, bool isFolder)>& onEntry) {
  return !Fails(Call::kListFolder, path) && real_.ListFolder(path, onEntry);
}

std::optional<FileHead> FaultFileSystem::ReadFileHead(const std::string& path, char* buffer,
                                                      std::size_t size, EnoughBytes enough) {
  if (Fails(Call::kReadFileHead, path)) {
    return std::nullopt;
  }
  std::optional<FileHead> head = real_.ReadFileHead(path, buffer, size, enough);
  if (head && indexChangesAtEveryLook) {
    head->identity.index = nextIndex_++;
    head->identity.indexLasts = false;
  }
  return head;
}

std::optional<std::string> FaultFileSystem::ReadWholeFile(const std::string& path) {
  if (Fails(Call::kReadWholeFile, path)) return std::nullopt;
  return real_.ReadWholeFile(path);
}

bool FaultFileSystem::DropFileStart(
    const std::string& path, const std::function<std::size_t(std::string_view text)>& bytesToDrop) {
  if (Fails(Call::kDropFileStart, path)) return false;
  return real_.DropFileStart(path, bytesToDrop);
}

AppendOutcome FaultFileSystem::AppendLine(const std::string& path, std::string_view line) {
  if (Fails(Call::kAppendLine, path)) {
    return appendFailure;
  }
  return real_.AppendLine(path, line);
}

RenameOutcome FaultFileSystem::RenameNoReplace(const std::string& from, const std::string& to,
                                               std::string& keptAs) {
  if (Fails(Call::kRenameNoReplace, from)) {
    return renameFailure;
  }
  return real_.RenameNoReplace(from, to, keptAs);
}

LocalTime FaultFileSystem::Now() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (pinnedTime_) {
      return *pinnedTime_;
    }
  }
  return real_.Now();
}

}  // namespace tokivo::test_support
