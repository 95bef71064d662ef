// The host's file system with faults put in where a test says: a chosen call on a chosen path
// fails, every time or from its nth time on, a hook runs before every call, and the clock can be
// pinned. Faults are keyed by path (a rename by its source), so a case stays the same whatever
// order reads come in; the counts are kept under a lock, so reads may overlap.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/host_file_system.h"
#include "engine/file_system.h"

namespace tokivo::test_support {

// Waits, as it goes, for the readers that a stopped scan left in their reads, so that what they use
// (the file system, the locks and sleeps of its hooks) outlives them: declare it after those.
class ReadersLeftBehindAwaited {
 public:
  ReadersLeftBehindAwaited() = default;
  ~ReadersLeftBehindAwaited();
  ReadersLeftBehindAwaited(const ReadersLeftBehindAwaited&) = delete;
  ReadersLeftBehindAwaited& operator=(const ReadersLeftBehindAwaited&) = delete;
};

class FaultFileSystem : public FileSystem {
 public:
  enum class Call {
    kIsFolder,
    kIdentityOf,
    kStatusOfName,
    kListFolder,
    kReadFileHead,
    kAppendLine,
    kReadWholeFile,
    kDropFileStart,
    kRenameNoReplace,
  };

  // The call on `path` fails from its `fromNth` time on (1: every time). A failed folder test says
  // "folder" (unreadable), a failed identity or status says "unreadable", a failed listing does
  // not start, a failed read cannot open, a failed append writes nothing (`appendFailure`), a
  // failed whole read cannot open, a failed drop changes nothing, a failed rename changes nothing
  // (`renameFailure`).
  void Fail(Call call, const std::string& path, int fromNth = 1);
  AppendOutcome appendFailure = AppendOutcome::kNotWritten;
  RenameOutcome renameFailure = RenameOutcome::kFailed;
  // Inode numbers that do not last (as on FAT, exFAT and FUSE): every look at a file gives it
  // another index, and says the index does not last.
  bool indexChangesAtEveryLook = false;
  // Runs before every call, with the call and its path (a rename's source), before the fault.
  std::function<void(Call call, const std::string& path)> beforeCall;

  // Now() answers this time from here on.
  void PinTime(const LocalTime& time);
  // How many times the call was made on the path.
  int CountOf(Call call, const std::string& path) const;

  bool IsFolderOrUnreadable(const std::string& path) override;
  std::optional<FileIdentity> IdentityOf(const std::string& path) override;
  NameStatus StatusOfName(const std::string& path) override;
  bool ListFolder(
      const std::string& path,
      const std::function<void(std::string_view name, bool isFolder)>& onEntry) override;
  // A failed open cannot open (Call::kReadFileHead).
  std::unique_ptr<HeadReader> NewHeadReader() override;
  AppendOutcome AppendLine(const std::string& path, std::string_view line) override;
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  bool DropFileStart(const std::string& path,
                     const std::function<std::size_t(std::string_view text)>& bytesToDrop) override;
  using FileSystem::RenameNoReplace;
  RenameOutcome RenameNoReplace(const std::string& from, const std::string& to,
                                std::string& keptAs) override;
  LocalTime Now() override;

 private:
  // Runs the hook, counts the call and tells whether it fails this time.
  bool Fails(Call call, const std::string& path);

  HostFileSystem real_;
  mutable std::mutex mutex_;
  std::map<std::pair<Call, std::string>, int> failFrom_;
  std::map<std::pair<Call, std::string>, int> counts_;
  std::optional<LocalTime> pinnedTime_;
  std::atomic<uint64_t> nextIndex_{1};
};

}  // namespace tokivo::test_support
