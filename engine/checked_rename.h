// The checked rename of one entry: the file at its source path, a link not followed, must still be
// the file the scan read (for an undo: unchanged since its rename), and the rename never replaces
// a name that stands. Execution and the companions' group renames both go through it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/rename_list.h"

namespace tokivo {

// The checks before a rename: what stands at the source (to `checked`), and whether it is still
// the file the scan read. An outcome when the entry ends there, nothing when the rename goes on.
// `window` holds a head read again where index numbers do not last.
std::optional<EntryOutcome> CheckBeforeRename(const RenameEntry& entry, FileSystem& files,
                                              NameStatus* checked, std::vector<char>& window);

// The rename itself, once the checks have passed.
EntryOutcome RenameAfterCheck(const RenameEntry& entry, FileSystem& files, std::string& keptAs);

// The checks, then the rename where they pass.
EntryOutcome CheckedRename(const RenameEntry& entry, FileSystem& files, NameStatus* checked,
                           std::string& keptAs, std::vector<char>& window);

// Carries out one ready entry's rename after checking that the file at its source path, a link
// not followed, is still the file the scan read (for an undo: unchanged since its rename); returns
// the entry's outcome, and what stood at the source path before in `checked` when given. A file
// that already bears its planned name counts as renamed without a call. `keptAs`, when given, gets
// the name the rename left the file under besides its old or new one, if any.
EntryOutcome RenameEntryChecked(const RenameEntry& entry, FileSystem& files,
                                NameStatus* checked = nullptr, std::string* keptAs = nullptr);

}  // namespace tokivo
