// The read-ahead of file heads: entries are taken in order by whichever reader is free; entry i
// reads into window i % slots once the scan has given back entry i - slots, so at most `slots`
// heads are held and the scan meets them in its own order.
#include "engine/read_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/date_stamp.h"

namespace tokivo {

HeadReadAhead::HeadReadAhead(FileSystem& files, std::span<const RenameEntry> entries,
                             std::size_t inFlight)
    : files_(files), entries_(entries), slots_(std::max<std::size_t>(inFlight, 1)) {
  for (std::size_t k = 0; k < slots_.size(); ++k) {
    slots_[k].window = std::make_unique<char[]>(kReadWindowBytes);
    slots_[k].freeFor.store(k, std::memory_order_relaxed);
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
  stopping_.store(true, std::memory_order_release);
  for (Slot& slot : slots_) {
    slot.freeFor.store(kStopped, std::memory_order_release);
    slot.freeFor.notify_all();
  }
  for (std::thread& reader : readers_) {
    reader.join();
  }
}

// Each waiter waits on the one slot it needs, so a window given back wakes only the reader that
// reads into it next, and a head read wakes only the scan.
void HeadReadAhead::ReadUntilDone() {
  while (!stopping_.load(std::memory_order_acquire)) {
    const std::size_t i = nextToRead_.fetch_add(1, std::memory_order_relaxed);
    if (i >= entries_.size()) return;
    Slot& slot = slots_[i % slots_.size()];
    for (std::size_t free = slot.freeFor.load(std::memory_order_acquire); free != i;
         free = slot.freeFor.load(std::memory_order_acquire)) {
      if (free == kStopped) return;
      slot.freeFor.wait(free, std::memory_order_acquire);
    }
    try {
      slot.head = files_.ReadFileHead(entries_[i].sourcePath, slot.window.get(), kReadWindowBytes);
      slot.error = nullptr;
    } catch (...) {
      slot.head.reset();
      slot.error = std::current_exception();
    }
    slot.holds.store(i, std::memory_order_release);
    slot.holds.notify_one();
  }
}

ReadHead HeadReadAhead::Take(std::size_t i) {
  if (i > 0) {
    // The scan is done with the entry before: its window may take the read slots further on.
    Slot& given = slots_[(i - 1) % slots_.size()];
    given.freeFor.store(i - 1 + slots_.size(), std::memory_order_release);
    given.freeFor.notify_all();
  }
  Slot& slot = slots_[i % slots_.size()];
  for (std::size_t holds = slot.holds.load(std::memory_order_acquire); holds != i;
       holds = slot.holds.load(std::memory_order_acquire)) {
    slot.holds.wait(holds, std::memory_order_acquire);
  }
  if (slot.error) {
    std::rethrow_exception(slot.error);
  }
  return ReadHead{slot.head, slot.window.get()};
}

}  // namespace tokivo
