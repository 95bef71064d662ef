// Why a file was not renamed.
#include "app/not_renamed.h"

#include "engine/escape.h"

namespace tokivo {

ReasonWords ReasonOf(EntryOutcome reason) {
  // There is no default case, so that a compiler can warn when a new outcome has no words here.
  switch (reason) {
    case EntryOutcome::kNoDate:
      return {"日付なし", "no date"};
    case EntryOutcome::kUnreadable:
      return {"読めない", "cannot be read"};
    case EntryOutcome::kNameTaken:
      return {"その名前はもうある", "name taken"};
    case EntryOutcome::kChanged:
      return {"調べた後で変わった", "changed since the scan"};
    case EntryOutcome::kEdited:
      return {"リネームの後で書き換えられた", "edited since the rename"};
    case EntryOutcome::kLink:
      return {"リンク", "a link"};
    case EntryOutcome::kGone:
      return {"もうない", "gone"};
    case EntryOutcome::kNameLeftTwice:
      return {"名前が二つ残った", "name left twice"};
    case EntryOutcome::kKeptAside:
      return {"元の名前に戻せなかった", "could not be put back"};
    case EntryOutcome::kPathTooLong:
      return {"パスが長すぎる", "path too long"};
    case EntryOutcome::kStopped:
      return {"中止", "stopped"};
    case EntryOutcome::kFailed:
      return {"リネームできない", "cannot rename"};
    case EntryOutcome::kCompanionNotRenamed:
      return {"関連ファイルをリネームできない", "a companion cannot be renamed"};
    case EntryOutcome::kPending:
    case EntryOutcome::kRenamed:
      break;
  }
  // Empty strings rather than null pointers, because NotRenamedLines appends the words to a string
  // unchecked.
  return {"", ""};
}

std::string WhereItStands(const NotRenamed& entry) {
  std::string names = EscapeName(entry.targetPath);
  if (!entry.keptAs.empty()) {
    // The comma goes in only after a first name: "b.jpg" and "c.jpg" give "b.jpg, c.jpg", while a
    // kept name alone stands without one.
    names += (names.empty() ? "" : ", ") + EscapeName(entry.keptAs);
  }
  return names;
}

// Keeps the order of the entries. An empty list gives no lines, and the summary box then has no
// details to offer.
std::vector<std::string> NotRenamedLines(const std::vector<NotRenamed>& notRenamed) {
  std::vector<std::string> lines;
  lines.reserve(notRenamed.size());
  for (const NotRenamed& entry : notRenamed) {
    const std::string where = WhereItStands(entry);
    // A file a.jpg without a date gives "a.jpg (日付なし)"; one left under two names gives "a.jpg
    // (名前が二つ残った: b.jpg)".
    lines.push_back(EscapeName(entry.sourcePath) + " (" + ReasonOf(entry.reason).japanese +
                    (where.empty() ? "" : ": " + where) + ")");
  }
  return lines;
}

}  // namespace tokivo
