// Reads file heads ahead of the date-stamp scan: reader threads, each read into a window of its
// own, a bounded number in flight, handed to the scan in order on the thread that runs it. A
// device answers many requests at once far faster than one after another.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/date_stamp.h"
#include "engine/file_system.h"
#include "engine/rename_list.h"

namespace tokivo {

// Heads read at once. Measured on a cold page cache (10,000 photos of the benchmark corpus on a
// virtual disk, the page cache dropped before each run, median of five): tokivo-cli took 827 ms
// with 2 in flight, 508 with 4, 370 with 8, 298 with 16, 262 with 32 and 249 with 64; on a warm
// cache the number made no difference (118-119 ms for 16, 32 and 64). 32 takes nearly all of the
// gain for 32 windows of 32760 bytes, 1 MiB.
inline constexpr std::size_t kReadsInFlight = 32;

// One head as read: nothing when the file could not be opened; the bytes are in `window`.
struct ReadHead {
  std::optional<FileHead> head;
  const char* window = nullptr;
};

class HeadReadAhead {
 public:
  // Starts reading the heads of the entries' source files, up to `inFlight` at once; a read may
  // end early once `enough` says so. Throws std::bad_alloc or std::system_error when not even one
  // reader can be had. `files` must outlive every reader, also the ones a stop leaves behind (see
  // the destructor): the host's file system lives as long as the program.
  HeadReadAhead(FileSystem& files, std::span<const RenameEntry> entries, std::size_t inFlight,
                EnoughBytes enough = &ThreeStampsFound);
  // Stops the readers. After a stop, a reader whose read has not ended after a short while (a
  // failing card, a dead share) is left to finish on its own: its head is thrown away, and it
  // touches nothing of the batch.
  ~HeadReadAhead();
  HeadReadAhead(const HeadReadAhead&) = delete;
  HeadReadAhead& operator=(const HeadReadAhead&) = delete;

  // The head of entries[i], waiting for it; i counts up from 0 by one. Taking it gives back the
  // window of entries[i - 1] for another read. While it waits, `whileWaiting` is called every few
  // tens of milliseconds (a window shows its progress and takes its Cancel then); nothing when it
  // returns true, the scan is to stop. Throws what the read of entries[i] threw.
  std::optional<ReadHead> Take(std::size_t i, const std::function<bool()>& whileWaiting = nullptr);

  // Readers still running in the whole program, the ones left behind by a stop included.
  static int ReadersRunning();

 private:
  static constexpr std::size_t kStopped = static_cast<std::size_t>(-1);
  static constexpr std::size_t kNoEntry = kStopped - 1;

  // A number that one side sets and another waits for. A wait first looks a few times, yielding
  // the processor in between, and only then sleeps; a set wakes sleepers only when there are any.
  // Most hand-overs between the scan and the readers then need no sleep and no wake-up: on a warm
  // page cache a head is read in microseconds, and a sleep and a wake-up per file would cost more.
  class Mark {
   public:
    explicit Mark(std::size_t value) : value_(value) {}
    void Set(std::size_t value);
    // Waits until the number is `wanted` or kStopped, and returns it; with `whileWaiting`, calls it
    // every few tens of milliseconds of sleep and gives up (returning nothing) when it says so.
    std::optional<std::size_t> WaitFor(std::size_t wanted,
                                       const std::function<bool()>* whileWaiting = nullptr);

   private:
    std::atomic<std::size_t> value_;
    std::atomic<int> sleepers_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
  };

  struct Slot {
    std::unique_ptr<char[]> window;
    std::optional<FileHead> head;
    std::exception_ptr error;
    Mark freeFor{0};       // the entry that may be read into the window next
    Mark holds{kNoEntry};  // the entry whose head is in the window
  };

  // What the readers work on, shared with them: a reader left behind by a stop keeps it alive.
  struct Shared {
    Shared(FileSystem& files, std::span<const RenameEntry> entries, std::size_t slots,
           EnoughBytes enough);
    FileSystem& files;
    const EnoughBytes enough;
    std::vector<std::string> paths;  // the entries' source paths, copied
    std::vector<Slot> slots;
    std::atomic<std::size_t> nextToRead{0};
    std::mutex mutex;
    std::condition_variable ended;  // a reader ended
    int running = 0;                // readers not ended, under the mutex
  };

  static void ReadUntilDone(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> readers_;
  std::size_t taken_ = 0;  // heads taken by the scan
};

}  // namespace tokivo
