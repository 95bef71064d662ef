// Rename execution and the rename log.
#pragma once

#include <string>

#include "engine/rename_batch.h"
#include "platform/local_time.h"

namespace tokivo {

inline constexpr const char* kRenameLogName = "renamelog.txt";

// A log line, ended by the host's line end: "SOURCE -> NAME.EXT / YYYY.MM.DD HH:MM:SS" for a
// renamed entry, "# Error! SOURCE / ..." for one that was not; the numbers space-padded.
std::string FormatLogLine(const RenameEntry& entry, bool renamed, const LocalTime& time);

// Renames every ready entry without replacing anything, counts each entry as renamed or not and,
// with logFlag on and a work folder, appends a line per entry to the rename log in `workFolder`.
void ExecuteRenames(RenameBatch& batch, const std::string& workFolder);

}  // namespace tokivo
