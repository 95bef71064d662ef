// Reads file heads ahead of the date-stamp scan's planning, and looks at each on the thread that
// read it: reader threads, each with windows of its own, a bounded number of readers. The
// look at a head is pure and per file, so a reader makes its findings at once and hands back only
// them, small; the scan takes them in order, in runs, on the thread that runs it. A device answers
// many requests at once far faster than one after another.
#pragma once

#include <chrono>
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

#include "engine/date_text.h"
#include "engine/file_system.h"
#include "engine/rename_list.h"

namespace tokivo {

// Reads in flight at once. Measured on a cold page cache (10,000 photos of the benchmark corpus on
// a virtual disk, the page cache dropped before each run, median of five): tokivo-cli took 827 ms
// with 2 in flight, 508 with 4, 370 with 8, 298 with 16, 262 with 32 and 249 with 64; on a warm
// cache the number made no difference (118-119 ms for 16, 32 and 64). 32 takes nearly all of the
// gain for 32 windows of 32760 bytes, 1 MiB. That is the most readers there are; a reader whose
// file system takes the requests of many files in one call has those of its whole claim in flight.
inline constexpr std::size_t kReadsInFlight = 32;
// Readers that read from the start; the others begin once reads are seen to wait on the device
// (an eighth of them at least: twice the readers each time). On a warm cache a read waits for
// nothing, and more readers than this only contend in the kernel for the process's table of open
// files: on a 15-core machine a warm dry run of the 10,000 photos took 64 ms with 8 readers (CPU
// 258 ms), 78-82 with 32 (CPU 315-408), while a cold one wants all 32 (253-288 ms, against 350-470
// with 8).
inline constexpr std::size_t kReadersAtFirst = 8;
// A read that took longer than this waited on the device (a page-cache hit takes microseconds); a
// claim's reads, read together, waited where they took this long each.
inline constexpr std::chrono::microseconds kReadThatWaited{300};

// Findings held for the scan at most: readers run this far ahead of it, and no further.
inline constexpr std::size_t kFindingsAhead = 1024;

// The date found in the first `count` bytes of a file, if any. Pure: it runs on any reader.
using FindDate = std::function<std::optional<DateStamp>(const char* bytes, std::size_t count)>;

// What was made of one file's head.
struct HeadFindings {
  // The file that was read; nothing when it could not be opened. Where its index numbers do not
  // last, it carries the hash of the bytes read and their count.
  std::optional<FileIdentity> file;
  std::optional<DateStamp> date;  // the date found in the head
  std::exception_ptr error;       // what the read or the look threw
};

// The findings of a head read into `window` (nothing: the file could not be opened).
HeadFindings FindingsOfHead(const std::optional<FileHead>& head, const char* window,
                            const FindDate& findDate);

class HeadReadAhead {
 public:
  // Starts reading and looking at the heads of the entries' source files, up to `inFlight` at
  // once; a read may end early once `enough` says so. Throws std::bad_alloc or std::system_error
  // when not even one reader can be had. `files` must outlive every reader, also the ones a stop
  // leaves behind (see the destructor): the host's file system lives as long as the program. The
  // first `count` entries of the list are read; their source paths must not change, nor entries
  // be added, until the read-ahead ends (their targets may be planned meanwhile).
  // Without `withIdentity` the files are opened for their bytes alone, and each head's identity is
  // an empty one (a listing, where nothing is renamed).
  HeadReadAhead(FileSystem& files, const RenameList& list, std::size_t count, std::size_t inFlight,
                EnoughBytes enough, FindDate findDate, bool withIdentity = true);
  // A read-ahead of a list that is still being filled: it starts no reader until AddEntries gives
  // it entries to read, which it then reads as they come; entries are added only through
  // AddEntries (the paths of those given must not change), and the readers end after EndOfEntries
  // (or a stop).
  HeadReadAhead(FileSystem& files, const RenameList& list, std::size_t inFlight, EnoughBytes enough,
                FindDate findDate, bool withIdentity = true);
  // Stops the readers. After a stop, a reader whose read has not ended after a short while (a
  // failing card, a dead share) is left to finish on its own: its findings are thrown away, and it
  // touches nothing of the batch.
  ~HeadReadAhead();
  HeadReadAhead(const HeadReadAhead&) = delete;
  HeadReadAhead& operator=(const HeadReadAhead&) = delete;

  // The findings of the next entries, in their order, into `run` (emptied first): those of the
  // first entry not taken yet, waiting for them, and of every entry after it that is ready too.
  // While it waits, `whileWaiting` is called every few tens of milliseconds (a window shows its
  // progress and takes its Cancel then); false when it returns true, the scan is to stop. Of a
  // list that was being filled, only after EndOfEntries.
  bool TakeRun(std::vector<HeadFindings>& run, const std::function<bool()>& whileWaiting = nullptr);
  // The findings that are ready, from the first entry not taken yet on, into `run` (emptied
  // first), without waiting: none when that entry's are not ready.
  void TakeReady(std::vector<HeadFindings>& run);

  // Of a list that is still being filled: `add` adds entries at the end of the list and gives the
  // number of entries there are to read. It runs while no reader copies a path, so that the list
  // may move its storage as it grows. Then more readers may start (up to the reads in flight);
  // when not even one can be had, throws std::bad_alloc or std::system_error. What `add` throws
  // leaves from here, the entries it gave before still there to read.
  void AddEntries(const std::function<std::size_t()>& add);
  // No more entries will be added: once the readers have read every one, they end.
  void EndOfEntries();

  // Readers still running in the whole program, the ones left behind by a stop included.
  static int ReadersRunning();

 private:
  // What the readers work on, shared with them: a reader left behind by a stop keeps it alive.
  struct Shared {
    Shared(FileSystem& files, const RenameList& list, std::size_t count, bool complete,
           EnoughBytes enough, FindDate findDate, bool withIdentity);
    FileSystem& files;
    const EnoughBytes enough;
    const FindDate findDate;
    const bool withIdentity;
    std::mutex mutex;
    // Under the mutex:
    const RenameList* list;  // read by readers only while not stopped
    std::size_t count;       // entries there are to read; written by the scan's thread only
    bool complete;           // no entry will be added
    std::vector<HeadFindings> findings;  // entry i's in findings[i % size], once ready[i % size]
    std::vector<char> ready;
    std::size_t nextToRead = 0;
    std::size_t taken = 0;  // by the scan
    bool stopped = false;
    bool scanWaiting = false;
    int readersWaiting = 0;                // for room
    int readersWaitingForEntries = 0;      // of a list still being filled
    int running = 0;                       // readers not ended
    std::size_t readers = 0;               // started, or to be
    std::size_t readersLetIn = 0;          // readers 0 .. readersLetIn - 1 may read
    std::size_t readsDone = 0;             // of the claims handed over
    std::size_t readsThatWaited = 0;       // on the device
    std::condition_variable letIn;         // the wait of the readers not let in yet
    std::condition_variable findingsCame;  // the scan's wait
    std::condition_variable roomMade;      // the readers' wait
    std::condition_variable entriesCame;   // the readers' wait for entries to be added
    std::condition_variable ended;         // a reader ended
  };

  static void ReadUntilDone(const std::shared_ptr<Shared>& shared, std::size_t reader);
  // Starts readers until there are `wanted` (at most the reads in flight); throws when there is
  // none and not one can be had.
  void StartReaders(std::size_t wanted);

  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> readers_;
  std::size_t inFlight_ = 1;
};

}  // namespace tokivo
