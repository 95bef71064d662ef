// Fuzz target: the undo journal read from arbitrary bytes. Whatever the text, reading never
// fails; every record read is sound (its rename stays in its folder, an undo names an earlier
// record) and writes back as a line that reads back the same; the batches and the records to
// undo come only from the records read; the bytes of older batches end at a line's start.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "engine/journal.h"
#include "platform/path_split.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string FolderOf(const tokivo::JournalRecord& record, const std::string& path) {
  const tokivo::PathParts parts = tokivo::SplitPath(path, record.codePage);
  return parts.drive + parts.folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<tokivo::JournalRecord> records = tokivo::ReadJournalText(text);

  std::set<tokivo::RecordKey> keys;
  for (const tokivo::JournalRecord& record : records) {
    Check(keys.insert(record.key).second);
    Check(!record.oldPath.empty() && !record.newPath.empty());
    Check(FolderOf(record, record.oldPath) == FolderOf(record, record.newPath));
    Check(!record.undoes || *record.undoes < record.key);
    std::string line = tokivo::FormatJournalRecord(record);
    line.resize(line.size() - tokivo::kLineEnd.size());
    const std::optional<tokivo::JournalRecord> back = tokivo::ParseJournalRecord(line);
    Check(back.has_value());
    Check(back->key == record.key && back->oldPath == record.oldPath &&
          back->newPath == record.newPath && back->identity == record.identity &&
          back->undoes == record.undoes && back->outcome == record.outcome &&
          back->group == record.group && back->time == record.time);
  }

  for (const tokivo::JournalBatch& batch : tokivo::JournalBatches(records)) {
    Check(batch.toUndo <= batch.renamed);
    const std::vector<tokivo::JournalRecord> toUndo = tokivo::RecordsToUndo(records, batch.id);
    Check(static_cast<int64_t>(toUndo.size()) == batch.toUndo);
    for (const tokivo::JournalRecord& record : toUndo) {
      Check(record.key.batch == batch.id && record.outcome == tokivo::EntryOutcome::kRenamed);
    }
  }
  if (const auto latest = tokivo::LatestBatchToUndo(records)) {
    Check(!tokivo::RecordsToUndo(records, *latest).empty());
  }

  for (const std::size_t keep : {std::size_t{0}, std::size_t{1}, tokivo::kJournalBatches}) {
    const std::size_t drop = tokivo::BytesOfOlderBatches(text, keep);
    Check(drop <= text.size());
    Check(drop == 0 || text[drop - 1] == '\n');
  }
  return 0;
}
