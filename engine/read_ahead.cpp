// The read-ahead of file heads: readers take the entries in order, a few at a time, whichever is
// free; each reads the heads together into windows of its own (with one call to the kernel for
// many requests where the file system can), looks at them and puts the findings in the places of
// those entries; the scan takes the findings in its own order, as many at once as are ready. One
// lock guards the hand-over: a reader takes it once per claim, the scan once per run, and each side
// sleeps only when it has nothing to do and is woken only when the other side is waiting for it.
#include "engine/read_ahead.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <utility>

namespace tokivo {

namespace {

// How often a waiting scan asks whether to stop: a stop is seen well within a second.
constexpr std::chrono::milliseconds kWaitTick{50};

// How long a stopped scan waits for the reads in flight before it leaves them behind.
constexpr std::chrono::milliseconds kAbandonAfter{300};

// Entries a reader takes at once: one lock for several hand-overs, and a run of files of one folder
// whose heads it reads together.
constexpr std::size_t kEntriesPerClaim = 8;

std::atomic<int> readersRunning{0};

}  // namespace

HeadFindings FindingsOfHead(const std::optional<FileHead>& head, const char* window,
                            const FindDate& findDate) {
  HeadFindings findings;
  if (!head) return findings;
  findings.file = head->identity;
  if (!head->identity.indexLasts) {
    // What stands in for the index at the rename's check: the bytes read, whatever ended the read.
    findings.file->contentHash = ContentHash(window, head->bytes);
    findings.file->contentBytes = head->bytes;
  }
  findings.date = findDate(window, head->bytes);
  return findings;
}

HeadReadAhead::Shared::Shared(FileSystem& files, const RenameList& list, std::size_t count,
                              bool complete, EnoughBytes enough, FindDate findDate,
                              bool withIdentity)
    : files(files),
      enough(enough),
      findDate(std::move(findDate)),
      withIdentity(withIdentity),
      list(&list),
      count(count),
      complete(complete),
      findings(complete ? std::clamp<std::size_t>(count, 1, kFindingsAhead) : kFindingsAhead),
      ready(findings.size(), 0) {}

HeadReadAhead::HeadReadAhead(FileSystem& files, const RenameList& list, std::size_t count,
                             std::size_t inFlight, EnoughBytes enough, FindDate findDate,
                             bool withIdentity)
    : shared_(std::make_shared<Shared>(files, list, count, true, enough, std::move(findDate),
                                       withIdentity)),
      inFlight_(std::max<std::size_t>(inFlight, 1)) {
  const std::size_t readers = std::min(inFlight_, count);
  shared_->readers = readers;
  shared_->readersLetIn = std::min(readers, kReadersAtFirst);
  StartReaders(readers);
}

HeadReadAhead::HeadReadAhead(FileSystem& files, const RenameList& list, std::size_t inFlight,
                             EnoughBytes enough, FindDate findDate, bool withIdentity)
    : shared_(std::make_shared<Shared>(files, list, 0, false, enough, std::move(findDate),
                                       withIdentity)),
      inFlight_(std::max<std::size_t>(inFlight, 1)) {
  shared_->readers = inFlight_;
  shared_->readersLetIn = std::min(inFlight_, kReadersAtFirst);
}

void HeadReadAhead::StartReaders(std::size_t wanted) {
  wanted = std::min(wanted, inFlight_);
  if (readers_.size() >= wanted) return;
  readers_.reserve(wanted);
  for (std::size_t r = readers_.size(); r < wanted; ++r) {
    try {
      readersRunning.fetch_add(1);
      {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        ++shared_->running;
      }
      try {
        readers_.emplace_back([shared = shared_, r] {
          ReadUntilDone(shared, r);
          readersRunning.fetch_sub(1);
        });
      } catch (...) {
        {
          const std::lock_guard<std::mutex> lock(shared_->mutex);
          --shared_->running;
        }
        readersRunning.fetch_sub(1);
        throw;
      }
    } catch (const std::system_error&) {
      if (readers_.empty()) throw;
      break;  // fewer readers: fewer reads in flight, the same findings
    }
  }
  if (readers_.size() < wanted) {
    // No more threads to be had: fewer reads in flight from now on, and no reader that is not
    // there is let in.
    inFlight_ = readers_.size();
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->readers = readers_.size();
    shared_->readersLetIn = std::min(shared_->readersLetIn, shared_->readers);
  }
}

void HeadReadAhead::AddEntries(const std::function<std::size_t()>& add) {
  std::size_t count = 0;
  bool readerWaits = false;
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    Shared& s = *shared_;
    // What `add` throws leaves the count of the entries that were there.
    s.count = add();
    count = s.count;
    readerWaits = s.readersWaitingForEntries > 0;
  }
  // One reader woken, once the lock is let go (woken under it, it would only wait for the lock):
  // it wakes the next if there is more to claim.
  if (readerWaits) shared_->entriesCame.notify_one();
  StartReaders(count);
}

void HeadReadAhead::EndOfEntries() {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->complete = true;
  shared_->entriesCame.notify_all();
  shared_->letIn.notify_all();
}

HeadReadAhead::~HeadReadAhead() {
  bool ended = false;
  {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->stopped = true;
    shared_->roomMade.notify_all();
    shared_->letIn.notify_all();
    shared_->entriesCame.notify_all();
    // Every head taken, no read is in flight: each reader ends at once. Stopped earlier, a reader
    // may be in a read that takes long or never returns: after a short while the readers are left
    // to end on their own.
    const auto allEnded = [this] { return shared_->running == 0; };
    if (shared_->complete && shared_->taken == shared_->count) {
      shared_->ended.wait(lock, allEnded);
      ended = true;
    } else {
      ended = shared_->ended.wait_for(lock, kAbandonAfter, allEnded);
    }
  }
  for (std::thread& reader : readers_) {
    if (ended) {
      reader.join();
    } else {
      reader.detach();
    }
  }
}

void HeadReadAhead::ReadUntilDone(const std::shared_ptr<Shared>& shared, std::size_t readerIndex) {
  Shared& s = *shared;
  // Made at the first read: a reader that never reads needs none of them.
  std::unique_ptr<FileSystem::HeadReader> reader;
  std::unique_ptr<char[]> windows;  // one for each entry of a claim
  // The entries claimed at once, [first, end), their paths, their heads and what was found in them.
  std::size_t first = 0;
  std::size_t end = 0;
  std::vector<std::string> paths;
  std::vector<HeadRead> heads;
  std::vector<HeadFindings> found;
  std::exception_ptr claimError;

  std::unique_lock<std::mutex> lock(s.mutex);
  const std::size_t places = s.findings.size();
  for (;;) {
    for (std::size_t i = first; i < end; ++i) {
      s.findings[i % places] = std::move(found[i - first]);
      s.ready[i % places] = 1;
    }
    if (s.scanWaiting && first <= s.taken && s.taken < end) s.findingsCame.notify_one();
    s.readsDone += end - first;
    // Waits until this reader has an entry to claim, or nothing is left to read.
    for (;;) {
      if (s.stopped) break;
      if (s.nextToRead >= s.count) {
        if (s.complete) break;
        ++s.readersWaitingForEntries;  // the list is still being filled
        s.entriesCame.wait(lock);
        --s.readersWaitingForEntries;
      } else if (readerIndex >= s.readersLetIn) {
        s.letIn.wait(lock);
      } else if (s.nextToRead >= s.taken + places) {
        ++s.readersWaiting;
        s.roomMade.wait(lock);
        --s.readersWaiting;
      } else {
        break;
      }
    }
    if (s.stopped || s.nextToRead >= s.count) break;
    first = s.nextToRead;
    end = std::min({first + kEntriesPerClaim, s.count, s.taken + places});
    s.nextToRead = end;
    // The last claim made: the readers not let in have nothing left to wait for.
    if (s.nextToRead >= s.count && s.complete) s.letIn.notify_all();
    // The paths are copied while the batch is sure to be there: after a stop it may be gone.
    try {
      claimError = nullptr;
      paths.resize(end - first);
      heads.resize(end - first);
      found.resize(end - first);
      for (std::size_t i = first; i < end; ++i) paths[i - first] = s.list->SourcePath(i);
    } catch (...) {
      claimError = std::current_exception();
    }
    // Entries left to claim and a reader waiting for some: it is woken here, by the reader who
    // saw them, not by the walk, which adds them and goes on (one wake-up at a time, each woken
    // reader waking the next while there is enough).
    const bool wakeAnother = s.nextToRead < s.count && s.readersWaitingForEntries > 0;
    lock.unlock();
    if (wakeAnother) s.entriesCame.notify_one();
    if (claimError) {
      // Without room for the claim's paths and findings, each entry's place tells it.
      lock.lock();
      for (std::size_t i = first; i < end; ++i) {
        HeadFindings findings;
        findings.error = claimError;
        s.findings[i % places] = std::move(findings);
        s.ready[i % places] = 1;
      }
      if (s.scanWaiting && first <= s.taken && s.taken < end) s.findingsCame.notify_one();
      s.readsDone += end - first;
      first = end;  // handed over
      continue;
    }
    std::exception_ptr readError;
    try {
      if (!reader) reader = s.files.NewHeadReader();
      if (!windows) {
        // Not cleared: only the bytes read are looked at, and a page never read is never touched.
        windows = std::make_unique_for_overwrite<char[]>(kEntriesPerClaim * kReadWindowBytes);
      }
      const auto started = std::chrono::steady_clock::now();
      reader->ReadHeads(paths, windows.get(), kReadWindowBytes, s.enough, s.withIdentity, heads);
      if (std::chrono::steady_clock::now() - started > kReadThatWaited * (end - first)) {
        // The claim's reads waited on the device, as many as there are of them. Where the device
        // makes reads wait (not a moment's hold-up of a busy machine: an eighth of the reads at
        // least, and a few), twice the readers, at once.
        const std::lock_guard<std::mutex> guard(s.mutex);
        s.readsThatWaited += end - first;
        if (s.readersLetIn < s.readers && s.readsThatWaited >= kReadersAtFirst &&
            8 * s.readsThatWaited >= s.readsDone) {
          s.readersLetIn = std::min(s.readers, 2 * s.readersLetIn);
          s.letIn.notify_all();
        }
      }
    } catch (...) {
      readError = std::current_exception();
    }
    for (std::size_t i = 0; i < end - first; ++i) {
      HeadFindings& findings = found[i];
      findings = HeadFindings{};
      try {
        if (readError) std::rethrow_exception(readError);
        if (heads[i].error) std::rethrow_exception(heads[i].error);
        findings = FindingsOfHead(heads[i].head, windows.get() + i * kReadWindowBytes, s.findDate);
      } catch (...) {
        findings = HeadFindings{};
        findings.error = std::current_exception();
      }
    }
    lock.lock();
  }
  --s.running;
  s.ended.notify_all();
}

bool HeadReadAhead::TakeRun(std::vector<HeadFindings>& run,
                            const std::function<bool()>& whileWaiting) {
  Shared& s = *shared_;
  run.clear();
  if (s.taken >= s.count) return false;
  run.reserve(s.findings.size());
  std::unique_lock<std::mutex> lock(s.mutex);
  const std::size_t places = s.findings.size();
  while (!s.ready[s.taken % places]) {
    s.scanWaiting = true;
    if (!whileWaiting) {
      s.findingsCame.wait(lock);
    } else if (s.findingsCame.wait_for(lock, kWaitTick) == std::cv_status::timeout) {
      s.scanWaiting = false;
      lock.unlock();
      const bool stop = whileWaiting();
      lock.lock();
      if (stop) return false;
    }
  }
  s.scanWaiting = false;
  do {
    const std::size_t place = s.taken % places;
    run.push_back(std::move(s.findings[place]));
    s.ready[place] = 0;
    ++s.taken;
  } while (s.taken < s.count && s.ready[s.taken % places]);
  if (s.readersWaiting > 0) s.roomMade.notify_all();
  return true;
}

void HeadReadAhead::TakeReady(std::vector<HeadFindings>& run) {
  Shared& s = *shared_;
  run.clear();
  const std::lock_guard<std::mutex> lock(s.mutex);
  const std::size_t places = s.findings.size();
  while (s.taken < s.count && s.ready[s.taken % places]) {
    const std::size_t place = s.taken % places;
    run.push_back(std::move(s.findings[place]));
    s.ready[place] = 0;
    ++s.taken;
  }
  if (!run.empty() && s.readersWaiting > 0) s.roomMade.notify_all();
}

int HeadReadAhead::ReadersRunning() { return readersRunning.load(); }

}  // namespace tokivo
