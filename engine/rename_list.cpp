// The list of one drop: filled entry by entry, kept small, released whole.
#include "engine/rename_list.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

// The folder part of a path: up to and including its last separator.
std::string_view FolderPartOf(std::string_view path) {
  return path.substr(0, path.size() - LastComponent(path).size());
}

// UINT32_MAX is refused too, because kNone takes that value; 4294967294 is the largest that
// passes. Throwing std::bad_alloc lets AppendPath treat a full table like memory that ran out.
uint32_t Fitted(std::size_t value) {
  if (value > std::numeric_limits<uint32_t>::max() - 1) throw std::bad_alloc();
  return static_cast<uint32_t>(value);
}

}  // namespace

void RenameList::PathTable::Put(std::string_view path, uint32_t& folder, uint32_t& name,
                                uint32_t& nameSize) {
  const std::string_view folderPart = FolderPartOf(path);
  PutIn(FolderIndexOf(folderPart), path.substr(folderPart.size()), folder, name, nameSize);
}

// Compares with the folder used last, then looks in folderIndex, and only then adds a row. Rows
// keep their place once added, so an index handed out stays good for the life of the table.
uint32_t RenameList::PathTable::FolderIndexOf(std::string_view folderPart) {
  // The walk adds a folder's files one after another: the last folder is nearly always the one.
  uint32_t at = lastFolder;
  if (at == kNone || folders[at] != folderPart) {
    std::string key(folderPart);
    const auto found = folderIndex.find(key);
    if (found != folderIndex.end()) {
      at = found->second;
    } else {
      at = Fitted(folders.size());
      // The row goes in before its index entry; if the index cannot take it, the row is dropped
      // again, so that folders and folderIndex always agree.
      folders.push_back(key);
      try {
        folderIndex.emplace(std::move(key), at);
      } catch (...) {
        folders.pop_back();
        throw;
      }
    }
  }
  lastFolder = at;
  return at;
}

// The out values are written only after the append has succeeded, so a throw leaves the caller's
// record with its former name. Names are only ever appended: a replaced one stays in the buffer
// unused.
void RenameList::PathTable::PutIn(uint32_t at, std::string_view namePart, uint32_t& folder,
                                  uint32_t& name, uint32_t& nameSize) {
  const uint32_t offset = Fitted(names.size());
  // Called for its check alone: the end of the name must fit as well as its start, which also
  // makes the narrowing of the size below lossless.
  Fitted(names.size() + namePart.size());
  names.append(namePart);
  folder = at;
  name = offset;
  nameSize = static_cast<uint32_t>(namePart.size());
}

std::string_view RenameList::PathTable::Folder(uint32_t folder) const {
  return folder == kNone ? std::string_view() : std::string_view(folders[folder]);
}

// The view points into the shared buffer, so it holds only until the next name is added to this
// table.
std::string_view RenameList::PathTable::Name(uint32_t name, uint32_t nameSize) const {
  return std::string_view(names).substr(name, nameSize);
}

void RenameList::Add(std::string_view sourcePath) {
  Record record;
  sources_.Put(sourcePath, record.sourceFolder, record.sourceName, record.sourceNameSize);
  records_.push_back(record);  // the name stays unused in the buffer if this throws
}

void RenameList::Add(const RenameEntry& entry) {
  Add(entry.sourcePath);
  try {
    // Add has already made the entry, so a Store that throws must take it off again to leave the
    // size as it was. A side-table row made meanwhile may stay behind, with no record pointing at
    // it.
    Store(records_.size() - 1, entry);
  } catch (...) {
    records_.pop_back();
    throw;
  }
}

RenameEntry RenameList::Entry(std::size_t i) const {
  RenameEntry entry;
  entry.ready = Ready(i);
  entry.sourcePath = SourcePath(i);
  entry.targetPath = TargetPath(i);
  entry.scannedFile = ScannedFile(i);
  entry.outcome = Outcome(i);
  if (const Extras* extras = FindExtras(i)) {
    entry.undoes = extras->undoes;
    entry.companions = extras->companions;
    entry.keptAs = extras->keptAs;
  }
  return entry;
}

void RenameList::Store(std::size_t i, const RenameEntry& entry) {
  Record& record = records_[i];
  // Paths are compared first because every Put appends to the name buffer: storing an entry back
  // unchanged must not make it grow.
  if (SourcePath(i) != entry.sourcePath) {
    sources_.Put(entry.sourcePath, record.sourceFolder, record.sourceName, record.sourceNameSize);
  }
  if (TargetPath(i) != entry.targetPath) PutTarget(record, entry.targetPath);
  PutScanned(record, entry.scannedFile);
  record.flags = static_cast<uint8_t>((record.flags & ~kReady) | (entry.ready ? kReady : 0));
  record.outcome = entry.outcome;
  // A row in the side table is made only when there is something to put in it. An existing row is
  // emptied but kept, and its wideIdentity is left alone, since PutScanned may just have filled
  // it.
  if (entry.undoes || !entry.companions.empty() || !entry.keptAs.empty()) {
    Extras& extras = ExtrasOf(i);
    extras.undoes = entry.undoes;
    extras.companions = entry.companions;
    extras.keptAs = entry.keptAs;
  } else if (record.extras != kNone) {
    Extras& extras = extras_[record.extras];
    extras.undoes.reset();
    extras.companions.clear();
    extras.keptAs.clear();
  }
}

std::string RenameList::SourcePath(std::size_t i) const {
  std::string path;
  const std::string_view folder = SourceFolder(i);
  const std::string_view name = SourceName(i);
  path.reserve(folder.size() + name.size());
  path += folder;
  path += name;
  return path;
}

std::string RenameList::TargetPath(std::size_t i) const {
  std::string path;
  const std::string_view folder = TargetFolder(i);
  const std::string_view name = TargetName(i);
  path.reserve(folder.size() + name.size());
  path += folder;
  path += name;
  return path;
}

std::string_view RenameList::SourceFolder(std::size_t i) const {
  return sources_.Folder(records_[i].sourceFolder);
}

std::string_view RenameList::SourceName(std::size_t i) const {
  return sources_.Name(records_[i].sourceName, records_[i].sourceNameSize);
}

std::string_view RenameList::TargetFolder(std::size_t i) const {
  return targets_.Folder(records_[i].targetFolder);
}

std::string_view RenameList::TargetName(std::size_t i) const {
  if (records_[i].targetFolder == kNone) return {};
  return targets_.Name(records_[i].targetName, records_[i].targetNameSize);
}

// Not the same as Ready: SetPlan without a target clears the ready flag but leaves an earlier
// target standing.
bool RenameList::HasTarget(std::size_t i) const { return records_[i].targetFolder != kNone; }

bool RenameList::Ready(std::size_t i) const { return (records_[i].flags & kReady) != 0; }

EntryOutcome RenameList::Outcome(std::size_t i) const { return records_[i].outcome; }

void RenameList::SetOutcome(std::size_t i, EntryOutcome outcome) { records_[i].outcome = outcome; }

std::optional<FileIdentity> RenameList::ScannedFile(std::size_t i) const {
  const Record& record = records_[i];
  if ((record.flags & kScanned) == 0) return std::nullopt;
  // For a wide identity the numbers in the record were never written, so they must not be read
  // here.
  if ((record.flags & kWideIdentity) != 0) return extras_[record.extras].wideIdentity;
  FileIdentity file;
  file.volume = record.volume;
  file.index = record.index;
  file.indexLasts = (record.flags & kIndexLasts) != 0;
  file.size = record.fileSize;
  file.modifiedNanoseconds = record.modifiedNanoseconds;
  file.contentHash = record.contentHash;
  file.contentBytes = record.contentBytes;
  return file;
}

// The record must be an element of records_, not a copy, as the wide case works out its index from
// its address. Clearing the three flags first makes an absent identity read back as none, though
// old numbers stay in the record; kReady is not touched.
void RenameList::PutScanned(Record& record, const std::optional<FileIdentity>& scanned) {
  record.flags &= static_cast<uint8_t>(~(kScanned | kIndexLasts | kWideIdentity));
  if (!scanned) return;
  // The record holds contentBytes in 16 bits: 65535 still fits, 65536 sends the whole identity to
  // the side table.
  if (scanned->contentBytes > std::numeric_limits<uint16_t>::max()) {
    // Never from a scan, which reads at most its window; kept whole all the same.
    const std::size_t i = static_cast<std::size_t>(&record - records_.data());
    ExtrasOf(i).wideIdentity = scanned;
    records_[i].flags |= kScanned | kWideIdentity;
    return;
  }
  record.volume = scanned->volume;
  record.index = scanned->index;
  record.fileSize = scanned->size;
  record.modifiedNanoseconds = scanned->modifiedNanoseconds;
  record.contentHash = scanned->contentHash;
  record.contentBytes = static_cast<uint16_t>(scanned->contentBytes);
  record.flags |= static_cast<uint8_t>(kScanned | (scanned->indexLasts ? kIndexLasts : 0));
}

void RenameList::PutTarget(Record& record, std::string_view targetPath) {
  if (targetPath.empty()) {
    // kNone in the folder is what marks an entry as having no target; HasTarget and TargetName go
    // by it.
    record.targetFolder = kNone;
    record.targetName = 0;
    record.targetNameSize = 0;
    return;
  }
  targets_.Put(targetPath, record.targetFolder, record.targetName, record.targetNameSize);
}

void RenameList::SetPlan(std::size_t i, const std::optional<FileIdentity>& scanned,
                         std::optional<std::string_view> target) {
  if (target) PutTarget(records_[i], *target);
  PutScanned(records_[i], scanned);
  Record& record = records_[i];
  record.flags = static_cast<uint8_t>((record.flags & ~kReady) | (target ? kReady : 0));
}

// Touches only the targets' table and the record's target, identity and flag fields, so that
// threads reading source paths meanwhile are not disturbed.
void RenameList::SetPlanInItsFolder(std::size_t i, const std::optional<FileIdentity>& scanned,
                                    std::optional<std::string_view> targetName) {
  Record& record = records_[i];
  if (targetName) {
    // The folders of the sources come one after another: the last one's index is nearly always it.
    if (record.sourceFolder != lastSourceFolder_) {
      // The two tables number their folders separately, so a source index has to be translated.
      // The source index is noted last: if the lookup throws, the remembered pair still belongs
      // together.
      lastTargetFolder_ = targets_.FolderIndexOf(sources_.Folder(record.sourceFolder));
      lastSourceFolder_ = record.sourceFolder;
    }
    targets_.PutIn(lastTargetFolder_, *targetName, record.targetFolder, record.targetName,
                   record.targetNameSize);
  }
  PutScanned(record, scanned);
  record.flags = static_cast<uint8_t>((record.flags & ~kReady) | (targetName ? kReady : 0));
}

void RenameList::SetTarget(std::size_t i, std::string_view targetPath) {
  PutTarget(records_[i], targetPath);
}

const std::vector<CompanionRename>& RenameList::Companions(std::size_t i) const {
  // One shared empty vector, so that a reference can be returned for entries without extras. A
  // reference to real companions holds only until the side table grows.
  static const std::vector<CompanionRename> kNoCompanions;
  const Extras* extras = FindExtras(i);
  return extras != nullptr ? extras->companions : kNoCompanions;
}

void RenameList::SetCompanions(std::size_t i, std::vector<CompanionRename> companions) {
  // Setting nothing on an entry that has no extras must not cost it a row.
  if (companions.empty() && FindExtras(i) == nullptr) return;
  ExtrasOf(i).companions = std::move(companions);
}

// With records A, B, C and order {2, 0, 1}, A is held, C goes to place 0, B to place 2 and A to
// place 1, giving C, A, B. The inner loop ends only if every index occurs once. Names and extras
// stay put, as the records carry their indexes along.
void RenameList::Reorder(std::vector<uint32_t>& order) {
  // Every record is moved once, cycle by cycle: order[k] is where the record that belongs at k is
  // now, and becomes k once that record is in place.
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    const Record held = records_[start];
    std::size_t at = start;
    while (order[at] != start) {
      const std::size_t from = order[at];
      records_[at] = records_[from];
      order[at] = static_cast<uint32_t>(at);
      at = from;
    }
    records_[at] = held;
    order[at] = static_cast<uint32_t>(at);
  }
}

// May grow extras_, which invalidates references to other rows. The record gets its index only
// once the row exists.
RenameList::Extras& RenameList::ExtrasOf(std::size_t i) {
  if (records_[i].extras == kNone) {
    extras_.emplace_back();
    records_[i].extras = static_cast<uint32_t>(extras_.size() - 1);
  }
  return extras_[records_[i].extras];
}

const RenameList::Extras* RenameList::FindExtras(std::size_t i) const {
  return records_[i].extras == kNone ? nullptr : &extras_[records_[i].extras];
}

void StartList(RenameBatch& batch) {
  ReleaseList(batch);
  batch.list.emplace();
  batch.entryCount = 0;
}

void AppendPath(RenameBatch& batch, const std::string& path) {
  if (!batch.list || path.size() > kMaxPathBytes) {
    batch.errorFlag = 1;
    // Asked again because a missing list leads here too, and only a path too long is kept for the
    // report.
    if (path.size() > kMaxPathBytes) {
      try {
        batch.notRenamed.push_back(NotRenamed{path, EntryOutcome::kPathTooLong, {}, {}});
      } catch (const std::bad_alloc&) {
        // the error note still tells it
      }
    }
    return;
  }
  try {
    // Add leaves the list's size unchanged when it throws, and the count goes up only after it
    // succeeds, so entryCount and the list's size stay in step.
    batch.list->Add(path);
  } catch (const std::bad_alloc&) {
    batch.errorFlag = 1;
    return;
  }
  ++batch.entryCount;
}

// entryCount keeps its value; FilledCount answers 0 from here on because the list is gone.
void ReleaseList(RenameBatch& batch) { batch.list.reset(); }

std::size_t FilledCount(const RenameBatch& batch) {
  // The sign is tested before the cast, which would turn -1 into a huge count. With entryCount 5
  // and 3 entries in the list the answer is 3.
  if (!batch.list || batch.entryCount <= 0) return 0;
  return std::min(static_cast<std::size_t>(batch.entryCount), batch.list->size());
}

}  // namespace tokivo
