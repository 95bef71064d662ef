// Rename execution: carries out the planned renames, counts them and keeps the rename log.
#include "engine/execute.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/companions.h"
#include "engine/date_stamp.h"
#include "engine/escape.h"
#include "engine/journal.h"
#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

// "YYYY.MM.DD HH:MM:SS", every number padded with spaces to its width.
std::string FormatLogTime(const LocalTime& time) {
  constexpr const char* kFormat = "%4d.%2d.%2d %2d:%2d:%2d";
  char text[96];  // six ints of at most 11 characters each, and the separators
  const int length = std::snprintf(text, sizeof text, kFormat, time.year, time.month, time.day,
                                   time.hour, time.minute, time.second);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
    return std::string();
  }
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::string FormatLogLine(const RenameEntry& entry, bool renamed, const LocalTime& time) {
  const auto nameOf = [](const std::string& path) {
    const PathParts parts = SplitPath(path);
    return EscapeName(parts.baseName + parts.extension);
  };
  std::string line;
  if (renamed) {
    line = EscapeName(entry.sourcePath) + " -> " + nameOf(entry.targetPath);
  } else {
    line = "# Error! " + EscapeName(entry.sourcePath);
    // Where the file now stands, when that is not its old name alone: the user must find it.
    if (entry.outcome == EntryOutcome::kNameLeftTwice) {
      line += " -> " + nameOf(entry.targetPath);
      if (!entry.keptAs.empty()) line += ", " + nameOf(entry.keptAs);
    } else if (entry.outcome == EntryOutcome::kKeptAside) {
      line += " -> " + nameOf(entry.keptAs);
    }
  }
  line += " / ";
  line += FormatLogTime(time);
  line += kLineEnd;
  // The log keeps its code page whatever the names hold (on Windows 932, a character it cannot
  // spell as its \u{XXXX} escape).
  return LogNameText(line);
}

namespace {

// Whether the name, a file, still holds the file the scan read. Where index numbers last, the
// volume and index say it; where they do not, the volume, size and modification time, and the
// same bytes at its head as the scan read (a photo swapped for another of the same size and time
// has other dates in its head).
bool IsScannedFile(const RenameEntry& entry, const FileIdentity& now, FileSystem& files,
                   std::vector<char>& window) {
  const FileIdentity& scanned = *entry.scannedFile;
  if (!SameFileAsBefore(scanned, now)) {
    return false;
  }
  if (scanned.indexLasts && now.indexLasts) {
    return true;
  }
  // The same bytes as the scan read, however the scan decided how many to read.
  try {
    window.resize(kReadWindowBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::size_t count = std::min(scanned.contentBytes, window.size());
  const std::optional<FileHead> head =
      files.ReadFileHead(entry.sourcePath, window.data(), count, nullptr);
  return head && head->bytes == scanned.contentBytes &&
         ContentHash(window.data(), head->bytes) == scanned.contentHash;
}

EntryOutcome CheckedRename(const RenameEntry& entry, FileSystem& files, NameStatus* checked,
                           std::string& keptAs, std::vector<char>& window) {
  const NameStatus status = files.StatusOfName(entry.sourcePath);
  if (checked != nullptr) *checked = status;
  switch (status.kind) {
    case NameKind::kMissing:
      return EntryOutcome::kGone;
    case NameKind::kLink:
      return EntryOutcome::kLink;  // renamed, it would stand beside its photo and point nowhere
    default:
      break;
  }
  if (!entry.scannedFile || status.kind == NameKind::kUnreadable ||
      !IsScannedFile(entry, status.identity, files, window)) {
    return EntryOutcome::kChanged;
  }
  if (entry.undoes &&
      (status.size != entry.undoes->size || status.modified != entry.undoes->modified)) {
    return EntryOutcome::kEdited;
  }
  if (entry.targetPath == entry.sourcePath) {
    return EntryOutcome::kRenamed;  // as a rename onto its own name succeeds
  }
  switch (files.RenameNoReplace(entry.sourcePath, entry.targetPath, keptAs)) {
    case RenameOutcome::kRenamed:
      return EntryOutcome::kRenamed;
    case RenameOutcome::kNameTaken:
      return EntryOutcome::kNameTaken;
    case RenameOutcome::kSourceGone:
      return EntryOutcome::kGone;
    case RenameOutcome::kNameLeftTwice:
      return EntryOutcome::kNameLeftTwice;
    case RenameOutcome::kChanged:
      return EntryOutcome::kChanged;
    case RenameOutcome::kKeptAside:
      return EntryOutcome::kKeptAside;
    case RenameOutcome::kFailed:
      break;
  }
  return EntryOutcome::kFailed;
}

}  // namespace

EntryOutcome RenameEntryChecked(const RenameEntry& entry, FileSystem& files, NameStatus* checked,
                                std::string* keptAs) {
  std::string aside;
  std::vector<char> window;
  const EntryOutcome outcome = CheckedRename(entry, files, checked, aside, window);
  if (keptAs != nullptr) *keptAs = std::move(aside);
  return outcome;
}

void ExecuteRenames(RenameBatch& batch, FileSystem& files, const std::string& workFolder,
                    BatchProgress& progress) {
  const std::span<RenameEntry> entries = FilledEntries(batch);
  const auto total = static_cast<int64_t>(entries.size());
  const bool keepLog = batch.logFlag != 0 && !workFolder.empty();
  const std::string logPath =
      keepLog ? workFolder + kPathSeparator + kRenameLogName : std::string();
  std::optional<JournalWriter> journal;
  if (!workFolder.empty()) journal.emplace(files, workFolder);
  std::vector<char> window;  // for the heads read again where index numbers do not last
  for (std::size_t i = 0; i < entries.size(); ++i) {
    RenameEntry& entry = entries[i];
    if (!batch.stopped && progress.StopRequested()) {
      batch.stopped = true;
    }
    if (batch.stopped) {
      entry.outcome = EntryOutcome::kStopped;  // not reached: no log line
    } else if (!entry.ready) {
      entry.outcome = entry.scannedFile ? EntryOutcome::kNoDate : EntryOutcome::kUnreadable;
    } else if (entry.companions.empty()) {
      NameStatus checked;
      entry.outcome = CheckedRename(entry, files, &checked, entry.keptAs, window);
      if (journal && !journal->Add(entry, checked)) batch.journalIncomplete = true;
    } else {
      NameStatus checked;
      entry.outcome = RenameGroupChecked(entry, files, &checked);
      // The photo's record, then each companion's, all marked as one group: an undo takes them
      // back together or not at all.
      bool journaled = !journal || journal->Add(entry, checked, JournalWriter::Group::kHead);
      for (const CompanionRename& companion : entry.companions) {
        if (!journal) break;
        RenameEntry asEntry;
        asEntry.sourcePath = companion.sourcePath;
        asEntry.targetPath = companion.targetPath;
        asEntry.outcome =
            companion.renamed ? EntryOutcome::kRenamed : EntryOutcome::kCompanionNotRenamed;
        asEntry.undoes = companion.undoes;
        journaled =
            journal->Add(asEntry, companion.checked, JournalWriter::Group::kMember) && journaled;
      }
      if (!journaled) batch.journalIncomplete = true;
    }
    const bool renamed = entry.outcome == EntryOutcome::kRenamed;
    if (renamed) {
      ++batch.renamedCount;
    } else {
      ++batch.failedCount;
      batch.notRenamed.push_back(NotRenamed{
          entry.sourcePath, entry.outcome,
          entry.outcome == EntryOutcome::kNameLeftTwice ? entry.targetPath : std::string(),
          entry.keptAs});
    }
    // Each companion counts as a file of its own, renamed with its photo or left with it.
    for (const CompanionRename& companion : entry.companions) {
      ++(companion.renamed ? batch.renamedCount : batch.failedCount);
    }
    // A log line asked for and not written (the log cannot be opened, or there is no work folder
    // for it) or not written whole is told once, after the summary; the renames go on.
    if (batch.logFlag != 0 && !batch.stopped &&
        (!keepLog || files.AppendLine(logPath, FormatLogLine(entry, renamed, files.Now())) !=
                         AppendOutcome::kWritten)) {
      batch.logIncomplete = true;
    }
    // A renamed companion gets its line after its photo's, as an entry of its own would.
    for (const CompanionRename& companion : entry.companions) {
      if (!keepLog || batch.stopped || !companion.renamed) continue;
      RenameEntry asEntry;
      asEntry.sourcePath = companion.sourcePath;
      asEntry.targetPath = companion.targetPath;
      if (files.AppendLine(logPath, FormatLogLine(asEntry, true, files.Now())) ==
          AppendOutcome::kNotWritten) {
        batch.logIncomplete = true;
      }
    }
    progress.Progress(BatchStage::kRename, static_cast<int64_t>(i + 1), total);
  }
}

}  // namespace tokivo
