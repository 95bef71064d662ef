// Renames of several folders at once, for storage where every rename waits on the wire (a network
// share, a slow FUSE mount): one folder's renames stay one after another in list order, so a name
// an earlier rename of the folder takes is taken for the later ones, as without threads; only
// different folders overlap, as the kernel lets them. Within a folder, the checks of the next
// entries (a look at the name, the head read again) run while the entry before them is renamed:
// they only read, and a rename of the folder never touches another entry's source name (a rename
// onto a name that stands is refused, a private name is a name of its own). The caller writes each
// rename's record as soon as it is done, whatever folder it is in, and a folder's next rename waits
// for the record of the one before it: a rename done lacks its record only for the moment the
// caller takes to write it, one per folder under way at most. The caller takes the outcomes
// themselves in list order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tokivo {

// Folders renamed at once at most: enough to hide the wait of a share, few enough that a NAS is
// not flooded.
inline constexpr int kFoldersRenamedAtOnce = 8;
// Entries of a folder checked ahead while the one before them is renamed: a check (a look at the
// name, the head read again) takes about as many round trips as a rename and a half.
inline constexpr std::size_t kChecksAhead = 2;

class ParallelRenames {
 public:
  // `folders` holds, per folder, the indices of its entries in list order (every index below
  // `entryCount`, each in one folder only). `check(i)` checks entry i and says whether its rename
  // goes on; `rename(i)` then renames it; both on threads of their own, and the checks of the
  // folder's next kChecksAhead entries may run while entry i is renamed. Folders are handed out in
  // the order given, up to `threads` at once.
  ParallelRenames(std::vector<std::vector<std::size_t>> folders, std::size_t entryCount,
                  std::function<bool(std::size_t)> check, std::function<void(std::size_t)> rename,
                  int threads);
  // Stops and waits for the renames under way.
  ~ParallelRenames();
  ParallelRenames(const ParallelRenames&) = delete;
  ParallelRenames& operator=(const ParallelRenames&) = delete;

  // False when no thread could be started: nothing was attempted, the caller goes on without.
  bool running() const { return !threads_.empty(); }

  enum class Done { kAttempted, kNotStarted };
  // Waits until entry i (one of the folders') has been attempted, or will never be because of a
  // stop. Meanwhile `record(j)` is called for every entry attempted, in the order they were, each
  // once: i's own before it returns kAttempted. Every `tick` while it waits, `stopRequested` is
  // asked; once it says yes, no rename starts any more. Only the caller's thread calls it.
  Done WaitFor(std::size_t i, const std::function<bool()>& stopRequested,
               std::chrono::milliseconds tick, const std::function<void(std::size_t)>& record);

  // No rename starts from here on; the ones under way end.
  void Stop();

 private:
  // kAttempted: done, its record not yet written; kRecorded: done and recorded.
  enum class State : uint8_t { kQueued, kAttempted, kRecorded, kNotStarted };
  void Run();
  void RenameFolder(const std::vector<std::size_t>& folder, std::unique_lock<std::mutex>& lock);

  std::vector<std::vector<std::size_t>> folders_;
  std::function<bool(std::size_t)> check_;
  std::function<void(std::size_t)> rename_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<State> states_;          // under the mutex
  std::vector<std::size_t> toRecord_;  // attempted, not yet recorded, in order; under the mutex
  std::size_t nextFolder_ = 0;         // under the mutex
  bool stop_ = false;                  // under the mutex
  std::vector<std::thread> threads_;
};

}  // namespace tokivo
