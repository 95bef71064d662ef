// What tokivo-cli tells after the summary.
#include "cli/not_renamed_report.h"

#include "app/not_renamed.h"
#include "engine/escape.h"
#include "platform/code_page.h"

namespace tokivo {

std::string ReasonText(EntryOutcome reason) {
  const ReasonWords words = ReasonOf(reason);
  if (*words.japanese == '\0') {
    return "";
  }
  return std::string(words.japanese) + " / " + words.english;
}

std::string NotRenamedReport(const std::vector<NotRenamed>& notRenamed) {
  if (notRenamed.empty()) {
    return {};
  }
  // The program's words in the host's code page; the paths as the bytes they are.
  std::string report = HostText("リネームできなかったファイル / not renamed:") + "\n";
  for (const NotRenamed& entry : notRenamed) {
    report += "  " + HostNameText(EscapeName(entry.sourcePath)) + " (" +
              HostText(ReasonText(entry.reason));
    // Where the file stands now, when that is not its old name alone.
    const std::string names = WhereItStands(entry);
    report += (names.empty() ? "" : ": " + HostNameText(names)) + ")\n";
  }
  return report;
}

}  // namespace tokivo
