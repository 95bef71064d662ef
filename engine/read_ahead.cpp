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
  for (Slot& slot : slots_) {
    slot.window = std::make_unique<char[]>(kReadWindowBytes);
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
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  windowFreed_.notify_all();
  for (std::thread& reader : readers_) {
    reader.join();
  }
}

void HeadReadAhead::ReadUntilDone() {
  const std::size_t slotCount = slots_.size();
  for (;;) {
    std::size_t i;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (stopping_ || nextToRead_ >= entries_.size()) return;
      i = nextToRead_++;
      windowFreed_.wait(lock, [&] { return stopping_ || i < given_ + slotCount; });
      if (stopping_) return;
    }
    Slot& slot = slots_[i % slotCount];
    try {
      slot.head = files_.ReadFileHead(entries_[i].sourcePath, slot.window.get(), kReadWindowBytes);
      slot.error = nullptr;
    } catch (...) {
      slot.head.reset();
      slot.error = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      slot.holds = i;
    }
    headRead_.notify_all();
  }
}

ReadHead HeadReadAhead::Take(std::size_t i) {
  Slot& slot = slots_[i % slots_.size()];
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (i > given_) {
      given_ = i;
      windowFreed_.notify_all();
    }
    headRead_.wait(lock, [&] { return slot.holds == i; });
  }
  if (slot.error) {
    std::rethrow_exception(slot.error);
  }
  return ReadHead{slot.head, slot.window.get()};
}

}  // namespace tokivo
