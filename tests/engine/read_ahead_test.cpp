// The heads read ahead of the date-stamp scan: whatever order the reads finish in, the scan plans
// exactly what reading one head after another plans; no more reads are in flight than allowed; a
// read's exception reaches the scan at its own entry.
#include "engine/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <new>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/collect.h"
#include "engine/date_stamp.h"
#include "engine/rename_batch.h"
#include "platform/files.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

// Copies of the batch's entries, in list order.
std::vector<RenameEntry> EntriesOf(const RenameBatch& batch) {
  std::vector<RenameEntry> entries;
  for (std::size_t i = 0; i < FilledCount(batch); ++i) entries.push_back(batch.list->Entry(i));
  return entries;
}

using test_support::FaultFileSystem;
using test_support::JpegWithDates;
using test_support::TempFolder;
using test_support::WriteFile;
using Call = FaultFileSystem::Call;

BatchProgress noProgress;

// A small deterministic hash of a name, to pick cases and delays by path whatever the order of
// the reads.
unsigned Pick(const std::string& path) {
  unsigned h = 2166136261u;
  for (const char c : path) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// A tree of photos of every kind the scan meets: dated (often in the same second), dateless,
// shorter than a date text, empty, a date just past the window, larger than the window, a third
// date around the end of the first read request, in the folder and two levels of sub-folders.
class ReadAheadTest : public ::testing::Test {
 protected:
  static constexpr int kFiles = 240;

  void SetUp() override {
    const char* const dates[] = {"2009:01:18 10:22:23", "2011:11:11 11:11:11",
                                 "2020:02:29 23:59:59"};
    for (int i = 0; i < kFiles; ++i) {
      const char* const folders[] = {"", "/a", "/a/b", "/c"};
      const std::string path = temp_.Join("photos" + std::string(folders[i % 4]) + "/p" +
                                          std::to_string(1000 + i) + ".jpg");
      std::string bytes;
      switch (i % 10) {
        case 0:
        case 1:
        case 2:
          bytes = JpegWithDates({dates[i % 3], dates[(i / 3) % 3]}, 1024 + 97 * i);
          break;
        case 3:
          bytes = JpegWithDates({}, 4096);
          break;
        case 4:
          bytes = "short";
          break;
        case 5:
          break;  // empty
        case 6:
          bytes = std::string(kReadWindowBytes - 10, 'x') + dates[0];  // ends past the window
          break;
        case 7:
          bytes = JpegWithDates({dates[2]}, 3 * kReadWindowBytes);
          break;
        default:
          // Two dates, and a third near the end of the first read request (4096 bytes): inside
          // it, on its last byte, or past it.
          bytes = std::string(6000, 'x');
          bytes.replace(100, 19, dates[0]);
          bytes.replace(200, 19, dates[1]);
          bytes.replace(4096 - 21 + i % 4, 19, dates[2]);
          break;
      }
      WriteFile(path, bytes);
      paths_.push_back(path);
    }
  }

  // The batch's entries for the tree, in the walk's order.
  RenameBatch Batch() const {
    RenameBatch batch;
    StartList(batch);
    for (const std::string& path : paths_) AppendPath(batch, path);
    return batch;
  }

  // Some reads cannot open; some files vanish just before their read and come back after.
  void PutFaults(FaultFileSystem& files) {
    for (const std::string& path : paths_) {
      if (Pick(path) % 11 == 0) files.Fail(Call::kReadFileHead, path);
    }
    files.beforeCall = [](Call call, const std::string& path) {
      if (call == Call::kReadFileHead && Pick(path) % 13 == 1) {
        std::rename(path.c_str(), (path + ".away").c_str());
      }
    };
  }

  // The same, and the reads finish out of order: delays by path.
  void PutFaultsAndDelays(FaultFileSystem& files) {
    PutFaults(files);
    const auto vanish = files.beforeCall;
    files.beforeCall = [vanish](Call call, const std::string& path) {
      vanish(call, path);
      if (call == Call::kReadFileHead) {
        std::this_thread::sleep_for(std::chrono::microseconds(Pick(path) % 3 * 300));
      }
    };
  }

  void BringBackVanished() {
    for (const std::string& path : paths_) std::rename((path + ".away").c_str(), path.c_str());
  }

  // What reading one head after another plans, through the same faults.
  std::vector<RenameEntry> OneAtATime() {
    FaultFileSystem files;
    PutFaults(files);
    RenameBatch batch = Batch();
    std::vector<char> window(kReadWindowBytes);
    std::vector<RenameEntry> entries = EntriesOf(batch);
    for (RenameEntry& entry : entries) {
      PlanFromHead(entry,
                   files.ReadFileHead(entry.sourcePath, window.data(), window.size(), nullptr),
                   window.data());
    }
    BringBackVanished();
    return entries;
  }

  TempFolder temp_;
  std::vector<std::string> paths_;
};

void ExpectSameEntries(const std::vector<RenameEntry>& expected,
                       const std::vector<RenameEntry>& actual) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].sourcePath);
    EXPECT_EQ(actual[i].sourcePath, expected[i].sourcePath);
    EXPECT_EQ(actual[i].ready, expected[i].ready);
    EXPECT_EQ(actual[i].targetPath, expected[i].targetPath);
    EXPECT_EQ(actual[i].scannedFile, expected[i].scannedFile);
  }
}

// The whole scan against one head after another: reads finish out of order (delays by path),
// some cannot open and some files vanish during the scan; the progress stays on the scan's thread.
TEST_F(ReadAheadTest, TheScanPlansWhatOneReadAfterAnotherPlans) {
  const std::vector<RenameEntry> expected = OneAtATime();
  ASSERT_GT(std::count_if(expected.begin(), expected.end(), [](auto& e) { return e.ready; }), 50);
  ASSERT_GT(std::count_if(expected.begin(), expected.end(),
                          [](auto& e) { return !e.scannedFile.has_value(); }),
            10);

  FaultFileSystem files;
  PutFaultsAndDelays(files);
  // The progress and the stop request are met on the scan's own thread, one file after another.
  struct OnScanThread : BatchProgress {
    std::thread::id thread = std::this_thread::get_id();
    bool elsewhere = false;
    std::vector<int64_t> done;
    void Progress(BatchStage, int64_t count, int64_t) override {
      elsewhere = elsewhere || std::this_thread::get_id() != thread;
      done.push_back(count);
    }
    bool StopRequested() override {
      elsewhere = elsewhere || std::this_thread::get_id() != thread;
      return false;
    }
  } progress;
  RenameBatch batch = Batch();
  ScanDateStamps(batch, files, progress);
  BringBackVanished();
  ExpectSameEntries(expected, EntriesOf(batch));
  EXPECT_FALSE(progress.elsewhere);
  // One count a file, in order; while a head is slow to come (a busy machine), the count reached
  // (0 before the first) is told again every tick of the wait, so repeats of it are dropped.
  std::vector<int64_t> counts = progress.done;
  counts.erase(std::remove(counts.begin(), counts.end(), 0), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  std::vector<int64_t> inOrder(kFiles);
  std::iota(inOrder.begin(), inOrder.end(), 1);
  EXPECT_EQ(counts, inOrder);
}

// Reading while the walk still collects plans what the walk and then the scan plan, one after the
// other: the same entries in the same order, each with its own file's plan, through the same
// faults; the walk's count rises by one a file, the scan's stage follows it, and the drop is
// released once, when the walk has ended. A read that throws, whether the walk still goes on or
// not, leaves from the batch with every entry before it planned and none after; the readers end.
TEST_F(ReadAheadTest, ReadingWhileTheWalkCollectsPlansWhatAWalkThenAScanPlan) {
  const std::string photos = temp_.Join("photos");
  std::vector<RenameEntry> expected;
  {
    FaultFileSystem files;
    PutFaults(files);
    RenameBatch walked;
    StartList(walked);
    CollectPath(photos, 0, walked, files, noProgress);
    ScanDateStamps(walked, files, noProgress);
    BringBackVanished();
    expected = EntriesOf(walked);
  }
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kFiles));

  struct Stages : BatchProgress {
    std::thread::id thread = std::this_thread::get_id();
    bool elsewhere = false;
    bool released = false;
    bool scanBeforeRelease = false;
    std::vector<int64_t> collected;
    std::vector<int64_t> scanned;
    void Progress(BatchStage stage, int64_t count, int64_t total) override {
      elsewhere = elsewhere || std::this_thread::get_id() != thread;
      if (stage == BatchStage::kCollect) {
        collected.push_back(count);
      } else {
        scanBeforeRelease = scanBeforeRelease || !released;
        if (total != kFiles) scanned.push_back(-1);
        scanned.push_back(count);
      }
    }
  } progress;
  {
    const test_support::ReadersLeftBehindAwaited readersEnded;
    FaultFileSystem files;
    PutFaultsAndDelays(files);
    RenameBatch batch;
    StartList(batch);
    int releases = 0;
    CollectAndScanDateStamps(batch, {photos}, files, progress, [&] {
      ++releases;
      progress.released = true;
    });
    BringBackVanished();
    ExpectSameEntries(expected, EntriesOf(batch));
    EXPECT_EQ(releases, 1);
  }
  EXPECT_FALSE(progress.elsewhere);
  std::vector<int64_t> inOrder(kFiles);
  std::iota(inOrder.begin(), inOrder.end(), 1);
  EXPECT_EQ(progress.collected, inOrder);
  ASSERT_FALSE(progress.scanned.empty());
  EXPECT_FALSE(progress.scanBeforeRelease);
  EXPECT_TRUE(std::is_sorted(progress.scanned.begin(), progress.scanned.end()));
  EXPECT_GE(progress.scanned.front(), 0) << "every count of the scan is of all the files";
  EXPECT_EQ(progress.scanned.back(), kFiles);

  // A throwing read early in the walk (the findings of the first hand-over are planned while the
  // walk goes on) and one at the last entry.
  for (const std::size_t throwing : {std::size_t{3}, expected.size() - 1}) {
    SCOPED_TRACE(throwing);
    const test_support::ReadersLeftBehindAwaited readersEnded;
    FaultFileSystem files;
    const std::string throwingPath = expected[throwing].sourcePath;
    files.beforeCall = [&](Call call, const std::string& path) {
      if (call == Call::kReadFileHead && path == throwingPath) throw std::bad_alloc();
    };
    RenameBatch batch;
    StartList(batch);
    EXPECT_THROW(CollectAndScanDateStamps(batch, {photos}, files, noProgress, nullptr),
                 std::bad_alloc);
    const std::vector<RenameEntry> entries = EntriesOf(batch);
    ASSERT_GT(entries.size(), throwing);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(entries[i].sourcePath);
      EXPECT_EQ(entries[i].scannedFile.has_value(), i < throwing);
    }
  }
  for (int tick = 0; tick < 500 && HeadReadAhead::ReadersRunning() > 0; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(HeadReadAhead::ReadersRunning(), 0);
}

// A walk that finds its paths slowly (files dropped one by one from a share, each looked at
// before it is taken) hands them to the readers as it goes, not only once it holds a few hundred:
// heads are read before the walk has looked at the last dropped file.
TEST_F(ReadAheadTest, PathsFoundSlowlyReachTheReadersWhileTheWalkGoesOn) {
  const test_support::ReadersLeftBehindAwaited readersEnded;
  FaultFileSystem files;
  std::vector<std::string> dropped;  // the photos of one folder
  for (std::size_t i = 3; i < paths_.size(); i += 4) dropped.push_back(paths_[i]);
  ASSERT_FALSE(dropped.empty());
  std::atomic<int> headsRead{0};
  std::atomic<int> looks{0};
  int readBeforeTheLastLook = -1;
  files.beforeCall = [&](Call call, const std::string&) {
    if (call == Call::kReadFileHead) ++headsRead;
    if (call == Call::kIsFolder) {
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
      if (++looks == static_cast<int>(dropped.size())) readBeforeTheLastLook = headsRead.load();
    }
  };
  RenameBatch batch;
  StartList(batch);
  CollectAndScanDateStamps(batch, dropped, files, noProgress, nullptr);
  ASSERT_EQ(FilledCount(batch), dropped.size());
  EXPECT_EQ(looks.load(), static_cast<int>(dropped.size()));
  EXPECT_GT(readBeforeTheLastLook, 0) << "no head read while the walk looked at the files";
  EXPECT_EQ(headsRead.load(), static_cast<int>(dropped.size()));
}

// The findings handed out are those of each entry's own file, in order, for any number in flight,
// however the reads overlap; the look saw the whole window, or only the first request's bytes when
// they hold three dates; never more reads at once than allowed, and with two or more they do
// overlap.
TEST_F(ReadAheadTest, FindingsComeInOrderWithNoMoreThanTheAllowedInFlight) {
  const RenameBatch batch = Batch();
  const std::vector<RenameEntry> entries = EntriesOf(batch);
  // The look tells what it saw: how many bytes (as the year) and the hash of them (as the second).
  const FindDate seen = [](const char* bytes, std::size_t count) {
    DateStamp stamp;
    stamp.year = static_cast<int32_t>(count);
    stamp.second = static_cast<int32_t>(ContentHash(bytes, count) & 0x7fffffff);
    return std::optional<DateStamp>(stamp);
  };
  for (const std::size_t inFlight :
       {std::size_t{1}, std::size_t{2}, std::size_t{5}, kReadsInFlight, std::size_t{400}}) {
    SCOPED_TRACE("in flight: " + std::to_string(inFlight));
    FaultFileSystem files;
    std::mutex mutex;
    std::condition_variable changed;
    int reading = 0;
    int most = 0;
    bool overlapped = false;
    files.beforeCall = [&](Call, const std::string& path) {
      std::unique_lock<std::mutex> lock(mutex);
      most = std::max(most, ++reading);
      overlapped = overlapped || reading > 1;
      changed.notify_all();
      // The first reads wait a while for a second one to start beside them.
      if (inFlight > 1) changed.wait_for(lock, std::chrono::seconds(5), [&] { return overlapped; });
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::microseconds(Pick(path) % 4 * 200));
      lock.lock();
      --reading;
    };
    HeadReadAhead readAhead(files, *batch.list, entries.size(), inFlight, &ThreeStampsFound, seen);
    std::vector<HeadFindings> run;
    std::size_t i = 0;
    while (i < entries.size()) {
      ASSERT_TRUE(readAhead.TakeRun(run));
      ASSERT_FALSE(run.empty());
      for (const HeadFindings& findings : run) {
        SCOPED_TRACE(entries[i].sourcePath);
        ASSERT_TRUE(findings.file.has_value());
        ASSERT_TRUE(findings.date.has_value());
        const std::string bytes = test_support::ReadFile(entries[i].sourcePath);
        const auto count = static_cast<std::size_t>(findings.date->year);
        const std::size_t whole = std::min(bytes.size(), kReadWindowBytes);
        ASSERT_TRUE(count == whole || (count == kFirstRequestBytes &&
                                       ThreeStampsFound(bytes.data(), kFirstRequestBytes)))
            << count;
        EXPECT_EQ(findings.date->second, seen(bytes.data(), count)->second);
        ++i;
      }
    }
    EXPECT_FALSE(readAhead.TakeRun(run)) << "nothing after the last entry";
    EXPECT_LE(most, static_cast<int>(inFlight));
    EXPECT_EQ(overlapped, inFlight > 1);
  }
}

// Reads that wait on the device (a cold cache, a card, a share) bring in the readers beyond the
// first few, for more reads in flight; the findings stay each entry's own.
TEST_F(ReadAheadTest, ReadsThatWaitOnTheDeviceBringInMoreReaders) {
  const RenameBatch batch = Batch();
  FaultFileSystem files;
  std::mutex mutex;
  std::condition_variable moreReading;
  int reading = 0;
  int most = 0;
  int waited = 0;
  // However slowly threads come on a busy machine (under Wine, say), within limits.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  files.beforeCall = [&](Call call, const std::string&) {
    if (call != Call::kReadFileHead) return;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      most = std::max(most, ++reading);
    }
    moreReading.notify_all();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a read that waits on the device
    std::unique_lock<std::mutex> lock(mutex);
    // Once the first readers' reads have waited, more readers are due: the reads after those stay
    // in flight until one comes, so that the count sees it.
    if (waited++ >= static_cast<int>(kReadersAtFirst)) {
      moreReading.wait_until(lock, deadline,
                             [&] { return most > static_cast<int>(kReadersAtFirst); });
    }
    --reading;
  };
  HeadReadAhead readAhead(files, *batch.list, kFiles, kReadsInFlight, &ThreeStampsFound,
                          [](const char*, std::size_t) { return std::optional<DateStamp>(); });
  std::vector<HeadFindings> run;
  std::size_t taken = 0;
  while (readAhead.TakeRun(run)) taken += run.size();
  EXPECT_EQ(taken, static_cast<std::size_t>(kFiles));
  EXPECT_GT(most, static_cast<int>(kReadersAtFirst));
  EXPECT_LE(most, static_cast<int>(kReadsInFlight));
}

// A read that throws (memory exhausted, say) reaches the scan at its own entry, after every entry
// before it was planned; nothing after it is; the readers end.
TEST_F(ReadAheadTest, AReadsExceptionReachesTheScanAtItsEntry) {
  const std::size_t throwing = 37;
  FaultFileSystem files;
  RenameBatch batch = Batch();
  const std::string throwingPath = batch.list->SourcePath(throwing);
  files.beforeCall = [&](Call call, const std::string& path) {
    if (call == Call::kReadFileHead && path == throwingPath) throw std::bad_alloc();
  };
  EXPECT_THROW(ScanDateStamps(batch, files, noProgress), std::bad_alloc);
  const std::vector<RenameEntry> entries = EntriesOf(batch);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].sourcePath);
    EXPECT_EQ(entries[i].scannedFile.has_value(), i < throwing);
  }
}

// A stop already requested when the scan begins reads no file at all.
TEST_F(ReadAheadTest, AStopBeforeTheScanReadsNothing) {
  struct Stopped : BatchProgress {
    bool StopRequested() override { return true; }
  } stopped;
  FaultFileSystem files;
  std::atomic<int> reads{0};
  files.beforeCall = [&](Call, const std::string&) { ++reads; };
  RenameBatch batch = Batch();
  ScanDateStamps(batch, files, stopped);
  EXPECT_EQ(reads.load(), 0);
  for (const RenameEntry& entry : EntriesOf(batch)) EXPECT_FALSE(entry.ready);
}

// A stop while the scan waits for a head that does not come (a failing card, a dead share) ends
// the batch at once: nothing is shown or renamed, and the reads still hanging are left behind
// (they end on their own once their read returns, their heads thrown away).
TEST_F(ReadAheadTest, AStopEndsTheBatchWhileAReadHangs) {
  FaultFileSystem files;
  const std::string hanging = paths_[5];
  std::mutex mutex;
  std::condition_variable changed;
  bool hangBegan = false;
  bool released = false;
  const test_support::ReadersLeftBehindAwaited readersEnded;
  files.beforeCall = [&](Call call, const std::string& path) {
    if (call != Call::kReadFileHead || path != hanging) return;
    std::unique_lock<std::mutex> lock(mutex);
    hangBegan = true;
    changed.wait(lock, [&] { return released; });
  };
  const auto release = [&] {
    const std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  };
  test_support::RecordingHost host;
  host.stopWhen = [&] {
    const std::lock_guard<std::mutex> lock(mutex);
    return hangBegan;
  };
  RenameBatch batch;
  Drop drop = MakeDrop({temp_.Join("photos")});
  std::thread batchThread([&] { RunRenameBatch(batch, host, drop, files, ""); });
  // The batch must end while the read still hangs; were it to wait for the read, the read is let
  // go after a limit far above a stop's second, so that the case fails rather than hangs.
  std::atomic<bool> batchEnded{false};
  std::thread watchdog([&] {
    for (int tick = 0; tick < 300 && !batchEnded; ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    release();
  });
  batchThread.join();
  const bool endedWhileHanging = [&] {
    const std::lock_guard<std::mutex> lock(mutex);
    return !released;
  }();
  batchEnded = true;
  watchdog.join();
  EXPECT_TRUE(endedWhileHanging) << "the stop waited for the hanging read";
  EXPECT_TRUE(batch.stopped);
  EXPECT_EQ(host.listing, "") << "no confirmation after a stop in the scan";
  EXPECT_EQ(batch.renamedCount, 0);
  for (const std::string& path : paths_) EXPECT_TRUE(test_support::FileExists(path)) << path;
  // The hanging reader ends on its own once its read returns; the file system outlives it.
  for (int tick = 0; tick < 500 && HeadReadAhead::ReadersRunning() > 0; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(HeadReadAhead::ReadersRunning(), 0);
}

}  // namespace
}  // namespace tokivo
