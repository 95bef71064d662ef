// Companions: the raw files, sidecars and clips a camera, a phone or an editor writes beside a
// photo under the photo's name, found after the photo's name is planned and renamed with it, all
// or none.
#pragma once

#include <string_view>

#include "engine/file_system.h"
#include "engine/rename_list.h"

namespace tokivo {

// True for an extension (its full stop included, any case) of a file that follows its photo: the
// major makers' raw formats, sidecars (.xmp, .aae, .thm) and clips (.mov, .mp4).
bool IsCompanionExtension(std::string_view extension);

// For every ready entry: finds the files in the photo's folder whose name before the extension is
// the photo's, as the host's file system compares names (IMG_0001.CR2), or that add ".xmp" to
// the photo's whole name (IMG_0001.JPG.xmp), and plans each the photo's final name with its own
// extension. A file that would belong to two photos of the folder, a link, a folder, or one
// whose name is the photo's own, is left alone. Runs after the suffixes are given.
void PlanCompanions(RenameBatch& batch, FileSystem& files);

// Renames a ready entry's photo and its companions as one group: every companion must still be
// the file that was found and every target must be free before the first rename; when a rename
// fails part-way, the group's renames are put back. Returns the photo's outcome and marks each
// companion renamed or not as its file stands afterwards, with what stood at its name when checked;
// what stood at the photo's name goes to `checked` when given.
EntryOutcome RenameGroupChecked(RenameEntry& entry, FileSystem& files,
                                NameStatus* checked = nullptr);

}  // namespace tokivo
