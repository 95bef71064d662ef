// Why a file was not renamed, in the words every front-end uses: the terminal's report after the
// summary and the list that a window's summary offers.
#pragma once

#include <string>
#include <vector>

#include "engine/rename_list.h"

namespace tokivo {

struct ReasonWords {
  const char* japanese;
  const char* english;
};

// The reason in a few words; empty words for kPending and kRenamed.
ReasonWords ReasonOf(EntryOutcome reason);

// Where the file stands now when that is not its old name alone: the new name it also bears and
// the name of the rename's own it was left under, escaped, ", " between; empty otherwise.
std::string WhereItStands(const NotRenamed& entry);

// A line per file, "PATH (REASON)" or "PATH (REASON: WHERE)", the path escaped and the reason in
// Japanese: the list a window's summary offers.
std::vector<std::string> NotRenamedLines(const std::vector<NotRenamed>& notRenamed);

}  // namespace tokivo
