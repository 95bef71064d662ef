// What tokivo-cli tells after the summary.
#include "cli/not_renamed_report.h"

#include "engine/escape.h"
#include "platform/code_page.h"

namespace tokivo {

std::string ReasonText(EntryOutcome reason) {
  switch (reason) {
    case EntryOutcome::kNoDate:
      return "日付なし / no date";
    case EntryOutcome::kUnreadable:
      return "読めない / cannot be read";
    case EntryOutcome::kNameTaken:
      return "その名前はもうある / name taken";
    case EntryOutcome::kChanged:
      return "調べた後で変わった / changed since the scan";
    case EntryOutcome::kEdited:
      return "リネームの後で書き換えられた / edited since the rename";
    case EntryOutcome::kLink:
      return "リンク / a link";
    case EntryOutcome::kGone:
      return "もうない / gone";
    case EntryOutcome::kNameLeftTwice:
      return "名前が二つ残った / name left twice";
    case EntryOutcome::kKeptAside:
      return "元の名前に戻せなかった / could not be put back";
    case EntryOutcome::kPathTooLong:
      return "パスが長すぎる / path too long";
    case EntryOutcome::kStopped:
      return "中止 / stopped";
    case EntryOutcome::kFailed:
      return "リネームできない / cannot rename";
    case EntryOutcome::kCompanionNotRenamed:
      return "関連ファイルをリネームできない / a companion cannot be renamed";
    case EntryOutcome::kPending:
    case EntryOutcome::kRenamed:
      break;
  }
  return "";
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
    std::string names = EscapeName(entry.targetPath);
    if (!entry.keptAs.empty()) {
      names += (names.empty() ? "" : ", ") + EscapeName(entry.keptAs);
    }
    report += (names.empty() ? "" : ": " + HostNameText(names)) + ")\n";
  }
  return report;
}

}  // namespace tokivo
