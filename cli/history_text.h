// What tokivo-cli --history prints: the batches the undo journal keeps.
#pragma once

#include <string>
#include <vector>

#include "engine/journal.h"

namespace tokivo {

// A line per batch, oldest first: its number, its time, what it took back (for an undo), its
// counts, then its folders, one a line, names escaped; a line saying so when there is none. In
// the host's code page, the folders as the bytes they are.
std::string HistoryText(const std::vector<JournalBatch>& batches);

}  // namespace tokivo
