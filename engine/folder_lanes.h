// Renames of several folders at once on a local disk, where a rename takes some microseconds and
// the kernel lets renames in different folders run side by side (it keeps those of one folder one
// after another). Each lane takes the next folder not taken and attempts its entries in list
// order, each one whole on the lane's thread: the look at the name, the rename, and the journal
// record written before the lane's next rename, so a crash leaves at most one rename per lane
// without its record, and no hand-over to another thread waits between two renames. One folder's
// entries stay in list order, so a name an earlier rename of the folder takes is taken for the
// later ones exactly as one at a time. The batch's thread takes the outcomes in list order, as
// many as are done, and sleeps only when the one it needs is still to come.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/rename_list.h"

namespace tokivo {

class FolderLanes {
 public:
  // Attempts entry i on a lane's thread (checks, renames, records it) and gives its outcome; the
  // name of its own the file was left under, if any, goes to `keptAs`. It must not throw.
  using Attempt = std::function<EntryOutcome(std::size_t i, std::string& keptAs)>;

  // `folders` holds, per folder, the indices of its entries in list order (every index below
  // `entryCount`, each in one folder only); folders are handed out in the order given, to
  // `threads` lanes at most.
  FolderLanes(std::vector<std::vector<uint32_t>> folders, std::size_t entryCount, Attempt attempt,
              int threads);
  // Stops and waits for the attempts under way.
  ~FolderLanes();
  FolderLanes(const FolderLanes&) = delete;
  FolderLanes& operator=(const FolderLanes&) = delete;

  // False when no thread could be started: nothing was attempted, the caller goes on without.
  bool running() const { return !threads_.empty(); }

  // The outcome of entry i (one of the folders') once it has been attempted; nothing when a stop
  // came before its turn. Every `tick` while it waits, `stopRequested` is asked; once it says yes,
  // no attempt starts any more. Only the caller's thread calls it.
  std::optional<EntryOutcome> WaitFor(std::size_t i, const std::function<bool()>& stopRequested,
                                      std::chrono::milliseconds tick);
  // The name of its own that entry i's file was left under, once WaitFor gave its outcome.
  std::string KeptAs(std::size_t i);

  // No attempt starts from here on; the ones under way end.
  void Stop();

 private:
  static constexpr uint8_t kQueued = 0;
  static constexpr uint8_t kNotStarted = 0xFF;  // any other state: the outcome's value + 1
  static constexpr std::size_t kNobody = SIZE_MAX;
  // The caller, once it has to wait, sleeps until this many more of the folder's entries are done
  // (or the folder is): woken once for a run of outcomes, not once an entry.
  static constexpr std::size_t kWokenFor = 64;

  void Run();
  void Settle(std::size_t i, uint8_t state);

  std::vector<std::vector<uint32_t>> folders_;
  std::vector<uint32_t> folderOf_;  // of every entry in a folder
  Attempt attempt_;
  std::unique_ptr<std::atomic<uint8_t>[]> states_;
  std::atomic<std::size_t> nextFolder_{0};
  std::atomic<bool> stop_{false};
  // The entry the caller sleeps for: the lane that settles it wakes the caller.
  std::atomic<std::size_t> waitingFor_{kNobody};
  std::mutex mutex_;  // for the caller's sleep, and keptAs_
  std::condition_variable settled_;
  std::map<std::size_t, std::string> keptAs_;  // under the mutex; rare
  std::vector<std::thread> threads_;
};

}  // namespace tokivo
