// The data every step of a batch works on: the entries of one drop, the list of them and the
// state of the drop, with the operations that fill and release the list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tokivo {

// One file of a batch.
struct RenameEntry {
  bool ready = false;      // a planned rename is in targetPath
  std::string sourcePath;  // full path as collected (at most 1023 bytes)
  std::string targetPath;  // planned full path; empty when nothing is planned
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
  std::optional<RenameList> list;  // none between batches
  int32_t entryCount = 0;          // filled entries in the list
  int32_t renamedCount = 0;
  int32_t failedCount = 0;
  int32_t errorFlag = 0;  // 1 when a path had to be refused
};

// Starts a fresh list: whatever an earlier batch left is released, and the list holds only the
// blank end entry.
void StartList(RenameBatch& batch);

// Adds one file path at the end of the list. A path of 1024 bytes or more, or a batch without a
// list, sets errorFlag and the path is not taken.
void AppendPath(RenameBatch& batch, const std::string& path);

// Releases every entry, the blank end entry included; afterwards there is no list.
void ReleaseList(RenameBatch& batch);

// The filled entries: the first entryCount of the list (never the blank end entry); none without
// a list.
std::span<RenameEntry> FilledEntries(RenameBatch& batch);
std::span<const RenameEntry> FilledEntries(const RenameBatch& batch);

}  // namespace tokivo
