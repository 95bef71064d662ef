// The data every step of a batch works on: the entries of one drop, the list of them and the
// state of the drop, with the operations that fill and release the list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/file_system.h"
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

// One file of a batch.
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

// An entry that was not renamed, kept for the report after the list is released.
struct NotRenamed {
  std::string sourcePath;
  EntryOutcome reason;
  std::string targetPath;  // for kNameLeftTwice: the new name, which the file also bears
  std::string keptAs;      // for kNameLeftTwice and kKeptAside: the rename's own name of it
};

// The entries of one batch. While a batch runs, `entries` holds the filled entries followed by
// exactly one blank end entry (not ready, both paths empty). The suffix pass compares every filled
// entry with its successor and relies on that end entry being there.
struct RenameList {
  std::vector<RenameEntry> entries;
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
  // Of the last batch: the paths refused for their length as they were collected, then (once
  // confirmed) the entries not renamed, in list order.
  std::vector<NotRenamed> notRenamed;
};

// Starts a fresh list: whatever an earlier batch left is released, and the list holds only the
// blank end entry.
void StartList(RenameBatch& batch);

// Adds one file path at the end of the list. A path of 1024 bytes or more, or a batch without a
// list, sets errorFlag and the path is not taken; a path too long is kept in notRenamed
// (kPathTooLong), so that it can be named.
void AppendPath(RenameBatch& batch, const std::string& path);

// Releases every entry, the blank end entry included; afterwards there is no list.
void ReleaseList(RenameBatch& batch);

// The filled entries: the first entryCount of the list (never the blank end entry); none without
// a list.
std::span<RenameEntry> FilledEntries(RenameBatch& batch);
std::span<const RenameEntry> FilledEntries(const RenameBatch& batch);

}  // namespace tokivo
