// Rename execution: carries out the planned renames, counts them and keeps the rename log.
#include "engine/execute.h"

#include <cstdio>
#include <string>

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
  std::string line;
  if (renamed) {
    const PathParts target = SplitPath(entry.targetPath);
    line = EscapeName(entry.sourcePath) + " -> " + EscapeName(target.baseName + target.extension);
  } else {
    line = "# Error! " + EscapeName(entry.sourcePath);
  }
  line += " / ";
  line += FormatLogTime(time);
  line += kLineEnd;
  // The log keeps its code page whatever the names hold (on Windows 932, a character it cannot
  // spell as its \u{XXXX} escape).
  return LogNameText(line);
}

EntryOutcome RenameEntryChecked(const RenameEntry& entry, FileSystem& files, NameStatus* checked) {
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
      status.identity != *entry.scannedFile) {
    return EntryOutcome::kChanged;
  }
  if (entry.undoes &&
      (status.size != entry.undoes->size || status.modified != entry.undoes->modified)) {
    return EntryOutcome::kEdited;
  }
  if (entry.targetPath == entry.sourcePath) {
    return EntryOutcome::kRenamed;  // as a rename onto its own name succeeds
  }
  switch (files.RenameNoReplace(entry.sourcePath, entry.targetPath)) {
    case RenameOutcome::kRenamed:
      return EntryOutcome::kRenamed;
    case RenameOutcome::kNameTaken:
      return EntryOutcome::kNameTaken;
    case RenameOutcome::kSourceGone:
      return EntryOutcome::kGone;
    case RenameOutcome::kNameLeftTwice:
      return EntryOutcome::kNameLeftTwice;
    case RenameOutcome::kFailed:
      break;
  }
  return EntryOutcome::kFailed;
}

void ExecuteRenames(RenameBatch& batch, FileSystem& files, const std::string& workFolder,
                    BatchProgress& progress) {
  const std::span<RenameEntry> entries = FilledEntries(batch);
  const auto total = static_cast<int64_t>(entries.size());
  const bool keepLog = batch.logFlag != 0 && !workFolder.empty();
  const std::string logPath =
      keepLog ? workFolder + kPathSeparator + kRenameLogName : std::string();
  batch.notRenamed.clear();
  std::optional<JournalWriter> journal;
  if (!workFolder.empty()) journal.emplace(files, workFolder);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    RenameEntry& entry = entries[i];
    if (!batch.stopped && progress.StopRequested()) {
      batch.stopped = true;
    }
    if (batch.stopped) {
      entry.outcome = EntryOutcome::kStopped;  // not reached: no log line
    } else if (!entry.ready) {
      entry.outcome = entry.scannedFile ? EntryOutcome::kNoDate : EntryOutcome::kUnreadable;
    } else {
      NameStatus checked;
      entry.outcome = RenameEntryChecked(entry, files, &checked);
      if (journal && !journal->Add(entry, checked)) batch.journalIncomplete = true;
    }
    const bool renamed = entry.outcome == EntryOutcome::kRenamed;
    if (renamed) {
      ++batch.renamedCount;
    } else {
      ++batch.failedCount;
      batch.notRenamed.push_back(NotRenamed{entry.sourcePath, entry.outcome});
    }
    // A log that cannot be opened costs only this line, silently; a line that could not be
    // written whole is told once, after the summary.
    if (keepLog && !batch.stopped &&
        files.AppendLine(logPath, FormatLogLine(entry, renamed, files.Now())) ==
            AppendOutcome::kNotWritten) {
      batch.logIncomplete = true;
    }
    progress.Progress(BatchStage::kRename, static_cast<int64_t>(i + 1), total);
  }
}

}  // namespace tokivo
