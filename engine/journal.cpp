// The undo journal: its records as lines and back, and what the records say of their batches.
#include "engine/journal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

constexpr std::string_view kRecordMark = "tokivo-journal-1";
constexpr std::size_t kFieldCount = 12;

// The CRC-32 of zlib and PNG, eight bytes at a step (slicing by eight): table[k][b] is the CRC of
// byte b followed by k zero bytes. A record is checked as it is written and again as it is read,
// so this runs over every byte of the journal twice.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 1) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    }
    tables[0][i] = value;
  }
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (std::size_t i = 0; i < 256; ++i) {
      const uint32_t before = tables[k - 1][i];
      tables[k][i] = tables[0][before & 0xFF] ^ (before >> 8);
    }
  }
  return tables;
}
constexpr CrcTables kCrcTables = MakeCrcTables();

uint32_t Crc32(std::string_view bytes) {
  const auto& t = kCrcTables;
  uint32_t crc = 0xFFFFFFFFu;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, at += 8) {
    // The first four bytes fold into the CRC as a little-endian word, whatever the host's order.
    const uint32_t low = crc ^ (uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 |
                                uint32_t{at[3]} << 24);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][at[4]] ^ t[2][at[5]] ^ t[1][at[6]] ^ t[0][at[7]];
  }
  for (; left > 0; --left, ++at) crc = t[0][(crc ^ *at) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void AppendHex(std::string& out, uint64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value, 16);
  out.append(text, result.ptr);
}

void AppendDecimal(std::string& out, uint64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// The CRC-32 in eight lower-case hex digits, appended.
void AppendCheckText(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const uint32_t crc = Crc32(bytes);
  char text[8];
  for (int i = 0; i < 8; ++i) text[i] = kDigits[(crc >> (28 - 4 * i)) & 0xF];
  out.append(text, sizeof text);
}

std::string CheckText(std::string_view bytes) {
  std::string text;
  AppendCheckText(text, bytes);
  return text;
}

// A whole field as a number in the base; no sign, no blank, nothing left over.
template <typename Number>
std::optional<Number> NumberFrom(std::string_view text, int base) {
  if (text.empty() || text.size() > 20 || text.front() == '-' || text.front() == '+') {
    return std::nullopt;
  }
  Number value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<RecordKey> KeyFrom(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto batch = NumberFrom<uint64_t>(text.substr(0, dot), 10);
  const auto seq = NumberFrom<uint64_t>(text.substr(dot + 1), 10);
  if (!batch || !seq || *batch == 0 || *seq == 0) return std::nullopt;
  return RecordKey{*batch, *seq};
}

struct OutcomeWord {
  EntryOutcome outcome;
  std::string_view word;
};
constexpr OutcomeWord kOutcomeWords[] = {
    {EntryOutcome::kRenamed, "renamed"},
    {EntryOutcome::kNoDate, "no-date"},
    {EntryOutcome::kUnreadable, "unreadable"},
    {EntryOutcome::kNameTaken, "name-taken"},
    {EntryOutcome::kChanged, "changed"},
    {EntryOutcome::kEdited, "edited"},
    {EntryOutcome::kLink, "link"},
    {EntryOutcome::kGone, "gone"},
    {EntryOutcome::kNameLeftTwice, "left-twice"},
    {EntryOutcome::kStopped, "stopped"},
    {EntryOutcome::kFailed, "failed"},
    {EntryOutcome::kCompanionNotRenamed, "companion-not-renamed"},
};

std::string_view WordOf(EntryOutcome outcome) {
  for (const OutcomeWord& row : kOutcomeWords) {
    if (row.outcome == outcome) return row.word;
  }
  return "failed";
}

std::optional<EntryOutcome> OutcomeOf(std::string_view word) {
  for (const OutcomeWord& row : kOutcomeWords) {
    if (row.word == word) return row.outcome;
  }
  return std::nullopt;
}

std::string_view CodePageWord(CodePage codePage) {
  return codePage == CodePage::kCp932 ? "cp932" : "utf-8";
}

bool TimeIsWellFormed(std::string_view time) {
  constexpr std::string_view kShape = "0000-00-00 00:00:00";
  if (time.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = time[i] >= '0' && time[i] <= '9';
    if (kShape[i] == '0' ? !digit : time[i] != kShape[i]) return false;
  }
  return true;
}

// The folder a path is in (drive and folder), and whether it names a file in it at all.
struct PlaceOfPath {
  std::string folder;
  bool namesFile = false;
};
PlaceOfPath PlaceOf(std::string_view path, CodePage codePage) {
  const PathParts parts = SplitPath(path, codePage);
  const std::string name = parts.baseName + parts.extension;
  return PlaceOfPath{parts.drive + parts.folder, !name.empty() && name != "." && name != ".."};
}

// Whether a byte of a field is written as an escape.
constexpr bool NeedsEscape(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || byte == '\\';
}

// A field's bytes with every byte below 0x20, 0x7F and the backslash as \xNN or \\ (the
// escapes of the rename log, on every host alike: a Windows path's separators are doubled too),
// every other byte as it is, appended. A path is nearly always plain: its runs go in whole.
void AppendEscapedField(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!NeedsEscape(byte)) continue;
    out.append(bytes.data() + plainFrom, i - plainFrom);
    plainFrom = i + 1;
    if (byte == '\\') {
      out += "\\\\";
    } else {
      const char escape[] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
      out.append(escape, sizeof escape);
    }
  }
  out.append(bytes.data() + plainFrom, bytes.size() - plainFrom);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes AppendEscapedField was given; nothing for any other text.
std::optional<std::string> UnescapeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
    if (byte != '\\') {
      out += text[i++];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      i += 2;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
               HexDigit(text[i + 3]) >= 0) {
      const int value = HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]);
      if (value >= 0x20 && value != 0x7F) return std::nullopt;  // never written so
      out += static_cast<char>(value);
      i += 4;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::optional<std::string> PathFrom(std::string_view field) {
  std::optional<std::string> path = UnescapeField(field);
  if (!path || path->empty() || path->size() > kMaxPathBytes ||
      path->find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return path;
}

// Tells which records an undo has taken back for good: by a renamed undo record that is not
// itself taken back.
class TakenBack {
 public:
  explicit TakenBack(const std::vector<JournalRecord>& records) {
    for (const JournalRecord& record : records) {
      if (record.undoes) undoers_[*record.undoes].push_back(&record);
    }
  }

  bool operator()(const RecordKey& key) {
    if (const auto known = memo_.find(key); known != memo_.end()) return known->second;
    memo_[key] = false;  // an undo names an earlier record only; this ends any loop all the same
    bool taken = false;
    if (const auto found = undoers_.find(key); found != undoers_.end()) {
      for (const JournalRecord* undo : found->second) {
        if (undo->outcome == EntryOutcome::kRenamed && !(*this)(undo->key)) taken = true;
      }
    }
    memo_[key] = taken;
    return taken;
  }

  // The latest undo that tried this record was not renamed.
  bool LastTryFailed(const RecordKey& key) const {
    const auto found = undoers_.find(key);
    if (found == undoers_.end()) return false;
    const JournalRecord* last = *std::max_element(
        found->second.begin(), found->second.end(),
        [](const JournalRecord* a, const JournalRecord* b) { return a->key < b->key; });
    return last->outcome != EntryOutcome::kRenamed;
  }

 private:
  std::map<RecordKey, std::vector<const JournalRecord*>> undoers_;
  std::map<RecordKey, bool> memo_;
};

bool CanBeTakenBack(const JournalRecord& record) {
  return record.outcome == EntryOutcome::kRenamed && record.oldPath != record.newPath;
}

}  // namespace

JournalIdentity JournalIdentityOf(const NameStatus& status) {
  return JournalIdentity{status.identity, status.size, status.modified};
}

namespace {

void AppendJournalIdentity(std::string& out, const JournalIdentity& identity) {
  AppendHex(out, identity.file.volume);
  out += ':';
  AppendHex(out, identity.file.index);
  out += ':';
  AppendHex(out, identity.size);
  out += ':';
  if (identity.modified < 0) {
    out += '-';
    AppendHex(out, 0 - static_cast<uint64_t>(identity.modified));
  } else {
    AppendHex(out, static_cast<uint64_t>(identity.modified));
  }
}

// What a record's line is made of, the paths and the texts as they stand elsewhere.
struct RecordFields {
  RecordKey key;
  std::string_view time;
  CodePage codePage = CodePage::kUtf8;
  EntryOutcome outcome = EntryOutcome::kFailed;
  JournalIdentity identity;
  std::optional<RecordKey> undoes;
  uint64_t group = 0;          // 0: none; a group is named by its head's number
  std::string_view groupText;  // ...or by this text, where it is not 0
  std::string_view oldPath;
  std::string_view newPath;
};

// The record's line, ended by the host's line end, in place of what `line` held.
void FormatRecordInto(std::string& line, const RecordFields& record) {
  line.assign(kRecordMark);
  line += '\t';
  AppendDecimal(line, record.key.batch);
  line += '\t';
  line += record.time;
  line += '\t';
  AppendDecimal(line, record.key.seq);
  line += '\t';
  line += CodePageWord(record.codePage);
  line += '\t';
  line += WordOf(record.outcome);
  line += '\t';
  AppendJournalIdentity(line, record.identity);
  line += '\t';
  if (record.undoes) {
    AppendDecimal(line, record.undoes->batch);
    line += '.';
    AppendDecimal(line, record.undoes->seq);
  }
  line += '\t';
  if (record.group != 0) {
    AppendDecimal(line, record.group);
  } else {
    AppendEscapedField(line, record.groupText);
  }
  line += '\t';
  AppendEscapedField(line, record.oldPath);
  line += '\t';
  AppendEscapedField(line, record.newPath);
  const std::size_t checked = line.size();
  line += '\t';
  AppendCheckText(line, std::string_view(line).substr(0, checked));
  line += kLineEnd;
}

}  // namespace

std::string FormatJournalIdentity(const JournalIdentity& identity) {
  std::string text;
  AppendJournalIdentity(text, identity);
  return text;
}

std::optional<JournalIdentity> ParseJournalIdentity(std::string_view text) {
  std::array<std::string_view, 4> parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t colon = text.find(':');
    if ((colon == std::string_view::npos) != (i == parts.size() - 1)) return std::nullopt;
    parts[i] = text.substr(0, colon);
    text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  }
  const auto volume = NumberFrom<uint64_t>(parts[0], 16);
  const auto index = NumberFrom<uint64_t>(parts[1], 16);
  const auto size = NumberFrom<uint64_t>(parts[2], 16);
  const bool negative = !parts[3].empty() && parts[3].front() == '-';
  const auto modified = NumberFrom<uint64_t>(negative ? parts[3].substr(1) : parts[3], 16);
  if (!volume || !index || !size || !modified) return std::nullopt;
  if (*modified > (negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1)) return std::nullopt;
  JournalIdentity identity{FileIdentity{*volume, *index}, *size, 0};
  identity.modified =
      negative ? static_cast<int64_t>(0 - *modified) : static_cast<int64_t>(*modified);
  return identity;
}

std::string FormatJournalRecord(const JournalRecord& record) {
  RecordFields fields;
  fields.key = record.key;
  fields.time = record.time;
  fields.codePage = record.codePage;
  fields.outcome = record.outcome;
  fields.identity = record.identity;
  fields.undoes = record.undoes;
  fields.groupText = record.group;
  fields.oldPath = record.oldPath;
  fields.newPath = record.newPath;
  std::string line;
  FormatRecordInto(line, fields);
  return line;
}

std::optional<JournalRecord> ParseJournalRecord(std::string_view line) {
  std::array<std::string_view, kFieldCount> fields;
  std::size_t count = 0;
  for (std::string_view rest = line;;) {
    const std::size_t tab = rest.find('\t');
    if (count == fields.size()) return std::nullopt;
    fields[count++] = rest.substr(0, tab);
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
  if (count != kFieldCount || fields[0] != kRecordMark) return std::nullopt;
  const std::size_t checked = line.size() - fields[kFieldCount - 1].size() - 1;
  if (fields[kFieldCount - 1] != CheckText(line.substr(0, checked))) return std::nullopt;

  JournalRecord record;
  const auto batch = NumberFrom<uint64_t>(fields[1], 10);
  const auto seq = NumberFrom<uint64_t>(fields[3], 10);
  if (!batch || !seq || *batch == 0 || *seq == 0 || !TimeIsWellFormed(fields[2])) {
    return std::nullopt;
  }
  record.key = RecordKey{*batch, *seq};
  record.time = std::string(fields[2]);
  if (fields[4] == "cp932") {
    record.codePage = CodePage::kCp932;
  } else if (fields[4] != "utf-8") {
    return std::nullopt;
  }
  const auto outcome = OutcomeOf(fields[5]);
  const auto identity = ParseJournalIdentity(fields[6]);
  if (!outcome || !identity) return std::nullopt;
  record.outcome = *outcome;
  record.identity = *identity;
  if (!fields[7].empty()) {
    record.undoes = KeyFrom(fields[7]);
    if (!record.undoes || !(*record.undoes < record.key)) return std::nullopt;
  }
  const auto group = UnescapeField(fields[8]);
  const auto oldPath = PathFrom(fields[9]);
  const auto newPath = PathFrom(fields[10]);
  if (!group || !oldPath || !newPath) return std::nullopt;
  // A rename never leaves its folder: a record that says otherwise is not the program's.
  const PlaceOfPath oldPlace = PlaceOf(*oldPath, record.codePage);
  const PlaceOfPath newPlace = PlaceOf(*newPath, record.codePage);
  if (!oldPlace.namesFile || !newPlace.namesFile || oldPlace.folder != newPlace.folder) {
    return std::nullopt;
  }
  record.group = *group;
  record.oldPath = *oldPath;
  record.newPath = *newPath;
  return record;
}

std::vector<JournalRecord> ReadJournalText(std::string_view text) {
  std::vector<JournalRecord> records;
  std::set<RecordKey> seen;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // cut: the rest of a line may be missing
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::optional<JournalRecord> record = ParseJournalRecord(line);
    if (record && seen.insert(record->key).second) records.push_back(std::move(*record));
  }
  return records;
}

namespace {

// What one pass over a journal's text tells: where the batches to keep begin, the newest batch's id
// (0 for none) and how many batches it holds.
struct BatchesOfText {
  std::size_t olderBytes = 0;
  uint64_t newest = 0;
  std::size_t count = 0;
};

BatchesOfText LookOverBatches(std::string_view text, std::size_t keep) {
  struct Line {
    std::size_t start;
    std::optional<uint64_t> batch;
  };
  std::vector<Line> lines;
  std::set<uint64_t> batches;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::optional<JournalRecord> record = ParseJournalRecord(line);
    lines.push_back(Line{start, record ? std::optional(record->key.batch) : std::nullopt});
    if (record) batches.insert(record->key.batch);
    start = end + 1;
  }
  BatchesOfText seen;
  seen.newest = batches.empty() ? 0 : *batches.rbegin();
  seen.count = batches.size();
  if (batches.size() <= keep) return seen;
  const uint64_t oldestKept = keep == 0 ? UINT64_MAX : *std::prev(batches.end(), keep);
  for (const Line& line : lines) {
    if (line.batch && *line.batch >= oldestKept) {
      seen.olderBytes = line.start;
      return seen;
    }
  }
  seen.olderBytes = text.rfind('\n') + 1;  // every whole line is older: all of them go
  return seen;
}

}  // namespace

std::size_t BytesOfOlderBatches(std::string_view text, std::size_t keep) {
  return LookOverBatches(text, keep).olderBytes;
}

std::vector<JournalRecord> NewestBatches(std::vector<JournalRecord> records, std::size_t keep) {
  std::set<uint64_t> batches;
  for (const JournalRecord& record : records) batches.insert(record.key.batch);
  if (batches.size() <= keep) return records;
  const uint64_t oldestKept = keep == 0 ? UINT64_MAX : *std::prev(batches.end(), keep);
  std::erase_if(records,
                [&](const JournalRecord& record) { return record.key.batch < oldestKept; });
  return records;
}

namespace {

// The bytes read at a time from either end of a long journal when a batch begins.
constexpr std::size_t kJournalEndBytes = 64 * 1024;
// The stretches read back from the journal's end after the first.
constexpr std::size_t kJournalStretchBytes = 256 * 1024;

// The batch and number that a line says it holds, read without checking anything else of it;
// nothing when it does not even say that.
std::optional<RecordKey> KeyALineNames(std::string_view line) {
  std::array<std::string_view, 4> fields;
  for (std::string_view& field : fields) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    field = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  if (fields[0] != kRecordMark) return std::nullopt;
  const auto batch = NumberFrom<uint64_t>(fields[1], 10);
  const auto seq = NumberFrom<uint64_t>(fields[3], 10);
  if (!batch || !seq) return std::nullopt;
  return RecordKey{*batch, *seq};
}

// The sound record of each whole line of the text, from the last line back, until `onRecord` says
// it has seen enough; false when it never did. A line whose key `mayMatter` says is of no concern
// (whether or not the line is sound) is passed over unparsed: a long batch's records, one after
// another, cost a look at their keys only.
template <typename OnRecord, typename MayMatter>
bool RecordsFromTheEnd(std::string_view text, OnRecord onRecord, MayMatter mayMatter) {
  std::size_t end = text.rfind('\n');
  while (end != std::string_view::npos) {
    const std::size_t start = end == 0 ? std::string_view::npos : text.rfind('\n', end - 1);
    const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::optional<RecordKey> named = KeyALineNames(line);
    if (named && mayMatter(*named)) {
      if (const std::optional<JournalRecord> record = ParseJournalRecord(line)) {
        if (onRecord(*record)) return true;
      }
    }
    end = start;
  }
  return false;
}

// What a batch must know of the journal as it begins: the newest batch's id, and whether the
// journal holds so many batches that the oldest are due to go. A long journal is read at its two
// ends only: its first record tells the oldest batch, and the last first record of a batch the
// newest (a batch takes an id above every id in the journal when it writes its first record).
// Where the ends do not tell (no record at the start, no first record of a batch at the end), the
// oldest batches are taken to be due to go, which reads the whole text.
struct JournalAtStart {
  uint64_t newest = 0;
  bool dropDue = false;
};

JournalAtStart LookAtJournal(FileSystem& files, const std::string& path) {
  JournalAtStart seen;
  const std::optional<FilePart> head = files.ReadFilePart(path, 0, kJournalEndBytes);
  if (!head) return seen;  // none yet, or unreadable: nothing to drop, numbers start at 1
  if (head->bytes.size() >= head->fileSize) {
    const BatchesOfText batches = LookOverBatches(head->bytes, kJournalBatches);
    seen.newest = batches.newest;
    seen.dropDue = batches.count >= kJournalBatchesAtMost;
    return seen;
  }
  std::optional<uint64_t> oldest;
  const std::string_view headText = head->bytes;
  for (std::size_t start = 0; start < headText.size() && !oldest;) {
    const std::size_t end = headText.find('\n', start);
    if (end == std::string_view::npos) break;
    std::string_view line = headText.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const std::optional<JournalRecord> record = ParseJournalRecord(line)) {
      oldest = record->key.batch;
    }
    start = end + 1;
  }
  // From the end back, a stretch at a time, until the last first record of a batch. (A batch of
  // 10,000 renames writes some 2 MB: stretches that grew fourfold read up to twice that, and
  // copying each whole to join it to the line it cut took a twentieth of such a batch's CPU.)
  const uint64_t size = head->fileSize;
  uint64_t readFrom = size;
  std::string carried;  // the start of the stretch read before: its first line, maybe cut
  std::string joined;   // that line, whole
  bool found = false;
  const auto onRecord = [&](const JournalRecord& record) {
    seen.newest = std::max(seen.newest, record.key.batch);
    return record.key.seq == 1;
  };
  // A record of a batch no newer than one seen, and not a batch's first, changes nothing.
  const auto mayMatter = [&](const RecordKey& key) {
    return key.batch > seen.newest || key.seq == 1;
  };
  for (std::size_t stretch = kJournalEndBytes; readFrom > 0 && !found;
       stretch = kJournalStretchBytes) {
    const uint64_t from = readFrom > stretch ? readFrom - stretch : 0;
    const std::optional<FilePart> part =
        files.ReadFilePart(path, from, static_cast<std::size_t>(readFrom - from));
    if (!part || part->bytes.size() != readFrom - from) break;
    std::string_view text = part->bytes;
    // The line the stretch before cut, joined to its start at the end of this one.
    const std::size_t lastLineEnd = text.rfind('\n');
    if (lastLineEnd == std::string_view::npos && from != 0) {
      carried.insert(0, text);  // all of it one line, begun further back
      readFrom = from;
      continue;
    }
    const std::size_t cutFrom = lastLineEnd == std::string_view::npos ? 0 : lastLineEnd + 1;
    if (!carried.empty()) {
      joined.assign(text.substr(cutFrom));
      joined += carried;
      found = RecordsFromTheEnd(joined, onRecord, mayMatter);
    }
    text = text.substr(0, cutFrom);
    const std::size_t firstLineEnd = from == 0 ? std::string_view::npos : text.find('\n');
    if (firstLineEnd != std::string_view::npos) {
      carried.assign(text.substr(0, firstLineEnd + 1));  // completed by the stretch before it
      text.remove_prefix(firstLineEnd + 1);
    } else {
      carried.clear();
    }
    found = found || RecordsFromTheEnd(text, onRecord, mayMatter);
    readFrom = from;
  }
  seen.dropDue = !found || !oldest || seen.newest < *oldest ||
                 seen.newest - *oldest + 1 >= kJournalBatchesAtMost;
  return seen;
}

}  // namespace

std::string JournalPath(const std::string& workFolder) {
  return workFolder + kPathSeparator + kJournalName;
}

std::vector<JournalRecord> ReadJournal(FileSystem& files, const std::string& workFolder) {
  if (workFolder.empty()) return {};
  const std::optional<std::string> text = files.ReadWholeFile(JournalPath(workFolder));
  return text ? NewestBatches(ReadJournalText(*text), kJournalBatches)
              : std::vector<JournalRecord>();
}

JournalWriter::JournalWriter(FileSystem& files, const std::string& workFolder)
    : files_(files), path_(JournalPath(workFolder)) {}

void JournalWriter::Begin() {
  // The ends of the journal tell the newest batch; only where the journal holds as many batches
  // as it may is the whole text read, and the oldest dropped in the same pass.
  const JournalAtStart atStart = LookAtJournal(files_, path_);
  uint64_t newest = atStart.newest;
  if (atStart.dropDue) {
    bool seen = false;
    files_.DropFileStart(path_, [&](std::string_view text) {
      const BatchesOfText batches = LookOverBatches(text, kJournalBatches - 1);
      newest = std::max(newest, batches.newest);
      seen = true;
      return batches.olderBytes;
    });
    if (!seen) {
      const std::optional<std::string> text = files_.ReadWholeFile(path_);
      if (text) newest = std::max(newest, LookOverBatches(*text, kJournalBatches).newest);
    }
  }
  const LocalTime now = files_.Now();
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  time_ = text;
  if (!TimeIsWellFormed(time_)) time_ = "0000-00-00 00:00:00";
  appender_ = files_.OpenForAppending(path_);
  batch_ = newest + 1;
}

bool JournalWriter::Add(const RenameEntry& entry, const NameStatus& checked, Group group) {
  // The batch begins once, at its first record; after that nothing is one at a time: a record's
  // number is drawn from a counter, and the lines are made and appended side by side (the
  // appender writes each whole), each thread's records in the order it adds them. (Threads that
  // renamed side by side took turns at a lock for the numbering nine times in ten.)
  std::call_once(begun_, [this] { Begin(); });
  RecordFields record;
  const uint64_t seq = seq_.fetch_add(1, std::memory_order_relaxed) + 1;
  record.key = RecordKey{batch_, seq};
  // A group's records come from one thread, one after another.
  if (group == Group::kHead) groupHead_.store(seq, std::memory_order_relaxed);
  if (group != Group::kNone) {
    const uint64_t head = groupHead_.load(std::memory_order_relaxed);
    if (head != 0) record.group = head;
  }
  record.time = time_;
  record.codePage = HostCodePage();
  record.outcome = entry.outcome;
  record.identity = JournalIdentityOf(checked);
  if (entry.undoes) record.undoes = RecordKey{entry.undoes->batch, entry.undoes->seq};
  record.oldPath = entry.sourcePath;
  record.newPath = entry.targetPath;
  std::string line;
  line.reserve(kRecordMark.size() + 160 + 2 * record.oldPath.size());
  FormatRecordInto(line, record);
  return appender_->Append(line) != AppendOutcome::kNotWritten;
}

std::vector<JournalBatch> JournalBatches(const std::vector<JournalRecord>& records) {
  std::map<uint64_t, JournalBatch> batches;
  TakenBack takenBack(records);
  for (const JournalRecord& record : records) {
    JournalBatch& batch = batches[record.key.batch];
    if (batch.id == 0) {
      batch.id = record.key.batch;
      batch.time = record.time;
    }
    if (record.undoes && !batch.undoes) batch.undoes = record.undoes->batch;
    const std::string folder = PlaceOf(record.oldPath, record.codePage).folder;
    if (std::find(batch.folders.begin(), batch.folders.end(), folder) == batch.folders.end()) {
      batch.folders.push_back(folder);
    }
    if (record.outcome == EntryOutcome::kRenamed) {
      ++batch.renamed;
      if (CanBeTakenBack(record) && !takenBack(record.key)) ++batch.toUndo;
    } else {
      ++batch.notRenamed;
    }
  }
  std::vector<JournalBatch> list;
  for (auto& [id, batch] : batches) list.push_back(std::move(batch));
  return list;
}

std::vector<JournalRecord> RecordsToUndo(const std::vector<JournalRecord>& records,
                                         uint64_t batch) {
  TakenBack takenBack(records);
  std::vector<JournalRecord> toUndo;
  for (const JournalRecord& record : records) {
    if (record.key.batch == batch && CanBeTakenBack(record) && !takenBack(record.key)) {
      toUndo.push_back(record);
    }
  }
  std::sort(toUndo.begin(), toUndo.end(),
            [](const JournalRecord& a, const JournalRecord& b) { return b.key < a.key; });
  return toUndo;
}

std::optional<uint64_t> LatestBatchToUndo(const std::vector<JournalRecord>& records) {
  TakenBack takenBack(records);
  std::set<uint64_t> undoBatches;
  for (const JournalRecord& record : records) {
    if (record.undoes) undoBatches.insert(record.key.batch);
  }
  std::optional<uint64_t> latest;
  for (const JournalRecord& record : records) {
    if (undoBatches.count(record.key.batch) != 0 || (latest && *latest >= record.key.batch)) {
      continue;
    }
    if (CanBeTakenBack(record) && !takenBack(record.key) && !takenBack.LastTryFailed(record.key)) {
      latest = record.key.batch;
    }
  }
  return latest;
}

}  // namespace tokivo
