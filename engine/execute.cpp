// Rename execution: carries out the planned renames, counts them and keeps the rename log.
#include "engine/execute.h"

#include <cstdio>
#include <string>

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
    line = entry.sourcePath + " -> " + target.baseName + target.extension;
  } else {
    line = "# Error! " + entry.sourcePath;
  }
  line += " / ";
  line += FormatLogTime(time);
  line += kLineEnd;
  return line;
}

void ExecuteRenames(RenameBatch& batch, FileSystem& files, const std::string& workFolder,
                    BatchProgress& progress) {
  const std::span<const RenameEntry> entries = FilledEntries(batch);
  const auto total = static_cast<int64_t>(entries.size());
  const bool keepLog = batch.logFlag != 0 && !workFolder.empty();
  const std::string logPath =
      keepLog ? workFolder + kPathSeparator + kRenameLogName : std::string();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RenameEntry& entry = entries[i];
    const bool renamed = entry.ready && files.RenameNoReplace(entry.sourcePath, entry.targetPath);
    if (renamed) {
      ++batch.renamedCount;
    } else {
      ++batch.failedCount;
    }
    if (keepLog) {
      // A log that cannot be opened costs only this line; the next entry tries again.
      files.AppendToFile(logPath, FormatLogLine(entry, renamed, files.Now()));
    }
    progress.Progress(BatchStage::kRename, static_cast<int64_t>(i + 1), total);
  }
}

}  // namespace tokivo
