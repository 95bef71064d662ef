// Rename execution: carries out the planned renames, counts them and keeps the rename log.
#include "engine/execute.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/checked_rename.h"
#include "engine/companions.h"
#include "engine/escape.h"
#include "engine/folder_lanes.h"
#include "engine/journal.h"
#include "engine/parallel_renames.h"
#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/path_split.h"
#include "platform/processors.h"

namespace tokivo {

namespace {

// "YYYY.MM.DD HH:MM:SS", every number padded with spaces to its width.
std::string FormatLogTime(const LocalTime& time) {
  constexpr const char* kFormat = "%4d.%2d.%2d %2d:%2d:%2d";
  char text[96];  // six ints of at most 11 characters each, and the separators
  const int length = std::snprintf(text, sizeof text, kFormat, time.year, time.month, time.day,
                                   time.hour, time.minute, time.second);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
    return std::string();
  }
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::string FormatLogLine(const RenameEntry& entry, bool renamed, const LocalTime& time) {
  const auto nameOf = [](const std::string& path) {
    const PathParts parts = SplitPath(path);
    return EscapeName(parts.baseName + parts.extension);
  };
  std::string line;
  if (renamed) {
    line = EscapeName(entry.sourcePath) + " -> " + nameOf(entry.targetPath);
  } else {
    line = "# Error! " + EscapeName(entry.sourcePath);
    // Where the file now stands, when that is not its old name alone: the user must find it.
    if (entry.outcome == EntryOutcome::kNameLeftTwice) {
      line += " -> " + nameOf(entry.targetPath);
      if (!entry.keptAs.empty()) line += ", " + nameOf(entry.keptAs);
    } else if (entry.outcome == EntryOutcome::kKeptAside) {
      line += " -> " + nameOf(entry.keptAs);
    }
  }
  line += " / ";
  line += FormatLogTime(time);
  line += kLineEnd;
  // The log keeps its code page whatever the names hold (on Windows 932, a character it cannot
  // spell as its \u{XXXX} escape).
  return LogNameText(line);
}

namespace {

// Renames slower than this, in the middle of the first few, are taken to wait on the wire (a
// network share, a slow FUSE mount): the rest of the batch then renames several folders at once.
// A local disk renames in some tens of microseconds even on a busy machine.
constexpr std::size_t kTimedRenames = 8;
constexpr std::chrono::microseconds kSlowRename{1000};
// How often a stop is asked for while an entry's rename is under way on another thread.
constexpr std::chrono::milliseconds kStopTick{50};
// On a local disk, renames of several folders at once pay for their threads once this many
// entries stand outside the largest folder (a rename takes some microseconds; a thread's start
// some tens); with fewer, or on a machine of one core, the renames stay one after another.
constexpr std::size_t kLaneWorthyEntries = 64;
// How often a stop is asked for while the batch's thread waits for a lane: the lanes rename
// thousands of files a second, so a stop is taken at once.
constexpr std::chrono::milliseconds kLaneStopTick{5};

// Renames one ready entry, its companions with it; what stood at its source goes to `checked`.
void AttemptRename(RenameEntry& entry, FileSystem& files, NameStatus& checked,
                   std::vector<char>& window) {
  if (entry.companions.empty()) {
    entry.outcome = CheckedRename(entry, files, &checked, entry.keptAs, window);
  } else {
    entry.outcome = RenameGroupChecked(entry, files, &checked);
  }
}

// Whether the name holds the file, a link not followed.
bool FileStandsAt(const std::string& path, const FileIdentity& file, FileSystem& files) {
  const NameStatus status = files.StatusOfName(path);
  return status.kind == NameKind::kFile && SameFileAsBefore(file, status.identity);
}

// What became of an entry whose rename an exception (no memory) cut short, as the disk tells it:
// renamed when its file stands at the planned name and no longer at the old one; a companion
// renamed when its file stands at its new name. `checked` is what stood at the source when the
// rename began, when it got as far as looking.
EntryOutcome OutcomeOnDisk(RenameEntry& entry, const NameStatus& checked, FileSystem& files) {
  entry.keptAs.clear();
  for (CompanionRename& companion : entry.companions) {
    companion.renamed = companion.targetPath == companion.sourcePath ||
                        FileStandsAt(companion.targetPath, companion.identity, files);
  }
  const FileIdentity* file = checked.kind == NameKind::kFile ? &checked.identity
                             : entry.scannedFile             ? &*entry.scannedFile
                                                             : nullptr;
  if (file == nullptr) return EntryOutcome::kFailed;
  const bool atSource = FileStandsAt(entry.sourcePath, *file, files);
  if (entry.targetPath == entry.sourcePath) {
    return atSource ? EntryOutcome::kRenamed : EntryOutcome::kGone;
  }
  const bool atTarget = FileStandsAt(entry.targetPath, *file, files);
  if (atTarget) return atSource ? EntryOutcome::kNameLeftTwice : EntryOutcome::kRenamed;
  return atSource ? EntryOutcome::kFailed : EntryOutcome::kGone;
}

// What `rename` gives for the entry; where an exception (no memory) cut it short, what became of
// the entry as the disk tells it, since the file may have moved before the exception.
template <typename Rename>
EntryOutcome OutcomeAsTheDiskHasIt(RenameEntry& entry, const NameStatus& checked, FileSystem& files,
                                   const Rename& rename) {
  try {
    return rename();
  } catch (...) {
    try {
      return OutcomeOnDisk(entry, checked, files);
    } catch (...) {
      return EntryOutcome::kFailed;
    }
  }
}

std::string_view FolderPart(std::string_view path) {
  return path.substr(0, path.size() - LastComponent(path).size());
}

// The folder an entry's renames all happen in (its own and its companions'); empty when they do
// not all stay in one.
std::string_view FolderOfRenames(const RenameEntry& entry) {
  const std::string_view folder = FolderPart(entry.sourcePath);
  const auto inFolder = [&](const std::string& path) { return FolderPart(path) == folder; };
  if (folder.empty() || !inFolder(entry.targetPath)) return {};
  for (const CompanionRename& companion : entry.companions) {
    if (!inFolder(companion.sourcePath) || !inFolder(companion.targetPath)) return {};
  }
  return folder;
}

// The ready entries of `rest` (the list's entries from `first` on), by folder, each folder's in
// list order and the folders in the order the list first reaches them, as indices of the list;
// none when an entry renames across folders or when they all stand in one folder (nothing would
// overlap).
std::vector<std::vector<std::size_t>> ReadyEntriesByFolder(std::span<const RenameEntry> rest,
                                                           std::size_t first) {
  std::vector<std::vector<std::size_t>> folders;
  std::map<std::string_view, std::size_t> laneOf;
  for (std::size_t k = 0; k < rest.size(); ++k) {
    if (!rest[k].ready) continue;
    const std::string_view folder = FolderOfRenames(rest[k]);
    if (folder.empty()) return {};
    const auto [at, added] = laneOf.try_emplace(folder, folders.size());
    if (added) folders.emplace_back();
    folders[at->second].push_back(first + k);
  }
  if (folders.size() < 2) return {};
  return folders;
}

// The middle one of the durations.
std::chrono::steady_clock::duration MiddleOf(
    std::vector<std::chrono::steady_clock::duration> times) {
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

// Starts the renames of the ready entries from `first` on (of `count`) by folder, several folders
// at once, where they stand in more than one folder and a thread can be had; `parallel` is left
// empty otherwise. The threads work on copies of those entries, `rest` (entry `first` + k is
// rest[k]), and never touch the list. Each entry's checks may run while the entry before it in its
// folder is renamed; what stood at its source goes to `checkedOf`.
void RenameByFolder(std::optional<ParallelRenames>& parallel, std::vector<RenameEntry>& rest,
                    const RenameList& list, std::size_t first, std::size_t count, FileSystem& files,
                    std::vector<NameStatus>& checkedOf) {
  rest.reserve(count - first);
  for (std::size_t i = first; i < count; ++i) rest.push_back(list.Entry(i));
  std::vector<std::vector<std::size_t>> folders = ReadyEntriesByFolder(rest, first);
  if (folders.empty()) {
    std::vector<RenameEntry>().swap(rest);
    return;
  }
  checkedOf.resize(count);
  const std::span<RenameEntry> entries(rest);
  // An exception in a check (no memory) counts as a rename that failed: nothing was moved yet.
  const auto check = [entries, first, &files, &checkedOf](std::size_t at) {
    RenameEntry& entry = entries[at - first];
    if (!entry.companions.empty()) return true;  // checked with its companions
    std::vector<char> window;
    try {
      const std::optional<EntryOutcome> ended =
          CheckBeforeRename(entry, files, &checkedOf[at], window);
      if (ended) entry.outcome = *ended;
      return !ended;
    } catch (...) {
      entry.outcome = EntryOutcome::kFailed;
      return false;
    }
  };
  const auto rename = [entries, first, &files, &checkedOf](std::size_t at) {
    RenameEntry& entry = entries[at - first];
    entry.outcome = OutcomeAsTheDiskHasIt(entry, checkedOf[at], files, [&] {
      return entry.companions.empty() ? RenameAfterCheck(entry, files, entry.keptAs)
                                      : RenameGroupChecked(entry, files, &checkedOf[at]);
    });
  };
  parallel.emplace(std::move(folders), count, check, rename, kFoldersRenamedAtOnce);
  if (!parallel->running()) {
    parallel.reset();
    std::vector<RenameEntry>().swap(rest);
  }
}

// The ready entries of the list from `first` on (of `count`) by folder, as indices, each folder's
// in list order and the largest folders first; none where renames by
// folder on a local disk would not pay: an entry renames across folders or has companions (a
// group renames as one, on the plain path), the machine has one core, or too few entries stand
// outside the largest folder.
std::vector<std::vector<uint32_t>> LaneWorthyFolders(const RenameList& list, std::size_t first,
                                                     std::size_t count) {
  if (ProcessorsToRunOn() < 2 || count > UINT32_MAX) return {};
  std::vector<std::vector<uint32_t>> folders;
  std::map<std::string_view, std::size_t> laneOf;
  std::size_t ready = 0;
  for (std::size_t i = first; i < count; ++i) {
    if (!list.Ready(i)) continue;
    const std::string_view folder = list.SourceFolder(i);
    if (folder.empty() || list.TargetFolder(i) != folder || !list.Companions(i).empty()) return {};
    const auto [at, added] = laneOf.try_emplace(folder, folders.size());
    if (added) folders.emplace_back();
    folders[at->second].push_back(static_cast<uint32_t>(i));
    ++ready;
  }
  // The largest folders first: with fewer lanes than folders, the batch ends soonest when no lane
  // is left with a large folder at the end (the batch's thread takes the outcomes in list order
  // all the same).
  std::stable_sort(folders.begin(), folders.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  if (folders.size() < 2 || ready - folders.front().size() < kLaneWorthyEntries) return {};
  return folders;
}

// Tells the host that renames are under way for as long as it lives.
class RenamesUnderWay {
 public:
  explicit RenamesUnderWay(BatchProgress& progress) : progress_(progress) {
    progress_.RenamesUnderWay(true);
  }
  ~RenamesUnderWay() { progress_.RenamesUnderWay(false); }
  RenamesUnderWay(const RenamesUnderWay&) = delete;
  RenamesUnderWay& operator=(const RenamesUnderWay&) = delete;

 private:
  BatchProgress& progress_;
};

// The journal records, the counts and the log lines of the entries whose fate is settled, taken
// in list order.
class EntrySettler {
 public:
  EntrySettler(RenameBatch& batch, FileSystem& files, const std::string& workFolder)
      : batch_(batch),
        files_(files),
        keepLog_(batch.logFlag != 0 && !workFolder.empty()),
        logPath_(keepLog_ ? workFolder + kPathSeparator + kRenameLogName : std::string()) {
    if (!workFolder.empty()) journal_.emplace(files, workFolder);
  }

  // The records of a rename attempted, with what stood at its source then; from any thread.
  void Journal(const RenameEntry& entry, const NameStatus& checked) {
    if (!journal_) return;
    if (entry.companions.empty()) {
      if (!journal_->Add(entry, checked)) JournalFailed();
      return;
    }
    const std::lock_guard<std::mutex> lock(groupMutex_);
    // The photo's record, then each companion's, all marked as one group: an undo takes them
    // back together or not at all.
    bool journaled = journal_->Add(entry, checked, JournalWriter::Group::kHead);
    for (const CompanionRename& companion : entry.companions) {
      RenameEntry asEntry;
      asEntry.sourcePath = companion.sourcePath;
      asEntry.targetPath = companion.targetPath;
      asEntry.outcome =
          companion.renamed ? EntryOutcome::kRenamed : EntryOutcome::kCompanionNotRenamed;
      asEntry.undoes = companion.undoes;
      journaled =
          journal_->Add(asEntry, companion.checked, JournalWriter::Group::kMember) && journaled;
    }
    if (!journaled) JournalFailed();
  }

  // A record not written whole, or not even made (no memory on a lane's thread).
  void JournalFailed() {
    const std::lock_guard<std::mutex> lock(failedMutex_);
    batch_.journalIncomplete = true;
  }

  // Counts the entry and, unless it was stopped before its turn, writes its log lines.
  void CountAndLog(const RenameEntry& entry) {
    const bool renamed = entry.outcome == EntryOutcome::kRenamed;
    const bool reached = entry.outcome != EntryOutcome::kStopped;  // not reached: no log line
    if (renamed) {
      ++batch_.renamedCount;
    } else {
      ++batch_.failedCount;
      batch_.notRenamed.push_back(NotRenamed{
          entry.sourcePath, entry.outcome,
          entry.outcome == EntryOutcome::kNameLeftTwice ? entry.targetPath : std::string(),
          entry.keptAs});
    }
    // Each companion counts as a file of its own, renamed with its photo or left with it.
    for (const CompanionRename& companion : entry.companions) {
      ++(companion.renamed ? batch_.renamedCount : batch_.failedCount);
    }
    // A log line asked for and not written (the log cannot be opened, or there is no work folder
    // for it) or not written whole is told once, after the summary; the renames go on.
    if (batch_.logFlag != 0 && reached &&
        (!keepLog_ ||
         AppendToLog(FormatLogLine(entry, renamed, files_.Now())) != AppendOutcome::kWritten)) {
      batch_.logIncomplete = true;
    }
    // A renamed companion gets its line after its photo's, as an entry of its own would.
    for (const CompanionRename& companion : entry.companions) {
      if (!keepLog_ || !reached || !companion.renamed) continue;
      RenameEntry asEntry;
      asEntry.sourcePath = companion.sourcePath;
      asEntry.targetPath = companion.targetPath;
      if (AppendToLog(FormatLogLine(asEntry, true, files_.Now())) == AppendOutcome::kNotWritten) {
        batch_.logIncomplete = true;
      }
    }
  }

 private:
  RenameBatch& batch_;
  FileSystem& files_;
  // A line of the rename log, the log kept open from its first line on.
  AppendOutcome AppendToLog(std::string_view line) {
    if (!log_) log_ = files_.OpenForAppending(logPath_);
    return log_->Append(line);
  }

  const bool keepLog_;
  const std::string logPath_;
  std::unique_ptr<FileSystem::LineAppender> log_;
  // The lanes on a local disk write their records themselves, side by side; a group's records
  // (a photo and its companions) stand together.
  std::mutex groupMutex_;
  std::mutex failedMutex_;
  std::optional<JournalWriter> journal_;
};

// Starts the renames of the ready entries from `first` on by folder, on lanes that check, rename
// and record each entry themselves, where that pays on this disk; `lanes` is left empty otherwise.
// The lanes read the list and never write it.
void RenameOnLanes(std::optional<FolderLanes>& lanes, const RenameList& list, std::size_t first,
                   std::size_t count, FileSystem& files, EntrySettler& settler) {
  std::vector<std::vector<uint32_t>> folders = LaneWorthyFolders(list, first, count);
  if (folders.empty()) return;
  const auto attempt = [&list, &files, &settler](std::size_t i, std::string& keptAs) {
    RenameEntry entry;
    try {
      entry = list.Entry(i);
    } catch (...) {
      return EntryOutcome::kFailed;  // no memory for its copy: nothing was attempted
    }
    NameStatus checked;
    entry.outcome = OutcomeAsTheDiskHasIt(entry, checked, files, [&] {
      std::vector<char> window;
      return CheckedRename(entry, files, &checked, entry.keptAs, window);
    });
    try {
      settler.Journal(entry, checked);
    } catch (...) {
      settler.JournalFailed();
    }
    keptAs = std::move(entry.keptAs);
    return entry.outcome;
  };
  // No more lanes than keep the largest folder's the longest: more would only contend (the
  // largest folders go first, so those lanes take the rest between them).
  std::size_t entries = 0;
  for (const std::vector<uint32_t>& folder : folders) entries += folder.size();
  const std::size_t largest = folders.front().size();
  const std::size_t needed = (entries + largest - 1) / largest;
  const int threads = static_cast<int>(std::min<std::size_t>(
      {static_cast<std::size_t>(kFoldersRenamedAtOnce), std::size_t{ProcessorsToRunOn()}, needed}));
  lanes.emplace(std::move(folders), count, attempt, threads);
  if (!lanes->running()) lanes.reset();
}

}  // namespace

void ExecuteRenames(RenameBatch& batch, FileSystem& files, const std::string& workFolder,
                    BatchProgress& progress) {
  // First, so that it ends last: after the other threads' renames, with every record and line.
  const RenamesUnderWay underWay(progress);
  const std::size_t count = FilledCount(batch);
  const auto total = static_cast<int64_t>(count);
  EntrySettler settler(batch, files, workFolder);
  std::vector<char> window;  // for the heads read again where index numbers do not last
  // The first few renames are timed; where they wait on slow storage, the rest are done by
  // folder on threads of their own, and taken here in list order all the same.
  std::vector<std::chrono::steady_clock::duration> timed;
  std::vector<NameStatus> checkedOf;  // of the entries renamed on those threads
  std::optional<ParallelRenames> parallel;
  // The copies of the entries from `restFrom` on that those threads work on; the list holds the
  // rest of the batch in its small form, and each entry is copied out for its turn.
  std::vector<RenameEntry> rest;
  std::size_t restFrom = count;
  // On a local disk, the entries from `lanesFrom` on renamed by folder: the list stays as it is
  // while the lanes read it, but for the outcomes, and an entry left under a name of its own is
  // stored whole once they have ended.
  std::optional<FolderLanes> lanes;
  std::size_t lanesFrom = count;
  std::vector<std::pair<std::size_t, RenameEntry>> storeLater;
  const auto stopRequested = [&] {
    if (!batch.stopped && progress.StopRequested()) batch.stopped = true;
    return batch.stopped;
  };
  for (std::size_t i = 0; i < count; ++i) {
    RenameList& list = *batch.list;
    RenameEntry own;
    if (rest.empty() || i < restFrom) own = list.Entry(i);
    RenameEntry& entry = rest.empty() || i < restFrom ? own : rest[i - restFrom];
    if (stopRequested()) {  // nothing starts from here on
      if (parallel) parallel->Stop();
      if (lanes) lanes->Stop();
    }
    if (lanes && i >= lanesFrom && entry.ready) {
      if (const std::optional<EntryOutcome> outcome =
              lanes->WaitFor(i, stopRequested, kLaneStopTick)) {
        entry.outcome = *outcome;  // attempted and recorded before the stop: it gets its line
        entry.keptAs = lanes->KeptAs(i);
      } else {
        entry.outcome = EntryOutcome::kStopped;
      }
      settler.CountAndLog(entry);
      if (entry.keptAs.empty()) {
        list.SetOutcome(i, entry.outcome);
      } else {
        storeLater.emplace_back(i, std::move(entry));
      }
      progress.Progress(BatchStage::kRename, static_cast<int64_t>(i + 1), total);
      continue;
    }
    if (parallel && entry.ready) {
      // The records of the renames done meanwhile in other folders are written as they come, so
      // that a crash leaves few renames without one; their lines wait for their turn.
      const auto record = [&](std::size_t done) {
        settler.Journal(rest[done - restFrom], checkedOf[done]);
      };
      if (parallel->WaitFor(i, stopRequested, kStopTick, record) !=
          ParallelRenames::Done::kAttempted) {
        entry.outcome = EntryOutcome::kStopped;
      }  // else done before the stop: recorded, and it gets its line
    } else if (batch.stopped) {
      entry.outcome = EntryOutcome::kStopped;  // not reached: no log line
    } else if (!entry.ready) {
      entry.outcome = entry.scannedFile ? EntryOutcome::kNoDate : EntryOutcome::kUnreadable;
    } else {
      NameStatus checked;
      const auto started = std::chrono::steady_clock::now();
      AttemptRename(entry, files, checked, window);
      bool lanesFromNext = false;
      if (timed.size() < kTimedRenames) {
        timed.push_back(std::chrono::steady_clock::now() - started);
        if (timed.size() == kTimedRenames && MiddleOf(timed) > kSlowRename) {
          RenameByFolder(parallel, rest, list, i + 1, count, files, checkedOf);
          if (!rest.empty()) restFrom = i + 1;
        } else {
          lanesFromNext = timed.size() == kTimedRenames;
        }
      }
      settler.Journal(entry, checked);
      if (lanesFromNext) {  // after this entry's record: the lanes write theirs from here on
        RenameOnLanes(lanes, list, i + 1, count, files, settler);
        if (lanes) lanesFrom = i + 1;
      }
    }
    settler.CountAndLog(entry);
    list.Store(i, entry);
    progress.Progress(BatchStage::kRename, static_cast<int64_t>(i + 1), total);
  }
  lanes.reset();  // every lane has ended: the list is the batch's thread's alone again
  for (const auto& [i, entry] : storeLater) batch.list->Store(i, entry);
}

}  // namespace tokivo
