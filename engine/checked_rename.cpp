// The checked rename of one entry: the look at its source, the file the scan read, the rename.
#include "engine/checked_rename.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/date_text.h"

namespace tokivo {

namespace {

// Whether the name, a file, still holds the file the scan read. Where index numbers last, the
// volume and index say it; where they do not, the volume, size and modification time, and the
// same bytes at its head as the scan read (a photo swapped for another of the same size and time
// has other dates in its head).
bool IsScannedFile(const RenameEntry& entry, const FileIdentity& now, FileSystem& files,
                   std::vector<char>& window) {
  const FileIdentity& scanned = *entry.scannedFile;
  if (!SameFileAsBefore(scanned, now)) {
    return false;
  }
  if (scanned.indexLasts && now.indexLasts) {
    return true;
  }
  // The same bytes as the scan read, however the scan decided how many to read.
  try {
    window.resize(kReadWindowBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::size_t count = std::min(scanned.contentBytes, window.size());
  const std::optional<FileHead> head =
      files.ReadFileHead(entry.sourcePath, window.data(), count, nullptr);
  return head && head->bytes == scanned.contentBytes &&
         ContentHash(window.data(), head->bytes) == scanned.contentHash;
}

}  // namespace

// The checks before a rename: what stands at the source (to `checked`), and whether it is still
// the file the scan read. An outcome when the entry ends there, nothing when the rename goes on.
std::optional<EntryOutcome> CheckBeforeRename(const RenameEntry& entry, FileSystem& files,
                                              NameStatus* checked, std::vector<char>& window) {
  const NameStatus status = files.StatusOfName(entry.sourcePath);
  if (checked != nullptr) *checked = status;
  switch (status.kind) {
    case NameKind::kMissing:
      return EntryOutcome::kGone;
    case NameKind::kLink:
      return EntryOutcome::kLink;  // renamed, it would stand beside its photo and point nowhere
    default:
      break;
  }
  if (!entry.scannedFile || status.kind == NameKind::kUnreadable ||
      !IsScannedFile(entry, status.identity, files, window)) {
    return EntryOutcome::kChanged;
  }
  if (entry.undoes &&
      (status.size != entry.undoes->size || status.modified != entry.undoes->modified)) {
    return EntryOutcome::kEdited;
  }
  if (entry.targetPath == entry.sourcePath) {
    return EntryOutcome::kRenamed;  // as a rename onto its own name succeeds
  }
  return std::nullopt;
}

// The rename itself, once the checks have passed.
EntryOutcome RenameAfterCheck(const RenameEntry& entry, FileSystem& files, std::string& keptAs) {
  switch (files.RenameNoReplace(entry.sourcePath, entry.targetPath, keptAs)) {
    case RenameOutcome::kRenamed:
      return EntryOutcome::kRenamed;
    case RenameOutcome::kNameTaken:
      return EntryOutcome::kNameTaken;
    case RenameOutcome::kSourceGone:
      return EntryOutcome::kGone;
    case RenameOutcome::kNameLeftTwice:
      return EntryOutcome::kNameLeftTwice;
    case RenameOutcome::kChanged:
      return EntryOutcome::kChanged;
    case RenameOutcome::kKeptAside:
      return EntryOutcome::kKeptAside;
    case RenameOutcome::kFailed:
      break;
  }
  return EntryOutcome::kFailed;
}

EntryOutcome CheckedRename(const RenameEntry& entry, FileSystem& files, NameStatus* checked,
                           std::string& keptAs, std::vector<char>& window) {
  if (const std::optional<EntryOutcome> ended = CheckBeforeRename(entry, files, checked, window)) {
    return *ended;
  }
  return RenameAfterCheck(entry, files, keptAs);
}

EntryOutcome RenameEntryChecked(const RenameEntry& entry, FileSystem& files, NameStatus* checked,
                                std::string* keptAs) {
  std::string aside;
  std::vector<char> window;
  const EntryOutcome outcome = CheckedRename(entry, files, checked, aside, window);
  if (keptAs != nullptr) *keptAs = std::move(aside);
  return outcome;
}

}  // namespace tokivo
