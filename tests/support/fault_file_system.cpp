/*
 * Hands file-system calls on to a real file system, except where a test has scripted a call to
 * fail for a path. The forwarding calls first ask Fails, which counts the call under its kind and
 * exact path and compares that count with the threshold set by Fail. A scripted failure returns
 * before the real call, so the disk stays untouched. The mutex guards the counts, the thresholds
 * and the pinned time.
 */
#include "tests/support/fault_file_system.h"

#include <chrono>
#include <thread>

#include "engine/read_ahead.h"

namespace tokivo::test_support {

// Polls every 10 ms until no reader runs, for at most 12000 ticks, about two minutes, so a stuck
// reader cannot hang the test run for good.
ReadersLeftBehindAwaited::~ReadersLeftBehindAwaited() {
  for (int tick = 0; tick < 12000 && HeadReadAhead::ReadersRunning() > 0; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void FaultFileSystem::Fail(Call call, const std::string& path, int fromNth) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Counting starts at 1 and includes calls made before this one: with 3, the first two go through
  // and the third and later ones fail. A second Fail for the same pair replaces the threshold.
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
  // Runs before the lock is taken, so the hook may itself use Fail or CountOf without deadlock; a
  // failure it sets already applies to this call.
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

std::unique_ptr<FileSystem::HeadReader> FaultFileSystem::NewHeadReader() {
  // Holds a reference to the file system that made it, so it must not outlive that object.
  class FaultHeadReader final : public HeadReader {
   public:
    FaultHeadReader(FaultFileSystem& files, std::unique_ptr<HeadReader> real)
        : files_(files), real_(std::move(real)) {}
    std::optional<FileIdentity> Open(const std::string& path) override {
      // Cleared first, so that after a failed reopen ReadUpTo gives 0 and not bytes of the file
      // opened before.
      opened_ = false;
      if (files_.Fails(Call::kReadFileHead, path)) return std::nullopt;
      std::optional<FileIdentity> identity = real_->Open(path);
      opened_ = identity.has_value();
      if (identity && files_.indexChangesAtEveryLook) {
        identity->index = files_.nextIndex_++;
        identity->indexLasts = false;
      }
      return identity;
    }
    std::size_t ReadUpTo(char* buffer, std::size_t end) override {
      return opened_ ? real_->ReadUpTo(buffer, end) : 0;
    }

   private:
    FaultFileSystem& files_;
    std::unique_ptr<HeadReader> real_;
    bool opened_ = false;
  };
  return std::make_unique<FaultHeadReader>(*this, real_.NewHeadReader());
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
  // Keyed by the old name only; keptAs is left as the caller passed it.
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
