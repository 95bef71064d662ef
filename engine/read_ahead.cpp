// The read-ahead of file heads: entries are taken in order by whichever reader is free; entry i
// reads into window i % slots once the scan has given back entry i - slots, so at most `slots`
// heads are held and the scan meets them in its own order.
#include "engine/read_ahead.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "engine/date_stamp.h"

namespace tokivo {

namespace {

// Looks this many times before a wait sleeps.
constexpr int kLooksBeforeSleep = 64;

// How often a waiting scan asks whether to stop: a stop is seen well within a second.
constexpr std::chrono::milliseconds kWaitTick{50};

// How long a stopped scan waits for the reads in flight before it leaves them behind.
constexpr std::chrono::milliseconds kAbandonAfter{300};

std::atomic<int> readersRunning{0};

}  // namespace

void HeadReadAhead::Mark::Set(std::size_t value) {
  value_.store(value, std::memory_order_seq_cst);
  // A waiter counts itself among the sleepers before its last look at the number: it sees the new
  // number then, or is counted here and woken.
  if (sleepers_.load(std::memory_order_seq_cst) > 0) {
    { const std::lock_guard<std::mutex> lock(mutex_); }
    changed_.notify_all();
  }
}

std::optional<std::size_t> HeadReadAhead::Mark::WaitFor(std::size_t wanted,
                                                        const std::function<bool()>* whileWaiting) {
  const auto arrived = [wanted](std::size_t value) { return value == wanted || value == kStopped; };
  for (int look = 0; look < kLooksBeforeSleep; ++look) {
    const std::size_t value = value_.load(std::memory_order_acquire);
    if (arrived(value)) return value;
    std::this_thread::yield();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  std::size_t value = value_.load(std::memory_order_seq_cst);
  while (!arrived(value)) {
    if (whileWaiting == nullptr || !*whileWaiting) {
      changed_.wait(lock);
    } else if (changed_.wait_for(lock, kWaitTick) == std::cv_status::timeout) {
      lock.unlock();
      const bool stop = (*whileWaiting)();
      lock.lock();
      if (stop) {
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
        return std::nullopt;
      }
    }
    value = value_.load(std::memory_order_seq_cst);
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
  return value;
}

HeadReadAhead::Shared::Shared(FileSystem& files, std::span<const RenameEntry> entries,
                              std::size_t slotCount, EnoughBytes enough)
    : files(files), enough(enough), slots(slotCount) {
  paths.reserve(entries.size());
  for (const RenameEntry& entry : entries) {
    paths.push_back(entry.sourcePath);
  }
  for (std::size_t k = 0; k < slots.size(); ++k) {
    slots[k].window = std::make_unique<char[]>(kReadWindowBytes);
    slots[k].freeFor.Set(k);
  }
}

HeadReadAhead::HeadReadAhead(FileSystem& files, std::span<const RenameEntry> entries,
                             std::size_t inFlight, EnoughBytes enough)
    : shared_(
          std::make_shared<Shared>(files, entries, std::max<std::size_t>(inFlight, 1), enough)) {
  const std::size_t readers = std::min(shared_->slots.size(), entries.size());
  readers_.reserve(readers);
  for (std::size_t r = 0; r < readers; ++r) {
    try {
      readersRunning.fetch_add(1);
      try {
        readers_.emplace_back([shared = shared_] {
          ReadUntilDone(shared);
          {
            const std::lock_guard<std::mutex> lock(shared->mutex);
            --shared->running;
          }
          shared->ended.notify_all();
          readersRunning.fetch_sub(1);
        });
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        ++shared_->running;
      } catch (...) {
        readersRunning.fetch_sub(1);
        throw;
      }
    } catch (const std::system_error&) {
      if (readers_.empty()) throw;
      break;  // fewer readers: fewer reads in flight, the same heads
    }
  }
}

HeadReadAhead::~HeadReadAhead() {
  for (Slot& slot : shared_->slots) {
    slot.freeFor.Set(kStopped);
  }
  // Every head taken, no read is in flight: each reader ends at its next wait. Stopped earlier, a
  // reader may be in a read that takes long or never returns: after a short while the readers are
  // left to end on their own.
  bool ended = taken_ == shared_->paths.size();
  if (!ended) {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    ended = shared_->ended.wait_for(lock, kAbandonAfter, [this] { return shared_->running == 0; });
  }
  for (std::thread& reader : readers_) {
    if (ended) {
      reader.join();
    } else {
      reader.detach();
    }
  }
}

void HeadReadAhead::ReadUntilDone(const std::shared_ptr<Shared>& shared) {
  // Once the scan is over every window says kStopped, and the reader ends at its next wait.
  for (;;) {
    const std::size_t i = shared->nextToRead.fetch_add(1, std::memory_order_relaxed);
    if (i >= shared->paths.size()) return;
    Slot& slot = shared->slots[i % shared->slots.size()];
    if (slot.freeFor.WaitFor(i) == kStopped) return;
    try {
      slot.head = shared->files.ReadFileHead(shared->paths[i], slot.window.get(), kReadWindowBytes,
                                             shared->enough);
      slot.error = nullptr;
    } catch (...) {
      slot.head.reset();
      slot.error = std::current_exception();
    }
    slot.holds.Set(i);
  }
}

std::optional<ReadHead> HeadReadAhead::Take(std::size_t i,
                                            const std::function<bool()>& whileWaiting) {
  std::vector<Slot>& slots = shared_->slots;
  if (i > 0) {
    // The scan is done with the entry before: its window may take the next head due in it.
    slots[(i - 1) % slots.size()].freeFor.Set(i - 1 + slots.size());
  }
  Slot& slot = slots[i % slots.size()];
  if (!slot.holds.WaitFor(i, &whileWaiting)) {
    return std::nullopt;
  }
  taken_ = i + 1;
  if (slot.error) {
    std::rethrow_exception(slot.error);
  }
  return ReadHead{slot.head, slot.window.get()};
}

int HeadReadAhead::ReadersRunning() { return readersRunning.load(); }

}  // namespace tokivo
