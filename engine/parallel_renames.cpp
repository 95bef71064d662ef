// Renames of several folders at once: a few threads, each taking the next folder not taken and
// renaming its entries in order, the next entry's checks under way meanwhile, each rename after the
// record of the one before it.
#include "engine/parallel_renames.h"

#include <algorithm>
#include <deque>
#include <system_error>
#include <utility>

namespace tokivo {

ParallelRenames::ParallelRenames(std::vector<std::vector<std::size_t>> folders,
                                 std::size_t entryCount, std::function<bool(std::size_t)> check,
                                 std::function<void(std::size_t)> rename, int threads)
    : folders_(std::move(folders)),
      check_(std::move(check)),
      rename_(std::move(rename)),
      states_(entryCount, State::kNotStarted) {
  for (const std::vector<std::size_t>& folder : folders_) {
    for (const std::size_t i : folder) states_[i] = State::kQueued;
  }
  const std::size_t wanted = std::min(folders_.size(), static_cast<std::size_t>(threads));
  for (std::size_t t = 0; t < wanted; ++t) {
    try {
      threads_.emplace_back([this] { Run(); });
    } catch (const std::system_error&) {
      break;  // the threads already running take every folder
    }
  }
}

ParallelRenames::~ParallelRenames() {
  Stop();
  for (std::thread& thread : threads_) thread.join();
}

void ParallelRenames::Stop() {
  const std::lock_guard<std::mutex> lock(mutex_);
  stop_ = true;
  changed_.notify_all();  // a folder waiting for a record goes on to its end
}

void ParallelRenames::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (nextFolder_ < folders_.size()) RenameFolder(folders_[nextFolder_++], lock);
}

void ParallelRenames::RenameFolder(const std::vector<std::size_t>& folder,
                                   std::unique_lock<std::mutex>& lock) {
  // The checks of the entries after the one at hand, under way on threads of their own, in order.
  std::deque<std::future<bool>> checksAhead;
  std::size_t nextToCheck = 0;
  const auto waitForChecksAhead = [&] {
    lock.unlock();  // they write to their entries: done before the entries are given back
    for (std::future<bool>& check : checksAhead) check.wait();
    checksAhead.clear();
    lock.lock();
  };
  for (std::size_t at = 0; at < folder.size(); ++at) {
    const std::size_t i = folder[at];
    // The folder's rename before this one is recorded first: the lanes never run ahead of the
    // journal by more than the rename each has under way.
    if (at > 0) {
      changed_.wait(lock, [&] { return stop_ || states_[folder[at - 1]] != State::kAttempted; });
    }
    if (stop_) {
      if (!checksAhead.empty()) waitForChecksAhead();
      states_[i] = State::kNotStarted;
      changed_.notify_all();
      continue;
    }
    lock.unlock();
    bool goesOn = false;
    if (nextToCheck > at) {
      goesOn = checksAhead.front().get();
      checksAhead.pop_front();
    } else {
      goesOn = check_(i);
      nextToCheck = at + 1;
    }
    // The next entries' checks while this one is renamed; where no thread can be had, an entry is
    // checked in its turn.
    while (nextToCheck < folder.size() && nextToCheck <= at + kChecksAhead) {
      try {
        checksAhead.push_back(std::async(std::launch::async, check_, folder[nextToCheck]));
      } catch (const std::system_error&) {
        break;
      }
      ++nextToCheck;
    }
    if (goesOn) rename_(i);
    lock.lock();
    states_[i] = State::kAttempted;
    toRecord_.push_back(i);
    changed_.notify_all();
  }
  if (!checksAhead.empty()) waitForChecksAhead();
  // And the folder's last before the next folder's first.
  changed_.wait(lock, [&] { return stop_ || states_[folder.back()] != State::kAttempted; });
}

ParallelRenames::Done ParallelRenames::WaitFor(std::size_t i,
                                               const std::function<bool()>& stopRequested,
                                               std::chrono::milliseconds tick,
                                               const std::function<void(std::size_t)>& record) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto nextAsk = std::chrono::steady_clock::now() + tick;
  for (;;) {
    if (!toRecord_.empty()) {
      std::vector<std::size_t> attempted;
      attempted.swap(toRecord_);
      lock.unlock();  // the renames go on while the records are written
      for (const std::size_t j : attempted) record(j);
      lock.lock();
      for (const std::size_t j : attempted) states_[j] = State::kRecorded;
      changed_.notify_all();
      continue;
    }
    if (states_[i] != State::kQueued) break;
    // Asked by the clock, not by the wake-ups: other folders' renames may wake this thread far
    // more often than every tick.
    if (std::chrono::steady_clock::now() >= nextAsk) {
      if (!stop_) {
        lock.unlock();  // the host's answer may take a while; the renames go on meanwhile
        const bool stop = stopRequested();
        lock.lock();
        if (stop) stop_ = true;
        changed_.notify_all();
      }
      nextAsk = std::chrono::steady_clock::now() + tick;
      continue;
    }
    changed_.wait_until(lock, nextAsk,
                        [&] { return states_[i] != State::kQueued || !toRecord_.empty(); });
  }
  return states_[i] == State::kRecorded ? Done::kAttempted : Done::kNotStarted;
}

}  // namespace tokivo
