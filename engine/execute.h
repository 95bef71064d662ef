// Rename execution and the rename log.
#pragma once

#include <string>

#include "engine/batch_progress.h"
#include "engine/file_system.h"
#include "engine/rename_list.h"

namespace tokivo {

inline constexpr const char* kRenameLogName = "renamelog.txt";

// A log line, ended by the host's line end: "SOURCE -> NAME.EXT / YYYY.MM.DD HH:MM:SS" for a
// renamed entry, "# Error! SOURCE / ..." for one that was not ("# Error! SOURCE -> NAME.EXT / ..."
// when the file stands under another name too, with the rename's own name after a comma where
// there is one); the numbers space-padded, the names escaped as the listing shows them, in the
// log's code page (LogNameText).
std::string FormatLogLine(const RenameEntry& entry, bool renamed, const LocalTime& time);

// Renames every ready entry without replacing anything, counts each entry as renamed or not and,
// with logFlag on, appends a line per entry to the rename log in `workFolder` (logIncomplete when
// one is not written whole, or there is no work folder). With a work folder, every rename
// attempted also gets its record in the undo journal there, whether or not the log is kept.
// Once a stop is requested, the entries not reached count as not renamed (stopped) and get no
// log line. Every entry's outcome is set; the ones not renamed are kept in batch.notRenamed.
void ExecuteRenames(RenameBatch& batch, FileSystem& files, const std::string& workFolder,
                    BatchProgress& progress);

}  // namespace tokivo
