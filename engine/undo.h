// Undo: a batch taken back as a batch of its own. The journal's records of the batch are planned
// in reverse (the new name back to the old, newest first), shown for confirmation and carried out
// with the same checks as any rename; the undo is journaled in turn, so it can be undone too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/journal.h"
#include "engine/rename_batch.h"

namespace tokivo {

// The window's menu item.
inline constexpr const char* kUndoItemText = "元に戻す…";
// Told when the journal holds nothing to take back (or not the batch asked for).
inline constexpr const char* kNothingToUndoText = "元に戻せるリネームはないのだ。";

// True when the journal in the work folder holds a batch that an undo would take back.
bool HasBatchToUndo(FileSystem& files, const std::string& workFolder);

// Fills a fresh list with the reverse renames of the batch's records that can be taken back,
// newest first: each from the record's new path to its old one, checked against the identity the
// record keeps. The records of a group (a photo and its companions) make one entry, the photo's,
// with the others as its companions: taken back all or none. Records of paths in another code
// page than the host's are left out.
void PlanUndo(RenameBatch& batch, const std::vector<JournalRecord>& records, uint64_t batchId);

enum class UndoResult {
  kRan,            // the question was asked (whatever was answered)
  kNothingToUndo,  // no batch to take back, or not the one asked for: told, nothing asked
};

// Takes back the batch `batchId` (none: the latest to undo) from the journal in `workFolder` as a
// batch does: the question, the reverse listing for confirmation, the renames with their
// progress and stop, the summary and its notes.
UndoResult RunUndoBatch(RenameBatch& batch, BatchHost& host, FileSystem& files,
                        const std::string& workFolder, std::optional<uint64_t> batchId);

}  // namespace tokivo
