// The undo journal: a record per rename attempt of the last batches, kept in the work folder
// beside the settings whether or not the rename log is kept, and read back without ambiguity so
// that a batch can be taken back. The rename log is for the user; this file is for the program.
//
// A record is one line of tab-separated fields, the line ended by the host's line end:
//   tokivo-journal-1  BATCH  TIME  SEQ  CODEPAGE  OUTCOME  IDENTITY  UNDOES  GROUP  OLD  NEW  CHECK
// BATCH and SEQ are decimal numbers (the batch's id, the record's place in it, from 1); TIME is
// the batch's start, "YYYY-MM-DD HH:MM:SS" in local time; CODEPAGE names the code page of the
// paths ("utf-8" or "cp932"); OUTCOME is a word for what became of the rename; IDENTITY is the
// file's as the rename found it (FormatJournalIdentity); UNDOES is empty, or "BATCH.SEQ" of the
// record an undo took back; GROUP is empty for a rename of its own, and for a photo renamed with
// its companions the photo record's SEQ, on the photo's record and on each companion's (the group
// is taken back whole, all or none); OLD and NEW are full paths, each byte as it is but for the
// control bytes and the backslash, written \xNN and \\ on every host, so no tab or line end stands
// in them and every path reads back to its very bytes; CHECK is the CRC-32 of everything before its
// own tab, in eight lower-case hex digits. A line that is cut, broken or fails its check is not
// read; nothing else in the file is lost with it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_system.h"
#include "engine/rename_list.h"
#include "platform/code_page.h"

namespace tokivo {

inline constexpr const char* kJournalName = "renamejournal.txt";
// Batches the journal keeps for the history and the undo: the newest. The file holds up to
// kJournalBatchesAtMost: a batch that begins when it holds that many first drops all but the newest
// kJournalBatches - 1 whole, so that the whole file is read and rewritten once every
// kJournalBatchesAtMost - kJournalBatches + 1 batches, not at every batch.
inline constexpr std::size_t kJournalBatches = 20;
inline constexpr std::size_t kJournalBatchesAtMost = 2 * kJournalBatches;

// What the journal keeps of a file's identity: enough to tell that the file at a name is still
// the one renamed, unchanged.
struct JournalIdentity {
  FileIdentity file;
  uint64_t size = 0;
  int64_t modified = 0;
  friend bool operator==(const JournalIdentity&, const JournalIdentity&) = default;
};

// The identity of what stands at a name, as the journal keeps it.
JournalIdentity JournalIdentityOf(const NameStatus& status);
// "VOLUME:INDEX:SIZE:MODIFIED" in lower-case hex (MODIFIED may carry a minus sign).
std::string FormatJournalIdentity(const JournalIdentity& identity);
std::optional<JournalIdentity> ParseJournalIdentity(std::string_view text);

// A record's place: its batch and its number in the batch.
struct RecordKey {
  uint64_t batch = 0;
  uint64_t seq = 0;
  friend auto operator<=>(const RecordKey&, const RecordKey&) = default;
};

struct JournalRecord {
  RecordKey key;
  std::string time;  // the batch's start
  CodePage codePage = CodePage::kUtf8;
  EntryOutcome outcome = EntryOutcome::kFailed;
  JournalIdentity identity;
  std::optional<RecordKey> undoes;  // the record an undo took back
  std::string group;
  std::string oldPath;
  std::string newPath;
};

// One record as a line, ended by the host's line end.
std::string FormatJournalRecord(const JournalRecord& record);
// One line without its line end; nothing when it is not a whole, sound record.
std::optional<JournalRecord> ParseJournalRecord(std::string_view line);

// Every whole, sound record of a journal's text in file order; a line without its line end (the
// text was cut) and a broken line are passed over, and a record repeated (the same batch and
// number) is read once.
std::vector<JournalRecord> ReadJournalText(std::string_view text);

// The number of bytes at the start of a journal's text that hold batches older than the newest
// `keep` batches; always the start of a line.
std::size_t BytesOfOlderBatches(std::string_view text, std::size_t keep);

// The records of the newest `keep` batches among them, in their order.
std::vector<JournalRecord> NewestBatches(std::vector<JournalRecord> records, std::size_t keep);

// Writes the records of one batch to the journal in a work folder. At its first record the batch
// takes the next id, and, where the journal holds kJournalBatchesAtMost batches, the oldest are
// dropped so that it keeps the newest kJournalBatches with this one; a batch that attempts no
// rename leaves no trace.
class JournalWriter {
 public:
  JournalWriter(FileSystem& files, const std::string& workFolder);
  // Where a record stands in a group of renames that belong together.
  enum class Group {
    kNone,    // a rename of its own
    kHead,    // the first of a group: the photo
    kMember,  // a later one of the group last headed: a companion
  };
  // Appends the record of one attempted rename, with the identity of what stood at its source
  // then; false when the journal could be opened but the record not written whole. From several
  // threads at once too: the records of a group come from one thread, one after another.
  bool Add(const RenameEntry& entry, const NameStatus& checked, Group group = Group::kNone);

 private:
  // At the batch's first record: its number, its time and the appender.
  void Begin();

  FileSystem& files_;
  std::string path_;
  std::unique_ptr<FileSystem::LineAppender> appender_;  // from the first record on
  std::once_flag begun_;                                // what Begin sets stays as it is after
  uint64_t batch_ = 0;
  std::string time_;
  std::atomic<uint64_t> seq_{0};
  std::atomic<uint64_t> groupHead_{0};  // the number of the last group's first record
};

// The journal's path in a work folder.
std::string JournalPath(const std::string& workFolder);

// Every record of the newest kJournalBatches batches of the journal in a work folder; none when it
// cannot be read.
std::vector<JournalRecord> ReadJournal(FileSystem& files, const std::string& workFolder);

// A batch as the history shows it.
struct JournalBatch {
  uint64_t id = 0;
  std::string time;
  std::optional<uint64_t> undoes;    // the batch this one took back
  std::vector<std::string> folders;  // of its files, in first-seen order
  int64_t renamed = 0;               // records renamed
  int64_t notRenamed = 0;            // records not renamed
  int64_t toUndo = 0;                // renamed and not taken back since
};

// The batches of the records, oldest first.
std::vector<JournalBatch> JournalBatches(const std::vector<JournalRecord>& records);

// The records of the batch that are renamed and not taken back since (by an undo that is not
// itself taken back), newest first: the order an undo takes them back in.
std::vector<JournalRecord> RecordsToUndo(const std::vector<JournalRecord>& records, uint64_t batch);

// The batch an undo takes back when none is named: the newest batch that is not itself an undo
// and holds a renamed record that no undo has taken back, nor tried and failed to since.
std::optional<uint64_t> LatestBatchToUndo(const std::vector<JournalRecord>& records);

}  // namespace tokivo
