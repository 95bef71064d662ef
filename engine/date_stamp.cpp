// The date-stamp scan: the date that names each file (the latest of its first three date texts,
// or its date taken), read ahead in parallel and planned in list order, and the target path.
#include "engine/date_stamp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/clock_offset.h"
#include "engine/collect.h"
#include "engine/exif_date.h"
#include "engine/read_ahead.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

// Two digits of a value from 0 to 99.
void PutTwoDigits(char* at, int32_t value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
}

// "%04d%02d%02d_%02d%02d%02d" of year to second.
void AppendTimeText(std::string& out, const DateStamp& stamp) {
  if (FitsFixedWidths(stamp)) {
    char text[15];
    PutTwoDigits(text, stamp.year / 100);
    PutTwoDigits(text + 2, stamp.year % 100);
    PutTwoDigits(text + 4, stamp.month);
    PutTwoDigits(text + 6, stamp.day);
    text[8] = '_';
    PutTwoDigits(text + 9, stamp.hour);
    PutTwoDigits(text + 11, stamp.minute);
    PutTwoDigits(text + 13, stamp.second);
    out.append(text, sizeof text);
    return;
  }
  char timeText[6 * 11 + 2 + 16];
  std::snprintf(timeText, sizeof timeText, "%04d%02d%02d_%02d%02d%02d", stamp.year, stamp.month,
                stamp.day, stamp.hour, stamp.minute, stamp.second);
  out += timeText;
}

// Whether `text` split into `parts`: a text with a part over its limit gives four empty parts.
bool Splits(std::string_view text, const PathParts& parts) {
  return text.empty() || !parts.drive.empty() || !parts.folder.empty() || !parts.baseName.empty() ||
         !parts.extension.empty();
}

// YYYYMMDD_HHMMSS and the extension of a file name (no folder in it) appended to `out`; false,
// nothing appended, when the name does not split.
bool AppendTargetName(std::string& out, std::string_view sourceName, const DateStamp& stamp) {
  const PathParts parts = SplitPath(sourceName);
  if (!Splits(sourceName, parts)) return false;
  AppendTimeText(out, stamp);
  out += parts.extension;
  return true;
}

}  // namespace

std::string PlanTargetPath(const std::string& sourcePath, const DateStamp& stamp) {
  const PathParts parts = SplitPath(sourcePath);
  if (!Splits(sourcePath, parts)) {
    return std::string();  // a part over its limit: never plan a name relative to the cwd
  }
  std::string target;
  target.reserve(parts.drive.size() + parts.folder.size() + 15 + parts.extension.size());
  target += parts.drive;
  target += parts.folder;
  AppendTimeText(target, stamp);
  target += parts.extension;
  return target;
}

std::optional<DateStamp> DateInHead(const char* bytes, std::size_t count,
                                    const PhotoOptions& options) {
  std::optional<DateStamp> chosen;
  if (options.dateRule == DateRule::kTaken) {
    chosen = FindDateTaken(bytes, count);
  }
  if (!chosen) {
    DateStamp found[kMaxStampsPerFile];
    const int foundCount = FindDateStamps(bytes, count, found);
    if (foundCount > 0) {
      chosen = LatestDateStamp(found, foundCount);
    }
  }
  if (chosen && options.offsetMinutes != 0) {
    chosen = ShiftDateStamp(*chosen, options.offsetMinutes);
  }
  return chosen;
}

namespace {

// The target planned from what was found in a head; nothing when no name can be planned.
std::optional<std::string> PlannedTarget(const std::string& sourcePath,
                                         const HeadFindings& findings) {
  if (!findings.file || !findings.date) return std::nullopt;
  std::string target = PlanTargetPath(sourcePath, *findings.date);
  if (target.empty()) return std::nullopt;
  return target;
}

// Sets ready and targetPath from what was found in the entry's head, or leaves it not ready.
void PlanFromFindings(RenameEntry& entry, const HeadFindings& findings) {
  entry.ready = false;
  entry.scannedFile = findings.file;
  if (std::optional<std::string> target = PlannedTarget(entry.sourcePath, findings)) {
    entry.targetPath = std::move(*target);
    entry.ready = true;
  }
}

// The same for entry i of a list. The target lies in the source's own folder: its name is planned
// from the source's name alone where that splits as the whole path does (the list splits a path at
// its last separator too), so that the path is not composed.
void PlanFromFindings(RenameList& list, std::size_t i, const HeadFindings& findings,
                      std::string& name) {
  if (!findings.file || !findings.date) {
    list.SetPlanInItsFolder(i, findings.file, std::nullopt);
    return;
  }
  if (!NameSplitsAlone(list.SourceFolder(i))) {
    // Put into the list by other means than a walk: the whole path decides.
    const std::optional<std::string> target = PlannedTarget(list.SourcePath(i), findings);
    list.SetPlan(i, findings.file,
                 target ? std::optional<std::string_view>(*target) : std::nullopt);
    return;
  }
  name.clear();
  if (!AppendTargetName(name, list.SourceName(i), *findings.date)) {
    list.SetPlanInItsFolder(i, findings.file, std::nullopt);
    return;
  }
  list.SetPlanInItsFolder(i, findings.file, name);
}

}  // namespace

void PlanFromHead(RenameEntry& entry, const std::optional<FileHead>& head, const char* window,
                  const PhotoOptions& options) {
  PlanFromFindings(entry,
                   FindingsOfHead(head, window, [&options](const char* bytes, std::size_t count) {
                     return DateInHead(bytes, count, options);
                   }));
}

EnoughBytes EnoughBytesFor(const PhotoOptions& options) {
  // A date taken found in the first bytes decides; without one the whole window is read, for the
  // date taken further on or for the date texts that stand in for it.
  return options.dateRule == DateRule::kTaken ? &DateTakenFound : &ThreeStampsFound;
}

namespace {

// The planning side of a scan: the findings of the entries, in list order, become their plans.
class Planning {
 public:
  Planning(RenameList& list, BatchProgress& progress) : list_(list), progress_(progress) {}

  std::size_t planned() const { return planned_; }

  // Plans the next entries from their findings; with a total, the scan's progress is told after
  // each. False when a stop is asked for.
  bool Plan(const std::vector<HeadFindings>& run, std::size_t total) {
    for (const HeadFindings& findings : run) {
      if (progress_.StopRequested()) {
        return false;
      }
      if (findings.error) {
        std::rethrow_exception(findings.error);
      }
      PlanFromFindings(list_, planned_, findings, name_);
      ++planned_;
      if (total != 0) {
        progress_.Progress(BatchStage::kScan, static_cast<int64_t>(planned_),
                           static_cast<int64_t>(total));
      }
    }
    return true;
  }

  // Plans every entry left, as the read-ahead hands over their findings, until `total`.
  void PlanTaken(HeadReadAhead& readAhead, std::size_t total) {
    std::vector<HeadFindings> run;
    while (planned_ < total) {
      // While a head is slow to come (a failing card, a dead share), the host shows its progress
      // and takes a stop: the reads still in flight are then abandoned.
      if (!readAhead.TakeRun(run, [&] {
            progress_.Progress(BatchStage::kScan, static_cast<int64_t>(planned_),
                               static_cast<int64_t>(total));
            return progress_.StopRequested();
          })) {
        return;
      }
      if (!Plan(run, total)) {
        return;
      }
    }
  }

  // Plans every entry left: from the read-ahead's findings where there is one, else reading the
  // heads here.
  void PlanRest(HeadReadAhead* readAhead, FileSystem& files, std::size_t total, EnoughBytes enough,
                const FindDate& findDate, bool withIdentity) {
    if (readAhead) {
      PlanTaken(*readAhead, total);
    } else {
      PlanReadHere(files, total, enough, findDate, withIdentity);
    }
  }

 private:
  // Reads and plans every entry left, one after another, into one window (without it, no file can
  // be read).
  void PlanReadHere(FileSystem& files, std::size_t total, EnoughBytes enough,
                    const FindDate& findDate, bool withIdentity) {
    std::vector<char> window;
    std::unique_ptr<FileSystem::HeadReader> reader;
    try {
      window.resize(kReadWindowBytes);
      reader = files.NewHeadReader();
    } catch (const std::bad_alloc&) {
    }
    std::vector<HeadFindings> run(1);
    while (planned_ < total) {
      if (progress_.StopRequested()) {
        return;
      }
      run[0] = reader
                   ? FindingsOfHead(ReadFileHead(*reader, list_.SourcePath(planned_), window.data(),
                                                 window.size(), enough, withIdentity),
                                    window.data(), findDate)
                   : HeadFindings{};
      if (!Plan(run, total)) {
        return;
      }
    }
  }

  RenameList& list_;
  BatchProgress& progress_;
  std::size_t planned_ = 0;
  std::string name_;  // the target name at hand
};

FindDate FindDateFor(const PhotoOptions& options) {
  return
      [options](const char* bytes, std::size_t count) { return DateInHead(bytes, count, options); };
}

// Paths handed to the readers at once while the walk goes on: one lock, and at most one reader
// woken, for a few hundred entries (each wake-up costs the walk's thread as much as adding dozens
// of paths, and readers that have caught up with a quick walk gain nothing from more of them). A
// walk that finds its paths slowly (a share, a folder listed in many parts) hands over what it has
// once it has held it for a moment, so that the readers never wait long for paths found.
constexpr std::size_t kPathsPerHandOver = 256;
constexpr std::chrono::microseconds kPathsHeldAtMost{1000};

// What the walk finds goes to the list in hand-overs of a few dozen paths, under the read-ahead's
// lock, and the findings ready by then are planned: the heads are read while the walk goes on.
class FeedWhileCollecting : public CollectedPaths {
 public:
  FeedWhileCollecting(RenameBatch& batch, BatchProgress& progress,
                      std::optional<HeadReadAhead>& readAhead, Planning& planning)
      : batch_(batch), progress_(progress), readAhead_(readAhead), planning_(planning) {}

  void Add(std::string path) override {
    if (!readAhead_) {
      AppendPath(batch_, path);
      progress_.Progress(BatchStage::kCollect, batch_.entryCount, 0);
      return;
    }
    if (path.size() > kMaxPathBytes) {
      AppendPath(batch_, path);  // refused, and kept to be named: the list is not touched
    } else {
      pending_.push_back(std::move(path));
    }
    // The count as it will stand once the paths at hand are added.
    progress_.Progress(BatchStage::kCollect,
                       batch_.entryCount + static_cast<int64_t>(pending_.size()), 0);
    if (pending_.size() >= kPathsPerHandOver ||
        std::chrono::steady_clock::now() - handedOverAt_ >= kPathsHeldAtMost) {
      HandOver();
    }
  }

  void BeforeListing() override { HandOver(); }

  // Hands over what the walk found since the last hand-over, and plans what is ready.
  void HandOver() {
    if (!readAhead_ || pending_.empty()) return;
    handedOverAt_ = std::chrono::steady_clock::now();
    try {
      readAhead_->AddEntries([this] {
        AddPending();
        return FilledCount(batch_);
      });
    } catch (const std::system_error&) {
      NoReaders();
    } catch (const std::bad_alloc&) {
      NoReaders();
    }
    if (!readAhead_ || stopped_) return;
    readAhead_->TakeReady(run_);
    if (!planning_.Plan(run_, 0)) stopped_ = true;
  }

 private:
  // Not even one reader to be had: the entries are added at once from here on and the heads read
  // one after another once the walk has ended.
  void NoReaders() {
    readAhead_.reset();
    AddPending();
  }

  // The paths at hand into the list.
  void AddPending() {
    for (const std::string& path : pending_) AppendPath(batch_, path);
    pending_.clear();
  }

  RenameBatch& batch_;
  BatchProgress& progress_;
  std::optional<HeadReadAhead>& readAhead_;
  Planning& planning_;
  std::vector<std::string> pending_;
  std::chrono::steady_clock::time_point handedOverAt_ = std::chrono::steady_clock::now();
  std::vector<HeadFindings> run_;
  bool stopped_ = false;
};

// Starts the read-ahead; without memory or a thread for it, there is none.
template <typename... Arguments>
void StartReadAhead(std::optional<HeadReadAhead>& readAhead, Arguments&&... arguments) {
  try {
    readAhead.emplace(std::forward<Arguments>(arguments)...);
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error&) {
  }
}

}  // namespace

void ScanDateStamps(RenameBatch& batch, FileSystem& files, BatchProgress& progress) {
  const std::size_t total = FilledCount(batch);
  if (total == 0 || progress.StopRequested()) {
    return;  // no reader is started for nothing
  }
  RenameList& list = *batch.list;
  const FindDate findDate = FindDateFor(batch.options);
  const EnoughBytes enough = EnoughBytesFor(batch.options);
  const bool withIdentity = !batch.listingOnly;

  // Readers read and look at the heads ahead, several at once; the scan meets their findings in
  // order, here. Without memory or a thread for them, the heads are read here, one after another.
  Planning planning(list, progress);
  std::optional<HeadReadAhead> readAhead;
  StartReadAhead(readAhead, files, list, total, kReadsInFlight, enough, findDate, withIdentity);
  planning.PlanRest(readAhead ? &*readAhead : nullptr, files, total, enough, findDate,
                    withIdentity);
}

void CollectAndScanDateStamps(RenameBatch& batch, const std::vector<std::string>& paths,
                              FileSystem& files, BatchProgress& progress,
                              const std::function<void()>& collected) {
  if (!batch.list) {
    // Nothing can be collected without a list: the walk alone sets errorFlag for each path.
    for (const std::string& path : paths) {
      if (!path.empty()) CollectPath(path, 0, batch, files, progress);
    }
    if (collected) collected();
    return;
  }
  const FindDate findDate = FindDateFor(batch.options);
  const EnoughBytes enough = EnoughBytesFor(batch.options);
  const bool withIdentity = !batch.listingOnly;
  Planning planning(*batch.list, progress);
  std::optional<HeadReadAhead> readAhead;
  StartReadAhead(readAhead, files, *batch.list, kReadsInFlight, enough, findDate, withIdentity);
  {
    FeedWhileCollecting feed(batch, progress, readAhead, planning);
    for (const std::string& path : paths) {
      if (path.empty()) {
        continue;  // a dropped path that could not be read
      }
      CollectPath(path, 0, files, progress, feed);
    }
    feed.HandOver();
  }
  if (readAhead) readAhead->EndOfEntries();
  if (collected) collected();

  const std::size_t total = FilledCount(batch);
  if (total == 0 || progress.StopRequested()) {
    return;
  }
  // The scan's stage begins where the walk left it.
  progress.Progress(BatchStage::kScan, static_cast<int64_t>(planning.planned()),
                    static_cast<int64_t>(total));
  planning.PlanRest(readAhead ? &*readAhead : nullptr, files, total, enough, findDate,
                    withIdentity);
}

}  // namespace tokivo
