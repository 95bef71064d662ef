// Rename execution and the rename log.
#pragma once

#include <string>

#include "engine/batch_progress.h"
#include "engine/file_system.h"
#include "engine/rename_list.h"

namespace tokivo {

inline constexpr const char* kRenameLogName = "renamelog.txt";

// A log line, ended by the host's line end: "SOURCE -> NAME.EXT / YYYY.MM.DD HH:MM:SS" for a
// renamed entry, "# Error! SOURCE / ..." for one that was not; the numbers space-padded.
std::string FormatLogLine(const RenameEntry& entry, bool renamed, const LocalTime& time);

// Renames every ready entry without replacing anything, counts each entry as renamed or not and,
// with logFlag on and a work folder, appends a line per entry to the rename log in `workFolder`.
void ExecuteRenames(RenameBatch& batch, FileSystem& files, const std::string& workFolder,
                    BatchProgress& progress);

}  // namespace tokivo
