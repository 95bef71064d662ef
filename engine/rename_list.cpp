// The list of one drop: filled entry by entry, released whole.
#include "engine/rename_list.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/host.h"

namespace tokivo {

void StartList(RenameBatch& batch) {
  ReleaseList(batch);
  batch.list.emplace();
  batch.list->entries.emplace_back();
  batch.entryCount = 0;
}

void AppendPath(RenameBatch& batch, const std::string& path) {
  if (!batch.list || batch.list->entries.empty() || path.size() > kMaxPathBytes) {
    batch.errorFlag = 1;
    if (path.size() > kMaxPathBytes) {
      try {
        batch.notRenamed.push_back(NotRenamed{path, EntryOutcome::kPathTooLong, {}, {}});
      } catch (const std::bad_alloc&) {
        // the error note still tells it
      }
    }
    return;
  }
  std::vector<RenameEntry>& entries = batch.list->entries;
  try {
    // Copy first, then grow: either may run out of memory, and neither leaves the list changed.
    std::string copy = path;
    entries.emplace_back();
    entries[entries.size() - 2].sourcePath = std::move(copy);
  } catch (const std::bad_alloc&) {
    batch.errorFlag = 1;
    return;
  }
  ++batch.entryCount;
}

void ReleaseList(RenameBatch& batch) { batch.list.reset(); }

std::span<RenameEntry> FilledEntries(RenameBatch& batch) {
  if (!batch.list || batch.entryCount <= 0) {
    return {};
  }
  std::vector<RenameEntry>& entries = batch.list->entries;
  return std::span<RenameEntry>(entries).first(
      std::min(static_cast<std::size_t>(batch.entryCount), entries.size()));
}

std::span<const RenameEntry> FilledEntries(const RenameBatch& batch) {
  return FilledEntries(const_cast<RenameBatch&>(batch));
}

}  // namespace tokivo
