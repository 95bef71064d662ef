// What tokivo-cli tells after the summary: every file that was not renamed, and why.
#pragma once

#include <string>
#include <vector>

#include "engine/rename_list.h"

namespace tokivo {

// The reason in a few words, in Japanese and English ("日付なし / no date").
std::string ReasonText(EntryOutcome reason);

// A heading and one line per file, "  PATH (REASON)", paths escaped; empty when every file was
// renamed.
std::string NotRenamedReport(const std::vector<NotRenamed>& notRenamed);

}  // namespace tokivo
