// The read-ahead of file heads: entries are taken in order by whichever reader is free; entry i
// reads into window i % slots once the scan has given back entry i - slots, so at most `slots`
// heads are held and the scan meets them in its own order.
#include "engine/read_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/date_stamp.h"

namespace tokivo {

namespace {

// Looks this many times before a wait sleeps.
constexpr int kLooksBeforeSleep = 64;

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

std::size_t HeadReadAhead::Mark::WaitFor(std::size_t wanted) {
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
    changed_.wait(lock);
    value = value_.load(std::memory_order_seq_cst);
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
  return value;
}

HeadReadAhead::HeadReadAhead(FileSystem& files, std::span<const RenameEntry> entries,
                             std::size_t inFlight, EnoughBytes enough)
    : files_(files),
      entries_(entries),
      enough_(enough),
      slots_(std::max<std::size_t>(inFlight, 1)) {
  for (std::size_t k = 0; k < slots_.size(); ++k) {
    slots_[k].window = std::make_unique<char[]>(kReadWindowBytes);
    slots_[k].freeFor.Set(k);
  }
  const std::size_t readers = std::min(slots_.size(), entries_.size());
  readers_.reserve(readers);
  for (std::size_t r = 0; r < readers; ++r) {
    try {
      readers_.emplace_back([this] { ReadUntilDone(); });
    } catch (const std::system_error&) {
      if (readers_.empty()) throw;
      break;  // fewer readers: fewer reads in flight, the same heads
    }
  }
}

HeadReadAhead::~HeadReadAhead() {
  for (Slot& slot : slots_) {
    slot.freeFor.Set(kStopped);
  }
  for (std::thread& reader : readers_) {
    reader.join();
  }
}

void HeadReadAhead::ReadUntilDone() {
  // Once the scan is over every window says kStopped, and the reader ends at its next wait.
  for (;;) {
    const std::size_t i = nextToRead_.fetch_add(1, std::memory_order_relaxed);
    if (i >= entries_.size()) return;
    Slot& slot = slots_[i % slots_.size()];
    if (slot.freeFor.WaitFor(i) == kStopped) return;
    try {
      slot.head =
          files_.ReadFileHead(entries_[i].sourcePath, slot.window.get(), kReadWindowBytes, enough_);
      slot.error = nullptr;
    } catch (...) {
      slot.head.reset();
      slot.error = std::current_exception();
    }
    slot.holds.Set(i);
  }
}

ReadHead HeadReadAhead::Take(std::size_t i) {
  if (i > 0) {
    // The scan is done with the entry before: its window may take the next head due in it.
    slots_[(i - 1) % slots_.size()].freeFor.Set(i - 1 + slots_.size());
  }
  Slot& slot = slots_[i % slots_.size()];
  slot.holds.WaitFor(i);
  if (slot.error) {
    std::rethrow_exception(slot.error);
  }
  return ReadHead{slot.head, slot.window.get()};
}

}  // namespace tokivo
