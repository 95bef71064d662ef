// Undo: the reverse renames of a journaled batch, run as a batch.
#include "engine/undo.h"

#include <utility>

namespace tokivo {

bool HasBatchToUndo(FileSystem& files, const std::string& workFolder) {
  return LatestBatchToUndo(ReadJournal(files, workFolder)).has_value();
}

void PlanUndo(RenameBatch& batch, const std::vector<JournalRecord>& records, uint64_t batchId) {
  StartList(batch);
  for (const JournalRecord& record : RecordsToUndo(records, batchId)) {
    if (record.codePage != HostCodePage()) {
      continue;  // its bytes would name other files here
    }
    const int32_t before = batch.entryCount;
    AppendPath(batch, record.newPath);
    if (batch.entryCount == before) continue;
    RenameEntry& entry = FilledEntries(batch).back();
    entry.ready = true;
    entry.targetPath = record.oldPath;
    entry.scannedFile = record.identity.file;
    entry.undoes = UndoneRename{record.key.batch, record.key.seq, record.identity.size,
                                record.identity.modified};
  }
}

UndoResult RunUndoBatch(RenameBatch& batch, BatchHost& host, FileSystem& files,
                        const std::string& workFolder, std::optional<uint64_t> batchId) {
  BeginBatch(batch, host);
  const std::vector<JournalRecord> records = ReadJournal(files, workFolder);
  if (!batchId) batchId = LatestBatchToUndo(records);
  if (batchId) PlanUndo(batch, records, *batchId);
  if (batch.entryCount == 0) {
    ReleaseList(batch);
    host.Report(kNothingToUndoText);
    return UndoResult::kNothingToUndo;
  }
  host.BringToFront();
  if (!host.AskOkCancel(kAskToProceedText)) {
    ReleaseList(batch);
    return UndoResult::kRan;
  }
  BusyCursor cursor(host);
  // The photographers' options name renames, not their undoing: no heading above the listing.
  const PhotoOptions options = std::exchange(batch.options, PhotoOptions{});
  ConfirmAndRename(batch, host, files, workFolder);
  batch.options = options;
  return UndoResult::kRan;
}

}  // namespace tokivo
