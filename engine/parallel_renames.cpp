// Renames of several folders at once: a few threads, each taking the next folder not taken and
// renaming its entries in order.
#include "engine/parallel_renames.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tokivo {

ParallelRenames::ParallelRenames(std::vector<std::vector<std::size_t>> folders,
                                 std::size_t entryCount, std::function<void(std::size_t)> attempt,
                                 int threads)
    : folders_(std::move(folders)),
      attempt_(std::move(attempt)),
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
}

void ParallelRenames::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (nextFolder_ < folders_.size()) {
    const std::vector<std::size_t>& folder = folders_[nextFolder_++];
    for (const std::size_t i : folder) {
      if (stop_) {
        states_[i] = State::kNotStarted;
      } else {
        lock.unlock();
        attempt_(i);
        lock.lock();
        states_[i] = State::kAttempted;
      }
      changed_.notify_all();
    }
  }
}

ParallelRenames::Done ParallelRenames::WaitFor(std::size_t i,
                                               const std::function<bool()>& stopRequested,
                                               std::chrono::milliseconds tick) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (states_[i] == State::kQueued) {
    if (changed_.wait_for(lock, tick, [&] { return states_[i] != State::kQueued; })) break;
    if (!stop_) {
      lock.unlock();  // the host's answer may take a while; the renames go on meanwhile
      const bool stop = stopRequested();
      lock.lock();
      if (stop) stop_ = true;
    }
  }
  return states_[i] == State::kAttempted ? Done::kAttempted : Done::kNotStarted;
}

}  // namespace tokivo
