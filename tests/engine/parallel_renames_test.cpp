// Renames on slow storage, several folders at once, on real files in temp folders whose every
// rename is made to wait as on a share: the outcomes, the log, the progress and the files end as
// they end one rename at a time, and the journal holds the same records, each folder's in the
// same order; one folder's renames never overlap; the journal never trails the renames by more
// than one per folder under way; a stop lets nothing start and leaves a line and a record for
// every rename done; an exception in a rename is told as what it left on disk.
#include "engine/parallel_renames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <new>
#include <numeric>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/host_file_system.h"
#include "engine/execute.h"
#include "engine/journal.h"
#include "platform/host.h"
#include "platform/path_split.h"
#include "platform/processors.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FaultFileSystem;
using test_support::HostPath;
using test_support::ListNames;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

// One file of the tree and its planned name ("" for none).
struct PlannedFile {
  std::string source;  // relative, with slashes
  std::string target;
};

// Four folders of eight photos each, in list order (ascending planned names, the undated first).
// In B a photo's planned name is still held by a photo planned after it (a re-run after an
// earlier batch): one at a time, the first finds the name taken and the second renames. In C
// a file outside the batch holds a planned name, and another photo takes the place of one after
// the scan; in D a photo is gone after the scan.
// With more photos a folder, the same cases and more photos renamed plainly.
std::vector<PlannedFile> Plan(int perFolder = 8) {
  std::vector<PlannedFile> plan = {{"A/undated.jpg", ""}};
  for (const char* folder : {"A", "B", "C", "D"}) {
    for (int i = 1; i <= perFolder; ++i) {
      const std::string day = std::string(folder) == "B" && i == 3 ? "02" : "01";
      char second[16];
      std::snprintf(second, sizeof second, "%06d", i);
      plan.push_back({std::string(folder) + "/IMG_" + std::to_string(i) + ".jpg",
                      std::string(folder) + "/200901" + day + "_" + second + ".jpg"});
    }
  }
  // B/IMG_3 plans 20090102_000003.jpg, which B/20090102_000003.jpg holds until it is renamed.
  plan.push_back({"B/20090102_000003.jpg", "B/20090102_000003_a.jpg"});
  std::stable_sort(plan.begin() + 1, plan.end(),
                   [](const PlannedFile& a, const PlannedFile& b) { return a.target < b.target; });
  return plan;
}

// Writes the plan's tree under `root` and a batch of it.
RenameBatch MakeBatch(const std::string& root, const std::vector<PlannedFile>& plan,
                      FileSystem& files) {
  for (const PlannedFile& file : plan) WriteFile(root + HostPath("/" + file.source), file.source);
  WriteFile(root + HostPath("/C/20090101_000005.jpg"), "not in the batch");
  RenameBatch batch;
  batch.logFlag = 1;
  batch.list.emplace();
  for (const PlannedFile& file : plan) {
    RenameEntry entry;
    entry.ready = !file.target.empty();
    entry.sourcePath = root + HostPath("/" + file.source);
    entry.targetPath = entry.ready ? root + HostPath("/" + file.target) : "";
    entry.scannedFile = files.IdentityOf(entry.sourcePath);
    batch.list->Add(entry);
    ++batch.entryCount;
  }
  return batch;
}

// After the scan of Plan()'s tree: another file at C/IMG_7.jpg, D/IMG_2.jpg gone.
void ChangeAfterTheScan(const std::string& root) {
  const std::string swapped = root + HostPath("/C/IMG_7.jpg");
  WriteFile(swapped + ".new", "another photo");  // another file, made while the first stands
  ASSERT_EQ(std::remove(swapped.c_str()), 0);
  ASSERT_EQ(std::rename((swapped + ".new").c_str(), swapped.c_str()), 0);
  ASSERT_EQ(std::remove((root + HostPath("/D/IMG_2.jpg")).c_str()), 0);
}

// What a run leaves, with the tree's root taken out of every path and the times out of the log.
struct RunResult {
  std::vector<EntryOutcome> outcomes;
  std::vector<std::string> logLines;
  std::vector<std::string> journal;  // outcome, old and new path of each record, in file order
  std::vector<std::string> tree;     // every file's folder, name and content
  std::vector<int64_t> progress;     // the rename stage's counts
  int32_t renamed = 0;
  int32_t failed = 0;
};

RunResult ResultOf(const RenameBatch& batch, const std::string& root, const std::string& work,
                   const test_support::RecordingHost& host, FileSystem& files) {
  RunResult result;
  const auto relative = [&](std::string text) {
    for (std::size_t at; (at = text.find(root)) != std::string::npos;) text.erase(at, root.size());
    return text;
  };
  for (std::size_t i = 0; i < FilledCount(batch); ++i) {
    result.outcomes.push_back(batch.list->Outcome(i));
  }
  const std::string log = ReadFile(work + HostPath("/") + kRenameLogName);
  static const std::regex time(R"( / [ 0-9]{4}\.[ 0-9]{2}\.[ 0-9]{2} [ 0-9:]{8}\r?$)");
  for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos;
       start = end + 1) {
    result.logLines.push_back(
        relative(std::regex_replace(log.substr(start, end - start), time, "")));
  }
  for (const JournalRecord& record : ReadJournal(files, work)) {
    result.journal.push_back(std::to_string(static_cast<int>(record.outcome)) + " " +
                             relative(record.oldPath) + " " + relative(record.newPath));
  }
  for (const char* folder : {"A", "B", "C", "D"}) {
    for (const std::string& name : ListNames(root + HostPath(std::string("/") + folder))) {
      result.tree.push_back(std::string(folder) + "/" + name + ": " +
                            ReadFile(root + HostPath(std::string("/") + folder + "/" + name)));
    }
  }
  for (const auto& call : host.progress) {
    if (call.stage == BatchStage::kRename) result.progress.push_back(call.done);
  }
  result.renamed = batch.renamedCount;
  result.failed = batch.failedCount;
  return result;
}

// A file system whose every rename waits as on a share (those in folder D ten times as long, so
// that it is still under way when B's entries are taken), and which notes how many renames are
// under way at once, in all and in any one folder.
// With `fastFirst`, the first renames take no time, as on a local disk, and only the later wait
// (all alike): the batch renames as on a local disk, with renames slow enough to overlap.
class SlowRenames : public FaultFileSystem {
 public:
  explicit SlowRenames(std::chrono::milliseconds wait, int fastFirst = 0) {
    beforeCall = [this, wait, fastFirst](Call call, const std::string& path) {
      if (call != Call::kRenameNoReplace) return;
      const std::string folder(path.substr(0, path.size() - LastComponent(path).size()));
      const bool slower = fastFirst == 0 && path.find(HostPath("/D/")) != std::string::npos;
      bool fast = false;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stopAnswered_) ++startedAfterStop_;
        maxAtOnce_ = std::max(maxAtOnce_, ++atOnce_);
        maxInOneFolder_ = std::max(maxInOneFolder_, ++inFolder_[folder]);
        fast = renames_++ < fastFirst;
        threads_.insert(std::this_thread::get_id());
      }
      if (!fast) std::this_thread::sleep_for(slower ? wait * 10 : wait);
      const std::lock_guard<std::mutex> lock(mutex_);
      --atOnce_;
      --inFolder_[folder];
    };
  }
  void StopAnswered() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopAnswered_ = true;
  }
  int maxAtOnce() const { return Locked(maxAtOnce_); }
  int maxInOneFolder() const { return Locked(maxInOneFolder_); }
  int startedAfterStop() const { return Locked(startedAfterStop_); }
  // The threads that renamed.
  std::size_t threads() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
  }

 private:
  int Locked(const int& value) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return value;
  }
  mutable std::mutex mutex_;
  int atOnce_ = 0;
  int maxAtOnce_ = 0;
  int maxInOneFolder_ = 0;
  int startedAfterStop_ = 0;
  bool stopAnswered_ = false;
  int renames_ = 0;
  std::map<std::string, int> inFolder_;
  std::set<std::thread::id> threads_;
};

constexpr std::chrono::milliseconds kShareWait{3};

// A journal's records (as RunResult holds them) by the folder of their old path, each folder's in
// file order: the records of renames done at once in several folders come as they are done, a
// folder's own in list order.
std::map<std::string, std::vector<std::string>> ByFolder(const std::vector<std::string>& journal) {
  std::map<std::string, std::vector<std::string>> folders;
  for (const std::string& record : journal) {
    const std::size_t start = record.find(' ') + 1;
    const std::string oldPath = record.substr(start, record.find(' ', start) - start);
    folders[oldPath.substr(0, oldPath.size() - LastComponent(oldPath).size())].push_back(record);
  }
  return folders;
}

// Whatever the threads did ahead of a stop: every rename done has its log line and journal
// record, the lines in list order; an entry not reached has neither and its file stays; each
// folder's renames done are the first of its entries. Gives the number of entries stopped.
int ExpectALineAndARecordPerRenameDone(const RenameBatch& batch, const std::string& root,
                                       const std::vector<PlannedFile>& plan,
                                       const RunResult& result) {
  std::vector<std::string> expectedLines;
  std::vector<std::string> expectedJournal;
  std::map<std::string, bool> folderStopped;
  int stopped = 0;
  for (std::size_t i = 0; i < FilledCount(batch); ++i) {
    const RenameEntry entry = batch.list->Entry(i);
    const std::string source = entry.sourcePath.substr(root.size());
    const std::string folder = plan[i].source.substr(0, 1);
    const bool onDisk = test_support::FileExists(entry.sourcePath);
    SCOPED_TRACE(source);
    const bool goneAfterTheScan = source == HostPath("/D/IMG_2.jpg");
    if (entry.outcome == EntryOutcome::kStopped) {
      ++stopped;
      EXPECT_NE(onDisk, goneAfterTheScan);
      if (entry.ready) folderStopped[folder] = true;
      continue;
    }
    if (entry.ready) {
      EXPECT_FALSE(folderStopped[folder]) << "renamed after an entry of its folder was stopped";
      expectedJournal.push_back(std::to_string(static_cast<int>(entry.outcome)) + " " + source +
                                " " + entry.targetPath.substr(root.size()));
    }
    expectedLines.push_back(entry.outcome == EntryOutcome::kRenamed
                                ? source + " -> " + FileNameOf(entry.targetPath)
                                : "# Error! " + source);
    EXPECT_EQ(onDisk, entry.outcome != EntryOutcome::kRenamed && !goneAfterTheScan);
  }
  EXPECT_EQ(result.logLines, expectedLines);
  EXPECT_EQ(ByFolder(result.journal), ByFolder(expectedJournal));
  return stopped;
}

class ParallelRenamesTest : public ::testing::Test {
 protected:
  RunResult Run(const std::string& name, FileSystem& files, test_support::RecordingHost& host,
                RenameBatch* kept = nullptr, const std::vector<PlannedFile>* planned = nullptr) {
    const std::string root = temp.Join(name);
    const std::string work = temp.Join(name + "-work");
    test_support::MakeFolders(work);
    RenameBatch batch = MakeBatch(root, planned != nullptr ? *planned : plan, files);
    ChangeAfterTheScan(root);
    ExecuteRenames(batch, files, work, host);
    RunResult result = ResultOf(batch, root, work, host, files);
    if (kept != nullptr) *kept = std::move(batch);
    return result;
  }

  TempFolder temp;
  const std::vector<PlannedFile> plan = Plan();
};

TEST_F(ParallelRenamesTest, SlowRenamesEndAsOneAtATimeWithFoldersOverlapping) {
  HostFileSystem local;
  test_support::RecordingHost oneAtATimeHost;
  const RunResult oneAtATime = Run("local", local, oneAtATimeHost);

  SlowRenames share(kShareWait);
  test_support::RecordingHost host;
  const RunResult atOnce = Run("share", share, host);

  EXPECT_EQ(atOnce.outcomes, oneAtATime.outcomes);
  EXPECT_EQ(atOnce.logLines, oneAtATime.logLines);
  EXPECT_EQ(ByFolder(atOnce.journal), ByFolder(oneAtATime.journal));
  EXPECT_EQ(atOnce.tree, oneAtATime.tree);
  EXPECT_EQ(atOnce.progress, oneAtATime.progress);
  EXPECT_EQ(atOnce.renamed, oneAtATime.renamed);
  EXPECT_EQ(atOnce.failed, oneAtATime.failed);
  // The case holds what it should: a taken name, the name freed later in its folder.
  EXPECT_EQ(oneAtATime.renamed, 29);
  EXPECT_EQ(oneAtATime.failed, 5);  // the undated photo, B/IMG_3, C/IMG_5, C/IMG_7 and D/IMG_2
  const auto outcomeOf = [&](const std::string& source) {
    for (std::size_t i = 0; i < plan.size(); ++i) {
      if (plan[i].source == source) return oneAtATime.outcomes[i];
    }
    return EntryOutcome::kFailed;
  };
  EXPECT_EQ(outcomeOf("B/IMG_3.jpg"), EntryOutcome::kNameTaken);
  EXPECT_EQ(outcomeOf("C/IMG_7.jpg"), EntryOutcome::kChanged);
  EXPECT_EQ(outcomeOf("D/IMG_2.jpg"), EntryOutcome::kGone);
  EXPECT_GE(share.maxAtOnce(), 2) << "folders renamed one after another";
  EXPECT_LE(share.maxAtOnce(), kFoldersRenamedAtOnce);
  EXPECT_EQ(share.maxInOneFolder(), 1);
}

TEST_F(ParallelRenamesTest, OneFolderOnSlowStorageStaysOneAtATime) {
  SlowRenames share(kShareWait);
  test_support::RecordingHost host;
  const std::string root = temp.Join("one");
  std::vector<PlannedFile> oneFolder;
  for (int i = 1; i <= 12; ++i) {
    oneFolder.push_back({"A/IMG_" + std::to_string(i) + ".jpg",
                         "A/20090101_0000" + std::to_string(10 + i) + ".jpg"});
  }
  RenameBatch batch = MakeBatch(root, oneFolder, share);
  ExecuteRenames(batch, share, temp.Join("one-work"), host);
  EXPECT_EQ(batch.renamedCount, 12);
  EXPECT_EQ(share.maxAtOnce(), 1);
}

// On a share and on a local disk (the first renames quick, so that the rest go on lanes).
TEST_F(ParallelRenamesTest, AStopLetsNothingStartAndKeepsALineAndARecordPerRenameDone) {
  struct Row {
    const char* name;
    std::chrono::milliseconds wait;
    int fastFirst;
    int perFolder;
    int64_t stopAfter;  // past the renames timed one at a time
  };
  const Row rows[] = {
      {"share", kShareWait, 0, 8, 14},
      {"local disk", std::chrono::milliseconds(2), 8, 40, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SlowRenames files(row.wait, row.fastFirst);
    const std::vector<PlannedFile> planned = Plan(row.perFolder);
    test_support::RecordingHost host;
    host.stopWhen = [&] {
      if (host.ProgressCount(BatchStage::kRename) < row.stopAfter) return false;
      files.StopAnswered();
      return true;
    };
    RenameBatch batch;
    const std::string name = std::string("stopped-") + (row.fastFirst == 0 ? "share" : "local");
    const RunResult result = Run(name, files, host, &batch, &planned);

    EXPECT_TRUE(batch.stopped);
    EXPECT_EQ(result.renamed + result.failed, static_cast<int32_t>(planned.size()));
    EXPECT_EQ(result.progress.size(), planned.size());
    EXPECT_GT(ExpectALineAndARecordPerRenameDone(batch, temp.Join(name), planned, result), 0);
    // A rename already on its way when the stop was answered may still reach the file system,
    // one per folder under way at most; none starts later.
    EXPECT_LE(files.startedAfterStop(), files.maxAtOnce());
  }
}

// A crash at any moment leaves few renames without their record: here, at the start of every
// rename, the renames begun lack at most one record per folder renamed at once, though list order
// takes the folders one after another. On a share B, C and D go at once, after A's first eight one
// at a time; on a local disk the rest of A too, each lane recording its own renames.
TEST_F(ParallelRenamesTest, TheJournalTrailsTheRenamesByOnePerFolderUnderWayAtMost) {
  struct Row {
    const char* name;
    std::chrono::milliseconds wait;
    int fastFirst;
    int perFolder;
    std::size_t foldersAtOnce;
    std::size_t threads;  // that renamed, at least: the batch's own and those of the folders
  };
  const Row rows[] = {
      {"share", kShareWait, 0, 8, 3, 2},
      {"local disk", std::chrono::milliseconds(1), 8, 40, 4, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string name = std::string("trail-") + (row.fastFirst == 0 ? "share" : "local");
    const std::string work = temp.Join(name + "-work");
    HostFileSystem local;
    SlowRenames files(row.wait, row.fastFirst);
    int started = 0;
    std::size_t mostWithoutARecord = 0;
    std::mutex mutex;
    const auto wait = files.beforeCall;
    files.beforeCall = [&](FaultFileSystem::Call call, const std::string& path) {
      if (call == FaultFileSystem::Call::kRenameNoReplace) {
        const std::lock_guard<std::mutex> lock(mutex);
        // The records of renames asked of the file system (not those a check ended).
        std::size_t recorded = 0;
        for (const JournalRecord& record : ReadJournal(local, work)) {
          recorded +=
              record.outcome != EntryOutcome::kGone && record.outcome != EntryOutcome::kChanged;
        }
        mostWithoutARecord = std::max(mostWithoutARecord, ++started - recorded);
      }
      wait(call, path);
    };
    const std::vector<PlannedFile> planned = Plan(row.perFolder);
    test_support::RecordingHost host;
    const RunResult result = Run(name, files, host, nullptr, &planned);
    EXPECT_EQ(result.renamed, static_cast<int32_t>(planned.size()) - 5);
    // The renames' threads, not their overlap: the journal read at each rename's start, one at a
    // time, can keep the renames from overlapping where reading is slow (under Wine on a busy
    // machine).
    if (ProcessorsToRunOn() >= 2) {
      EXPECT_GE(files.threads(), row.threads) << "folders renamed one after another";
    }
    EXPECT_LE(mostWithoutARecord, row.foldersAtOnce);
  }
}

// An exception (no memory) in a rename on another thread, before the file system is asked or after
// it renamed: the entry is told as the disk has it, with its record and line.
TEST_F(ParallelRenamesTest, AnExceptionInARenameIsToldAsTheDiskHasIt) {
  struct Row {
    const char* name;
    bool afterTheRename;
    EntryOutcome outcome;
    const char* line;
  };
  const Row rows[] = {
      {"before", false, EntryOutcome::kFailed, "# Error! /C/IMG_3.jpg"},
      {"after", true, EntryOutcome::kRenamed, "/C/IMG_3.jpg -> 20090101_000003.jpg"},
  };
  // C/IMG_3's rename throws, before or after the file system's.
  class ThrowingRenames : public SlowRenames {
   public:
    explicit ThrowingRenames(bool afterTheRename)
        : SlowRenames(kShareWait), afterTheRename_(afterTheRename) {}
    using FileSystem::RenameNoReplace;
    RenameOutcome RenameNoReplace(const std::string& from, const std::string& to,
                                  std::string& keptAs) override {
      const bool chosen = from.ends_with(HostPath("/C/IMG_3.jpg"));
      if (chosen && !afterTheRename_) throw std::bad_alloc();
      const RenameOutcome outcome = SlowRenames::RenameNoReplace(from, to, keptAs);
      if (chosen) throw std::bad_alloc();
      return outcome;
    }

   private:
    const bool afterTheRename_;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ThrowingRenames share(row.afterTheRename);
    test_support::RecordingHost host;
    const RunResult result = Run(std::string("throws-") + row.name, share, host);
    const std::size_t at = static_cast<std::size_t>(
        std::find_if(plan.begin(), plan.end(),
                     [](const PlannedFile& file) { return file.source == "C/IMG_3.jpg"; }) -
        plan.begin());
    ASSERT_LT(at, plan.size());
    EXPECT_EQ(result.outcomes[at], row.outcome);
    const std::string line = HostPath(row.line);
    EXPECT_EQ(std::count(result.logLines.begin(), result.logLines.end(), line), 1) << line;
    const std::string record = std::to_string(static_cast<int>(row.outcome)) + " " +
                               HostPath("/C/IMG_3.jpg /C/20090101_000003.jpg");
    EXPECT_EQ(std::count(result.journal.begin(), result.journal.end(), record), 1) << record;
    const bool renamed = row.outcome == EntryOutcome::kRenamed;
    EXPECT_EQ(
        std::count(result.tree.begin(), result.tree.end(),
                   renamed ? "C/20090101_000003.jpg: C/IMG_3.jpg" : "C/IMG_3.jpg: C/IMG_3.jpg"),
        1);
    EXPECT_EQ(result.renamed, renamed ? 29 : 28);
  }
}

// On a local disk (the first renames quick), a batch of several folders with enough photos outside
// the largest is renamed on lanes, a folder each, each rename checked, done and recorded on its
// lane: it ends exactly as one rename at a time ends (the outcomes of the plan's cases, a line
// per entry in list order, each folder's records in its list order, the progress one by one),
// with folders overlapping and one folder's renames never.
TEST_F(ParallelRenamesTest, OnALocalDiskFoldersAreRenamedAtOnceAndEndAsOneAtATime) {
  const std::vector<PlannedFile> many = Plan(40);
  SlowRenames local(std::chrono::milliseconds(1), 8);
  test_support::RecordingHost host;
  RenameBatch batch;
  const RunResult result = Run("lanes", local, host, &batch, &many);

  const std::map<std::string, EntryOutcome> cases = {{"A/undated.jpg", EntryOutcome::kNoDate},
                                                     {"B/IMG_3.jpg", EntryOutcome::kNameTaken},
                                                     {"C/IMG_5.jpg", EntryOutcome::kNameTaken},
                                                     {"C/IMG_7.jpg", EntryOutcome::kChanged},
                                                     {"D/IMG_2.jpg", EntryOutcome::kGone}};
  ASSERT_EQ(result.outcomes.size(), many.size());
  for (std::size_t i = 0; i < many.size(); ++i) {
    SCOPED_TRACE(many[i].source);
    const auto found = cases.find(many[i].source);
    EXPECT_EQ(result.outcomes[i], found != cases.end() ? found->second : EntryOutcome::kRenamed);
  }
  EXPECT_EQ(ExpectALineAndARecordPerRenameDone(batch, temp.Join("lanes"), many, result), 0);
  std::vector<int64_t> oneByOne(many.size());
  std::iota(oneByOne.begin(), oneByOne.end(), 1);
  EXPECT_EQ(result.progress, oneByOne);
  EXPECT_EQ(result.renamed, static_cast<int32_t>(many.size()) - 5);
  if (ProcessorsToRunOn() >= 2) {
    EXPECT_GE(local.threads(), 3u) << "the batch's own thread and two lanes at least";
    EXPECT_GE(local.maxAtOnce(), 2) << "folders renamed one after another";
  }
  EXPECT_EQ(local.maxInOneFolder(), 1);
}

}  // namespace
}  // namespace tokivo
