// Target ordering and same-time suffixes: identical targets stand side by side, then every member
// of a same-second run gets a distinct suffix.
#pragma once

#include <cstdint>
#include <string>

#include "engine/rename_list.h"

namespace tokivo {

// Orders the filled entries by targetPath, ascending, as unsigned bytes; stable.
void SortByTarget(RenameBatch& batch);

// The suffix for a counter: alphabetic (_a.._z, _za.._zz, _z1.._z999) for any nonzero mode,
// numeric (_001.._999) for mode 0; empty past the last one and for a negative counter.
std::string MakeSuffix(int32_t counter, int32_t suffixMode);

// Inserts the suffix between base name and extension of a path.
std::string InsertSuffix(const std::string& path, const std::string& suffix);

// Gives the members of each run of equal targets their suffixes, in the batch's suffixMode.
// Entries without a planned name form no run: their target stays empty.
void ApplySameTimeSuffixes(RenameBatch& batch);

}  // namespace tokivo
