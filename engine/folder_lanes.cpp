// Renames of several folders at once on a local disk: a few lanes, each taking the next folder not
// taken and attempting its entries whole and in order; the caller takes the outcomes in list order.
#include "engine/folder_lanes.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tokivo {

FolderLanes::FolderLanes(std::vector<std::vector<uint32_t>> folders, std::size_t entryCount,
                         Attempt attempt, int threads)
    : folders_(std::move(folders)),
      attempt_(std::move(attempt)),
      states_(std::make_unique<std::atomic<uint8_t>[]>(entryCount)) {
  // Entries of no folder are never attempted here.
  for (std::size_t i = 0; i < entryCount; ++i) states_[i].store(kNotStarted);
  folderOf_.resize(entryCount);
  for (std::size_t f = 0; f < folders_.size(); ++f) {
    for (const uint32_t i : folders_[f]) {
      states_[i].store(kQueued);
      folderOf_[i] = static_cast<uint32_t>(f);
    }
  }
  const std::size_t wanted = std::min(folders_.size(), static_cast<std::size_t>(threads));
  for (std::size_t t = 0; t < wanted; ++t) {
    try {
      threads_.emplace_back([this] { Run(); });
    } catch (const std::system_error&) {
      break;  // the lanes already running take every folder
    }
  }
}

FolderLanes::~FolderLanes() {
  Stop();
  for (std::thread& thread : threads_) thread.join();
}

void FolderLanes::Stop() { stop_.store(true); }

void FolderLanes::Settle(std::size_t i, uint8_t state) {
  states_[i].store(state);
  // Both sides write, then read the other's word (sequentially consistent): the caller either sees
  // the state before it sleeps, or is seen asleep for it here and woken.
  if (waitingFor_.load() == i) {
    { const std::lock_guard<std::mutex> lock(mutex_); }
    settled_.notify_one();
  }
}

void FolderLanes::Run() {
  for (std::size_t next; (next = nextFolder_.fetch_add(1)) < folders_.size();) {
    for (const uint32_t i : folders_[next]) {
      if (stop_.load()) {
        Settle(i, kNotStarted);
        continue;
      }
      std::string keptAs;
      const EntryOutcome outcome = attempt_(i, keptAs);
      if (!keptAs.empty()) {
        const std::lock_guard<std::mutex> lock(mutex_);
        keptAs_[i] = std::move(keptAs);
      }
      Settle(i, static_cast<uint8_t>(static_cast<uint8_t>(outcome) + 1));
    }
  }
}

std::optional<EntryOutcome> FolderLanes::WaitFor(std::size_t i,
                                                 const std::function<bool()>& stopRequested,
                                                 std::chrono::milliseconds tick) {
  std::size_t wakeAt = i;
  uint8_t state = states_[i].load();
  if (state == kQueued) {
    // A lane attempts its folder's entries in order: once the later one is done, so is i.
    const std::vector<uint32_t>& folder = folders_[folderOf_[i]];
    const auto at = std::lower_bound(folder.begin(), folder.end(), static_cast<uint32_t>(i));
    wakeAt = folder[std::min<std::size_t>(at - folder.begin() + kWokenFor, folder.size() - 1)];
  }
  while (state == kQueued) {
    bool timedOut = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      waitingFor_.store(wakeAt);
      state = states_[i].load();
      if (state == kQueued) {
        timedOut =
            !settled_.wait_for(lock, tick, [&] { return states_[wakeAt].load() != kQueued; });
      }
      waitingFor_.store(kNobody);
    }
    state = states_[i].load();
    if (timedOut && state == kQueued && !stop_.load() && stopRequested()) Stop();
  }
  if (state == kNotStarted) return std::nullopt;
  return static_cast<EntryOutcome>(state - 1);
}

std::string FolderLanes::KeptAs(std::size_t i) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = keptAs_.find(i);
  return found == keptAs_.end() ? std::string() : found->second;
}

}  // namespace tokivo
