// Undo: the reverse renames of a journaled batch, run as a batch.
#include "engine/undo.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tokivo {

bool HasBatchToUndo(FileSystem& files, const std::string& workFolder) {
  return LatestBatchToUndo(ReadJournal(files, workFolder)).has_value();
}

namespace {

UndoneRename UndoneOf(const JournalRecord& record) {
  return UndoneRename{record.key.batch, record.key.seq, record.identity.size,
                      record.identity.modified};
}

}  // namespace

void PlanUndo(RenameBatch& batch, const std::vector<JournalRecord>& records, uint64_t batchId) {
  StartList(batch);
  std::vector<JournalRecord> toUndo;
  for (JournalRecord& record : RecordsToUndo(records, batchId)) {
    if (record.codePage == HostCodePage()) {  // else its bytes would name other files here
      toUndo.push_back(std::move(record));
    }
  }
  // The records of each group still to take back, oldest first.
  std::map<std::string, std::vector<const JournalRecord*>> groups;
  for (auto it = toUndo.rbegin(); it != toUndo.rend(); ++it) {
    if (!it->group.empty()) groups[it->group].push_back(&*it);
  }
  for (const JournalRecord& record : toUndo) {
    std::vector<const JournalRecord*> members{&record};
    if (!record.group.empty()) {
      const auto found = groups.find(record.group);
      if (found == groups.end()) continue;  // planned with its group already
      members = std::move(found->second);
      groups.erase(found);
      // The photo heads the group: the record the group is numbered after, or else the first.
      const auto head = std::find_if(members.begin(), members.end(), [&](const JournalRecord* m) {
        return std::to_string(m->key.seq) == record.group;
      });
      if (head != members.end()) std::rotate(members.begin(), head, head + 1);
    }
    const JournalRecord& photo = *members.front();
    const int32_t before = batch.entryCount;
    AppendPath(batch, photo.newPath);
    if (batch.entryCount == before) continue;
    const std::size_t at = FilledCount(batch) - 1;
    RenameEntry entry = batch.list->Entry(at);
    entry.ready = true;
    entry.targetPath = photo.oldPath;
    entry.scannedFile = photo.identity.file;
    entry.undoes = UndoneOf(photo);
    for (std::size_t i = 1; i < members.size(); ++i) {
      const JournalRecord& companion = *members[i];
      entry.companions.push_back(CompanionRename{companion.newPath,
                                                 companion.oldPath,
                                                 companion.identity.file,
                                                 false,
                                                 {},
                                                 UndoneOf(companion)});
    }
    batch.list->Store(at, entry);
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
