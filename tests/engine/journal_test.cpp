// The undo journal's records as lines and back, what a cut or broken journal still gives, and what
// the records say of their batches: which records an undo takes back, and which batch by default.
#include "engine/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host_file_system.h"
#include "platform/host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::HostPath;
using test_support::ReadFile;
using test_support::TempFolder;

// The second number of the file identity follows `seq`, so the records of one batch stand for
// different files. The code page and the group keep their defaults unless a test sets them.
JournalRecord Record(uint64_t batch, uint64_t seq, std::string oldPath, std::string newPath,
                     EntryOutcome outcome = EntryOutcome::kRenamed,
                     std::optional<RecordKey> undoes = std::nullopt) {
  JournalRecord record;
  record.key = RecordKey{batch, seq};
  record.time = "2026-12-15 16:05:09";
  record.outcome = outcome;
  record.identity = JournalIdentity{FileIdentity{0x803, 1000 + seq}, 4096, 1765814709123456789};
  record.undoes = undoes;
  record.oldPath = std::move(oldPath);
  record.newPath = std::move(newPath);
  return record;
}

// The line without its line end, as the reader takes it.
std::string LineOf(const JournalRecord& record) {
  // Relies on the formatted line ending in exactly `kLineEnd`, which a test below checks for
  // itself.
  std::string line = FormatJournalRecord(record);
  line.resize(line.size() - kLineEnd.size());
  return line;
}

// Compares field by field, so a failure names the field that differs. A field added to the record
// needs a line here too, or the round trip would lose it unnoticed.
void ExpectSameRecord(const JournalRecord& a, const JournalRecord& b) {
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.time, b.time);
  EXPECT_EQ(a.codePage, b.codePage);
  EXPECT_EQ(a.outcome, b.outcome);
  EXPECT_EQ(a.identity, b.identity);
  EXPECT_EQ(a.undoes, b.undoes);
  EXPECT_EQ(a.group, b.group);
  EXPECT_EQ(a.oldPath, b.oldPath);
  EXPECT_EQ(a.newPath, b.newPath);
}

TEST(JournalRecordTest, EveryPathReadsBackToItsVeryBytes) {
  struct Row {
    const char* name;
    std::string folder;
    std::string oldName;
  };
  const Row rows[] = {
      {"plain", HostPath("/photos/"), "IMG_0001.jpg"},
      {"arrow and tab in the name", HostPath("/p/"), "IMG.jpg -> x\tgo.jpg"},
      {"line ends and controls", HostPath("/p/"), "a\nb\r\x01\x7f.jpg"},
      // On POSIX a backslash is a byte of a name, never an escape on the way back.
      {"backslash in a name", "/p/", kHasDriveLetters ? "ax41.jpg" : "a\\x41\\\\b.jpg"},
      {"cp932 bytes whose second byte is a backslash", HostPath("/\x95\x5c/"), "\x83\x5c.jpg"},
      {"bytes that are not UTF-8", HostPath("/p/"), "\xff\xfe\x81.jpg"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Old and new path share the folder, because a record that moves a file to another folder is
    // refused on reading.
    JournalRecord record =
        Record(7, 3, row.folder + row.oldName, row.folder + "20090118_102223.jpg");
    record.codePage = CodePage::kCp932;
    record.identity.modified = -12345;  // before 1970, or a file system's odd clock
    // The batch taken back must be older than the record's own, here 5 against 7; otherwise the
    // line would be refused.
    record.undoes = RecordKey{5, 2};
    const std::string line = LineOf(record);
    // The journal is split into lines at its line ends, so one from a file name must be escaped;
    // written raw, it would break the record in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    const std::optional<JournalRecord> back = ParseJournalRecord(line);
    ASSERT_TRUE(back.has_value()) << line;
    ExpectSameRecord(*back, record);
  }
}

TEST(JournalRecordTest, LineEndsAsTheHostsLinesDo) {
  const std::string line = FormatJournalRecord(Record(1, 1, "/p/a.jpg", "/p/b.jpg"));
  EXPECT_EQ(line.substr(line.size() - kLineEnd.size()), kLineEnd);
  // `rfind` with position 0 looks at the start only, so this tests a prefix: the mark, the batch,
  // the time and the sequence number, parted by tabs.
  EXPECT_EQ(line.rfind("tokivo-journal-1\t1\t2026-12-15 16:05:09\t1\t", 0), 0u) << line;
}

// Journals written by earlier versions are read by later ones, and the other way round: the line
// of a record stays byte for byte what it was, its check the CRC-32 of zlib (computed apart).
TEST(JournalRecordTest, ALineIsWrittenByteForByteAsEveryVersionWritesIt) {
  JournalRecord record = Record(7, 3, std::string("/p/a\\b\x01\x7f.jpg"), "/p/20090118_102223.jpg");
  record.codePage = CodePage::kCp932;
  record.identity.modified = -12345;
  record.undoes = RecordKey{5, 2};
  record.group = "3";
  // The identity is written in hexadecimal: 1000 + 3 gives 3eb, 4096 gives 1000 and -12345 gives
  // -3039, with the sign in front. "5.2" is the batch and sequence number of the record taken
  // back, and the "3" after it is the group. In the paths the backslash is doubled and the control
  // bytes become \x01 and \x7F.
  EXPECT_EQ(
      LineOf(record),
      "tokivo-journal-1\t7\t2026-12-15 16:05:09\t3\tcp932\trenamed\t803:3eb:1000:-3039\t5.2\t3\t"
      "/p/a\\\\b\\x01\\x7F.jpg\t/p/20090118_102223.jpg\tbb708056");
}

TEST(JournalRecordTest, AnythingButASoundRecordIsRefused) {
  const std::string good = LineOf(Record(4, 2, "/p/a.jpg", "/p/b.jpg"));
  struct Row {
    const char* name;
    std::string line;
  };
  std::string flipped = good;
  // The changed path is still a plausible one, in the same folder, so nothing but the check at the
  // line's end can tell that a byte differs.
  flipped[flipped.find("a.jpg")] = 'c';
  const Row rows[] = {
      {"a byte changed", flipped},
      {"cut", good.substr(0, good.size() - 3)},
      {"check missing", good.substr(0, good.rfind('\t'))},
      {"a field too many", good + "\t0"},
      {"another mark", "x" + good.substr(1)},
      {"empty", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(ParseJournalRecord(row.line).has_value());
  }
}

// These lines are formatted from the bad records themselves, so their check fits. The refusal has
// to come from what the fields say, which keeps a well-formed line from leading an undo to another
// folder or in a circle.
TEST(JournalRecordTest, RecordsThatNoRenameCouldHaveMadeAreRefused) {
  struct Row {
    const char* name;
    JournalRecord record;
  };
  JournalRecord undoesLater = Record(3, 1, "/p/a.jpg", "/p/b.jpg");
  // The record names its own key, the nearest case to the limit: only an older batch can be taken
  // back.
  undoesLater.undoes = RecordKey{3, 1};
  JournalRecord badTime = Record(3, 1, "/p/a.jpg", "/p/b.jpg");
  badTime.time = "2026-12-15T16:05:09";
  // The path with a NUL is built with its length of 9, as a plain literal would end at the NUL and
  // give the harmless path "/p/a".
  const Row rows[] = {
      {"into another folder", Record(3, 1, HostPath("/p/a.jpg"), HostPath("/q/b.jpg"))},
      {"out of its folder", Record(3, 1, HostPath("/p/a.jpg"), HostPath("/p/../b.jpg"))},
      {"onto a folder's own name", Record(3, 1, HostPath("/p/a.jpg"), HostPath("/p/.."))},
      {"an empty path", Record(3, 1, "", HostPath("/p/b.jpg"))},
      {"a NUL in a path", Record(3, 1, std::string("/p/a\0.jpg", 9), "/p/b.jpg")},
      {"batch 0", Record(0, 1, "/p/a.jpg", "/p/b.jpg")},
      {"an undo of itself or a later batch", undoesLater},
      {"a time of another shape", badTime},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(ParseJournalRecord(LineOf(row.record)).has_value());
  }
}

TEST(JournalTextTest, ReadsWhatIsWholeAndPassesOverTheRest) {
  const std::string one = FormatJournalRecord(Record(1, 1, "/p/a.jpg", "/p/A.jpg"));
  const std::string two = FormatJournalRecord(Record(1, 2, "/p/b.jpg", "/p/B.jpg"));
  const std::string three = FormatJournalRecord(Record(2, 1, "/p/c.jpg", "/p/C.jpg"));
  std::string broken = two;
  broken[broken.find("b.jpg")] = 'x';
  struct Row {
    const char* name;
    std::string text;
    std::vector<RecordKey> keys;
  };
  // A last line without its line end is passed over even when all its other bytes are there, since
  // the reader cannot know that it was finished. A damaged line costs only itself, and a key met
  // again is given once, at its first place.
  const Row rows[] = {
      {"whole", one + two + three, {{1, 1}, {1, 2}, {2, 1}}},
      {"cut in the last line", one + two + three.substr(0, 40), {{1, 1}, {1, 2}}},
      {"cut just before the last line end",
       one + two + three.substr(0, three.size() - 1),
       {{1, 1}, {1, 2}}},
      {"a broken line between", one + broken + three, {{1, 1}, {2, 1}}},
      {"junk and blank lines", "junk\n\n" + one + "\t\t\n" + three, {{1, 1}, {2, 1}}},
      {"a record repeated (a rewrite cut short)",
       one + two + one + two + three,
       {{1, 1}, {1, 2}, {2, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<RecordKey> keys;
    for (const JournalRecord& record : ReadJournalText(row.text)) keys.push_back(record.key);
    EXPECT_EQ(keys, row.keys);
  }
}

// The second argument is how many of the newest batches stay; the result is the number of bytes to
// drop from the front. Keeping 3 of 5 drops batches 1 and 2, so it ends where batch 3 starts, at
// `starts[2]`. Asking for as many as there are, or more, drops nothing.
TEST(JournalTextTest, OlderBatchesAreDroppedWholeFromTheStart) {
  std::string text;
  std::vector<std::size_t> starts;  // of each batch's first line
  for (uint64_t batch = 1; batch <= 5; ++batch) {
    starts.push_back(text.size());
    for (uint64_t seq = 1; seq <= 2; ++seq) {
      text += FormatJournalRecord(Record(batch, seq, "/p/a.jpg", "/p/b.jpg"));
    }
  }
  EXPECT_EQ(BytesOfOlderBatches(text, 5), 0u);
  EXPECT_EQ(BytesOfOlderBatches(text, 9), 0u);
  EXPECT_EQ(BytesOfOlderBatches(text, 3), starts[2]);
  EXPECT_EQ(BytesOfOlderBatches(text, 1), starts[4]);
  EXPECT_EQ(BytesOfOlderBatches(text, 0), text.size());
  // A broken line among the old ones goes with them; a cut last line stays for the appender.
  const std::string withJunk = "junk\n" + text + "tokivo-journal-1\t9";
  // The 5 is the length of "junk" and its line end. The cut line names batch 9 but does not count
  // as a batch: if it did, it would be the one kept and batch 5 would be dropped too.
  EXPECT_EQ(BytesOfOlderBatches(withJunk, 1), starts[4] + 5);
}

TEST(JournalWriterTest, OffersTheNewestBatchesAndRewritesTheFileOnlyWhenItHoldsTheMostItMay) {
  TempFolder temp;
  HostFileSystem files;
  const std::string path = JournalPath(temp.path());
  // Long records, and now and then a long batch: the journal soon outgrows what a batch reads of
  // its ends, and the last batch's first record then lies further back than one read.
  std::string folder = temp.path();
  // Seven folders of 121 characters each add 847 to a path, and a record holds two such paths, so
  // each takes more than 1,700 bytes.
  for (int depth = 0; depth < 7; ++depth) folder += "/" + std::string(120, 'f');
  const std::size_t total = 2 * kJournalBatchesAtMost + 3;
  std::size_t inFileBefore = 0;
  std::size_t rewrites = 0;
  for (std::size_t i = 1; i <= total; ++i) {
    SCOPED_TRACE(i);
    {
      // Each writer makes a batch of its own, and the inner block ends it before the journal is
      // read back. Adding an entry only writes a record: no file is renamed, and neither a.jpg nor
      // b.jpg exists.
      JournalWriter writer(files, temp.path());
      RenameEntry entry;
      entry.sourcePath = folder + "/a.jpg";
      entry.targetPath = folder + "/b.jpg";
      entry.outcome = EntryOutcome::kRenamed;
      // Every ninth batch has 60 records and the others have 2, so the place of a batch's first
      // record cannot be taken for granted.
      for (int record = 0; record < (i % 9 == 0 ? 60 : 2); ++record) {
        ASSERT_TRUE(writer.Add(entry, NameStatus{}));
      }
    }
    const std::vector<JournalBatch> offered = JournalBatches(ReadJournal(files, temp.path()));
    ASSERT_EQ(offered.size(), std::min(i, kJournalBatches));
    // The ids run on from 1 without a gap, also across a rewrite, so the oldest batch offered
    // follows from the newest and their number.
    EXPECT_EQ(offered.front().id, i - offered.size() + 1);
    EXPECT_EQ(offered.back().id, i);
    const std::string text = ReadFile(path);
    const std::size_t inFile = JournalBatches(ReadJournalText(text)).size();
    EXPECT_LE(inFile, kJournalBatchesAtMost);
    // A plain append adds one batch to the file. Any other change in the count means that the file
    // was rewritten.
    if (inFile != inFileBefore + 1) {
      // Dropped whole, from the start: the newest batches and nothing but whole records stay.
      ++rewrites;
      EXPECT_EQ(inFileBefore, kJournalBatchesAtMost);
      EXPECT_EQ(inFile, kJournalBatches);
      // After a rewrite the text must begin with the oldest batch kept: with batch i just written,
      // that is i - kJournalBatches + 1.
      EXPECT_EQ(text.rfind("tokivo-journal-1\t" + std::to_string(i - kJournalBatches + 1), 0), 0u);
    }
    inFileBefore = inFile;
  }
  // The first rewrite comes with batch kJournalBatchesAtMost + 1, and the next ones follow each
  // kJournalBatchesAtMost - kJournalBatches + 1 batches. The 3 therefore depends on both constants
  // and has to be worked out again when either changes.
  EXPECT_EQ(rewrites, 3u);
}

TEST(JournalWriterTest, NumbersOnFromTheNewestWhateverStandsAtTheJournalsEnds) {
  struct Row {
    const char* name;
    std::string before;  // the journal's text before the three batches
    std::string after;   // and after them
  };
  std::string folder;
  for (int depth = 0; depth < 7; ++depth) folder += "/" + std::string(120, 'f');
  std::string sound;
  for (uint64_t batch = 5; batch <= 7; ++batch) {
    for (uint64_t seq = 1; seq <= 30; ++seq) {
      sound += FormatJournalRecord(Record(batch, seq, folder + "/a.jpg", folder + "/b.jpg"));
    }
  }
  const std::string junk = std::string(70000, 'x') + "\n";
  const std::string broken = "tokivo-journal-1\t12\tbroken\n";
  const std::string secondOfNine = FormatJournalRecord(Record(9, 2, "/p/a.jpg", "/p/b.jpg"));
  std::string tampered = FormatJournalRecord(Record(20, 1, "/p/a.jpg", "/p/b.jpg"));
  tampered[tampered.find("/p/b.jpg") + 3] = 'c';  // its check text no longer fits
  const Row rows[] = {
      {"junk before the records", junk, ""},
      {"a broken record at the end", "", broken},
      {"a batch's later record without its first", "", secondOfNine},
      {"a later batch's first record that fails its check", "", tampered},
      {"a line at the end longer than any stretch read back", "", std::string(600000, 'x') + "\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder temp;
    HostFileSystem files;
    test_support::WriteFile(JournalPath(temp.path()), row.before + sound + row.after);
    JournalWriter writer(files, temp.path());
    RenameEntry entry;
    entry.sourcePath = temp.Join("a.jpg");
    entry.targetPath = temp.Join("b.jpg");
    entry.outcome = EntryOutcome::kRenamed;
    ASSERT_TRUE(writer.Add(entry, NameStatus{}));
    const std::vector<JournalBatch> offered = JournalBatches(ReadJournal(files, temp.path()));
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front().id, 5u);
    EXPECT_EQ(offered.back().id, row.after == secondOfNine ? 10u : 8u);
    EXPECT_EQ(offered.back().renamed, 1);
  }
}

// Batch 1 renamed a and b (and failed on c); batch 2 took back b; batch 3 took back batch 2's
// record (a redo of b); batch 4 renamed d; batch 5 tried to take back d and failed.
std::vector<JournalRecord> History() {
  // A record that takes another back has that one's paths swapped: 2.1 goes from B to b because
  // 1.2 went from b to B. The key at the end ties the two together.
  return {
      Record(1, 1, "/p/a.jpg", "/p/A.jpg"),
      Record(1, 2, "/p/b.jpg", "/p/B.jpg"),
      Record(1, 3, "/p/c.jpg", "/p/C.jpg", EntryOutcome::kNameTaken),
      Record(2, 1, "/p/B.jpg", "/p/b.jpg", EntryOutcome::kRenamed, RecordKey{1, 2}),
      Record(3, 1, "/p/b.jpg", "/p/B.jpg", EntryOutcome::kRenamed, RecordKey{2, 1}),
      Record(4, 1, "/p/d.jpg", "/p/D.jpg"),
      Record(5, 1, "/p/D.jpg", "/p/d.jpg", EntryOutcome::kEdited, RecordKey{4, 1}),
  };
}

// The order is kept as given, so comparing the keys also checks that the newest record comes
// first.
std::vector<RecordKey> KeysToUndo(const std::vector<JournalRecord>& records, uint64_t batch) {
  std::vector<RecordKey> keys;
  for (const JournalRecord& record : RecordsToUndo(records, batch)) keys.push_back(record.key);
  return keys;
}

TEST(JournalBatchesTest, UndoTakesBackWhatIsRenamedAndNotTakenBackNewestFirst) {
  const std::vector<JournalRecord> records = History();
  struct Row {
    const char* name;
    uint64_t batch;
    std::vector<RecordKey> keys;
  };
  // In batch 1, record 1.2 was taken back by 2.1, but 3.1 took back 2.1, so 1.2 stands as renamed
  // again. Record 1.3 failed and left nothing to undo. Batch 5 failed as well, which is why 4.1 is
  // still there to take back.
  const Row rows[] = {
      {"a redone record counts as renamed again; a failed one never", 1, {{1, 2}, {1, 1}}},
      {"an undo taken back has nothing left", 2, {}},
      {"the redo", 3, {{3, 1}}},
      {"a failed try leaves the record to undo", 4, {{4, 1}}},
      {"a failed undo has nothing to take back", 5, {}},
      {"no such batch", 9, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(KeysToUndo(records, row.batch), row.keys);
  }
}

TEST(JournalBatchesTest, TheDefaultIsTheNewestRenameBatchNotTakenBackNorTriedSince) {
  std::vector<JournalRecord> records = History();
  // Batch 4 was tried and failed: the default goes on to batch 1 (undo batches never count).
  EXPECT_EQ(LatestBatchToUndo(records), std::optional<uint64_t>(1));
  // Batch 6 takes back both renames of batch 1. Batch 4 has already been tried and batches 2, 3, 5
  // and 6 are undos, so no default is left.
  records.push_back(Record(6, 1, "/p/A.jpg", "/p/a.jpg", EntryOutcome::kRenamed, RecordKey{1, 1}));
  records.push_back(Record(6, 2, "/p/B.jpg", "/p/b.jpg", EntryOutcome::kRenamed, RecordKey{1, 2}));
  EXPECT_EQ(LatestBatchToUndo(records), std::nullopt);
  EXPECT_EQ(LatestBatchToUndo({}), std::nullopt);
  // An undo stopped half-way leaves its batch the default, with the rest to take back.
  records.pop_back();
  // Without its second record, batch 6 has taken back 1.1 alone. Batch 1 still has 1.2 to undo and
  // is offered again, unlike batch 4, whose only try failed.
  EXPECT_EQ(LatestBatchToUndo(records), std::optional<uint64_t>(1));
  EXPECT_EQ(KeysToUndo(records, 1), (std::vector<RecordKey>{{1, 2}}));
}

TEST(JournalBatchesTest, HistoryCountsEachBatch) {
  const std::vector<JournalBatch> batches = JournalBatches(History());
  // Stops the test here if the number is wrong, as the lines below index into the list.
  ASSERT_EQ(batches.size(), 5u);
  EXPECT_EQ(batches[0].id, 1u);
  EXPECT_EQ(batches[0].renamed, 2);
  EXPECT_EQ(batches[0].notRenamed, 1);
  // Still 2, although b was once taken back: the redo in batch 3 made its rename count again.
  EXPECT_EQ(batches[0].toUndo, 2);
  EXPECT_EQ(batches[0].undoes, std::nullopt);
  // Three records in the same folder give that folder once.
  EXPECT_EQ(batches[0].folders, std::vector<std::string>{"/p/"});
  // A batch names the batch it takes back, not the single record: 2.1 undoes 1.2, so this is 1.
  EXPECT_EQ(batches[1].undoes, std::optional<uint64_t>(1));
  EXPECT_EQ(batches[1].toUndo, 0);
  EXPECT_EQ(batches[4].notRenamed, 1);
}

}  // namespace
}  // namespace tokivo
