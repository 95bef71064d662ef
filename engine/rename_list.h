// The data every step of a batch works on: the entries of one drop, the list of them and the
// state of the drop, with the operations that fill and release the list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/file_system.h"
#include "engine/growing_array.h"
#include "engine/photo_options.h"

namespace tokivo {

// What became of an entry of a batch; every reason but kRenamed counts as not renamed.
enum class EntryOutcome {
  kPending,        // not reached yet
  kRenamed,        // renamed, or already bearing its planned name
  kNoDate,         // read, but no date found (or no name could be planned)
  kUnreadable,     // could not be opened at the scan
  kNameTaken,      // a file of the planned name exists
  kChanged,        // another file (or a folder) stands at the name since the scan
  kEdited,         // the file at the name was written to since it was renamed (an undo's check)
  kLink,           // the name is a symbolic link to the photo, not the photo
  kGone,           // nothing stands at the name any more
  kNameLeftTwice,  // renamed, but a second name could not be removed: the file has both
  kKeptAside,      // not renamed, and could not be put back: the file stands at keptAs
  kPathTooLong,    // refused when collected: the path is too long for an entry
  kStopped,        // the batch was stopped before this entry
  kFailed,         // the rename failed for another reason (rights, a full disk, ...)
  kCompanionNotRenamed,  // a companion could not be renamed with it: the group is left as it was
};

// What an undo's rename takes back: the journal record of the rename (its batch and number), and
// the file's size and last write as they were then, so that a file edited since is left alone.
struct UndoneRename {
  uint64_t batch = 0;
  uint64_t seq = 0;
  uint64_t size = 0;
  int64_t modified = 0;
};

// A file that follows its photo's rename (a raw file, a sidecar, a clip of the same name).
struct CompanionRename {
  std::string sourcePath;
  std::string targetPath;  // the photo's final base name with the companion's own extension
  FileIdentity identity;   // of the file found beside the photo
  bool renamed = false;    // set by the rename: the file stands at targetPath
  NameStatus checked;      // what stood at sourcePath when the rename checked it
  std::optional<UndoneRename> undoes;  // only in an undo
};

// One file of a batch, as the steps that check and rename it work on it: a copy of an entry of the
// list (RenameList::Entry), written back when it changed (RenameList::Store), or an entry of its
// own (a companion's rename, a test's).
struct RenameEntry {
  bool ready = false;                       // a planned rename is in targetPath
  std::string sourcePath;                   // full path as collected (at most 1023 bytes)
  std::string targetPath;                   // planned full path; empty when nothing is planned
  std::optional<FileIdentity> scannedFile;  // the file the scan read; none when it could not
  EntryOutcome outcome = EntryOutcome::kPending;
  std::optional<UndoneRename> undoes;  // only in an undo
  // Renamed with the photo, all or none; only with the companions option, and only when ready.
  std::vector<CompanionRename> companions;
  std::string keptAs;  // a name of the rename's own that the file was left under, if any
};

// The entries of one batch, kept small, as a batch may hold a million: every folder once, the file
// names of the sources in one buffer and those of the targets in another, the file identity in a
// few numbers, and what few entries have (an undo's record, companions, a name kept aside) in a
// side table. Paths are split at their last separator, so that folder and name give the path back
// byte for byte whatever it holds.
//
// While a scan runs, reader threads may read the sources (SourcePath) while the scan's thread
// plans the targets: the two never share a buffer.
class RenameList {
 public:
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  // Adds an entry for the path at the end: not ready, nothing planned. May throw std::bad_alloc,
  // the list then unchanged.
  void Add(std::string_view sourcePath);
  // Adds an entry with all it holds (an undo's, a test's).
  void Add(const RenameEntry& entry);

  // A copy of entry `i` with all it holds.
  RenameEntry Entry(std::size_t i) const;
  // Writes the copy back to entry `i`: everything in it.
  void Store(std::size_t i, const RenameEntry& entry);

  std::string SourcePath(std::size_t i) const;
  std::string TargetPath(std::size_t i) const;  // empty when nothing is planned
  // The parts of the paths: folder (up to and including its last separator) and the rest.
  std::string_view SourceFolder(std::size_t i) const;
  std::string_view SourceName(std::size_t i) const;
  std::string_view TargetFolder(std::size_t i) const;
  std::string_view TargetName(std::size_t i) const;
  bool HasTarget(std::size_t i) const;

  bool Ready(std::size_t i) const;
  EntryOutcome Outcome(std::size_t i) const;
  void SetOutcome(std::size_t i, EntryOutcome outcome);
  std::optional<FileIdentity> ScannedFile(std::size_t i) const;
  // What the scan made of entry `i`: the file it read (none: it could not), and the planned
  // target, which makes the entry ready (none: the entry is not ready, its target left as it is).
  void SetPlan(std::size_t i, const std::optional<FileIdentity>& scanned,
               std::optional<std::string_view> target);
  // The same, the target in the entry's own folder (drive and folder of its source) under the
  // name given.
  void SetPlanInItsFolder(std::size_t i, const std::optional<FileIdentity>& scanned,
                          std::optional<std::string_view> targetName);
  // A new target for an entry that keeps its readiness (a suffix).
  void SetTarget(std::size_t i, std::string_view targetPath);

  // The companions of entry `i` (none for most).
  const std::vector<CompanionRename>& Companions(std::size_t i) const;
  void SetCompanions(std::size_t i, std::vector<CompanionRename> companions);

  // Puts the entries in the order given: order[k] is the index of the entry that goes to place k,
  // every index once. `order` is used up.
  void Reorder(std::vector<uint32_t>& order);

 private:
  // The rare fields of an entry.
  struct Extras {
    std::optional<UndoneRename> undoes;
    std::vector<CompanionRename> companions;
    std::string keptAs;
    std::optional<FileIdentity> wideIdentity;  // an identity whose numbers do not fit a record
  };
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Record {
    // The identity of the file the scan read.
    uint64_t volume = 0;
    uint64_t index = 0;
    uint64_t fileSize = 0;
    int64_t modifiedNanoseconds = 0;
    uint64_t contentHash = 0;
    uint32_t sourceFolder = kNone;
    uint32_t sourceName = 0;  // offset in sourceNames_
    uint32_t sourceNameSize = 0;
    uint32_t targetFolder = kNone;  // kNone: nothing planned
    uint32_t targetName = 0;        // offset in targetNames_
    uint32_t targetNameSize = 0;
    uint32_t extras = kNone;  // index in extras_
    uint16_t contentBytes = 0;
    uint8_t flags = 0;
    EntryOutcome outcome = EntryOutcome::kPending;
  };
  static constexpr uint8_t kReady = 1, kScanned = 2, kIndexLasts = 4, kWideIdentity = 8;

  // Folders and names of one side (the sources' or the targets').
  struct PathTable {
    std::vector<std::string> folders;
    std::unordered_map<std::string, uint32_t> folderIndex;
    uint32_t lastFolder = kNone;
    std::string names;
    // Adds the path's folder (once) and name; gives the folder's index, the name's offset and size.
    void Put(std::string_view path, uint32_t& folder, uint32_t& name, uint32_t& nameSize);
    // The index of a folder part (up to and including its last separator), added once.
    uint32_t FolderIndexOf(std::string_view folderPart);
    // Adds a name in the folder of index `at`.
    void PutIn(uint32_t at, std::string_view namePart, uint32_t& folder, uint32_t& name,
               uint32_t& nameSize);
    std::string_view Folder(uint32_t folder) const;
    std::string_view Name(uint32_t name, uint32_t nameSize) const;
  };

  Extras& ExtrasOf(std::size_t i);
  const Extras* FindExtras(std::size_t i) const;
  void PutScanned(Record& record, const std::optional<FileIdentity>& scanned);
  void PutTarget(Record& record, std::string_view targetPath);

  GrowingArray<Record>
      records_;  // grown in place: a million entries, neither copied nor held twice
  PathTable sources_;
  PathTable targets_;
  std::vector<Extras> extras_;
  // The source folder last planned in, and its index among the targets' folders.
  uint32_t lastSourceFolder_ = kNone;
  uint32_t lastTargetFolder_ = kNone;
};

// An entry that was not renamed, kept for the report after the list is released.
struct NotRenamed {
  std::string sourcePath;
  EntryOutcome reason;
  std::string targetPath;  // for kNameLeftTwice: the new name, which the file also bears
  std::string keptAs;      // for kNameLeftTwice and kKeptAside: the rename's own name of it
};

// Stages of a batch, for progress shown by a front-end on long batches.
enum class BatchStage { kCollect, kScan, kRename };

// The state of one drop. suffixMode and logFlag outlive the batch; the rest is set up by every
// batch.
struct RenameBatch {
  int32_t suffixMode = 0;          // 0 numeric suffixes, any other value alphabetic
  int32_t logFlag = 0;             // nonzero: a rename-log line per entry
  PhotoOptions options;            // the photographers' options; all off by default
  std::optional<RenameList> list;  // none between batches
  int32_t entryCount = 0;          // filled entries in the list
  int32_t renamedCount = 0;
  int32_t failedCount = 0;
  int32_t errorFlag = 0;           // 1 when a path had to be refused (or could not be taken)
  bool stopped = false;            // the user stopped the batch
  bool logIncomplete = false;      // a log line asked for was not written whole, or at all
  bool journalIncomplete = false;  // a journal record could be opened for but not written
  // The listing is all the batch shows (a dry run): nothing is renamed, whatever the host answers,
  // so the scan asks no file for its identity, which only a rename's check needs.
  bool listingOnly = false;
  // Of the last batch: the paths refused for their length as they were collected, then (once
  // confirmed) the entries not renamed, in list order.
  std::vector<NotRenamed> notRenamed;
};

// Starts a fresh list: whatever an earlier batch left is released, and the list is empty.
void StartList(RenameBatch& batch);

// Adds one file path at the end of the list. A path of 1024 bytes or more, or a batch without a
// list, sets errorFlag and the path is not taken; a path too long is kept in notRenamed
// (kPathTooLong), so that it can be named.
void AppendPath(RenameBatch& batch, const std::string& path);

// Releases every entry; afterwards there is no list.
void ReleaseList(RenameBatch& batch);

// How many entries the batch's list holds: entryCount, never more than the list has; none without
// a list.
std::size_t FilledCount(const RenameBatch& batch);

}  // namespace tokivo
