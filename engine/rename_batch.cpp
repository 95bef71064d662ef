// The rename batch: the list of one drop and its run from the first question to the summary.
#include "engine/rename_batch.h"

#include <new>
#include <string>
#include <utility>

#include "engine/collect.h"
#include "engine/date_stamp.h"
#include "engine/execute.h"
#include "engine/suffix.h"
#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

// Releases the drop exactly once: where the batch says so, or when the batch is left early
// (declined, or an exception on its way out).
class DropRelease {
 public:
  explicit DropRelease(Drop& drop) : drop_(drop) {}
  ~DropRelease() { Release(); }
  DropRelease(const DropRelease&) = delete;
  DropRelease& operator=(const DropRelease&) = delete;

  void Release() {
    if (released_) {
      return;
    }
    released_ = true;
    if (drop_.release) {
      drop_.release();
    }
  }

 private:
  Drop& drop_;
  bool released_ = false;
};

// Forwards the stages' progress to the host while the batch runs, and gives the batch back the
// callback it had before.
class ProgressToHost {
 public:
  ProgressToHost(RenameBatch& batch, BatchHost& host)
      : batch_(batch), saved_(std::move(batch.onProgress)) {
    batch_.onProgress = [&host](BatchStage stage, int64_t done, int64_t total) {
      host.Progress(stage, done, total);
    };
  }
  ~ProgressToHost() { batch_.onProgress = std::move(saved_); }
  ProgressToHost(const ProgressToHost&) = delete;
  ProgressToHost& operator=(const ProgressToHost&) = delete;

 private:
  RenameBatch& batch_;
  std::function<void(BatchStage, int64_t, int64_t)> saved_;
};

}  // namespace

std::string SummaryText(int32_t renamedCount, int32_t failedCount) {
  std::string text = std::to_string(renamedCount) + " コのファイルをリネームしたのだ。";
  if (failedCount != 0) {
    text +=
        "しかし、\n" + std::to_string(failedCount) + " コのファイルはリネームできなかったのだ。";
  }
  return text;
}

void RunRenameBatch(RenameBatch& batch, BatchHost& host, Drop& drop,
                    const std::string& workFolder) {
  DropRelease dropRelease(drop);

  batch.logFlag = host.ReadLogCheckBox();
  batch.entryCount = 0;
  batch.renamedCount = 0;
  batch.failedCount = 0;
  batch.errorFlag = 0;

  host.BringToFront();
  if (!host.AskOkCancel(kAskToProceedText)) {
    dropRelease.Release();
    return;
  }

  // An exception leaving from here on ends both cursors and releases the drop, but leaves the
  // list as it is: the next batch's StartList releases it.
  ProgressToHost progress(batch, host);
  BusyCursor outerCursor(host);

  StartList(batch);
  for (const std::string& path : drop.paths) {
    if (path.empty()) {
      continue;  // a dropped path that could not be read
    }
    CollectPath(path, 0, batch);
  }
  dropRelease.Release();

  ScanDateStamps(batch);
  SortByTarget(batch);
  ApplySameTimeSuffixes(batch);

  const std::string listing = BuildRenameListing(batch);
  if (host.ConfirmListing(listing) != 1) {
    ReleaseList(batch);
    return;
  }

  {
    BusyCursor innerCursor(host);
    ExecuteRenames(batch, workFolder);
    host.Report(SummaryText(batch.renamedCount, batch.failedCount));
    if (batch.errorFlag != 0) {
      host.ReportError(kErrorNoteText);
    }
  }
  ReleaseList(batch);
}

void StartList(RenameBatch& batch) {
  ReleaseList(batch);
  batch.list.emplace();
  batch.list->entries.emplace_back();
  batch.entryCount = 0;
}

void AppendPath(RenameBatch& batch, const std::string& path) {
  if (!batch.list || batch.list->entries.empty() || path.size() > kMaxPathBytes) {
    batch.errorFlag = 1;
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

std::string BuildRenameListing(const RenameBatch& batch) {
  std::string listing;
  if (!batch.list) {
    return listing;
  }
  const std::vector<RenameEntry>& entries = batch.list->entries;
  for (int32_t i = 0; i < batch.entryCount && static_cast<std::size_t>(i) < entries.size(); ++i) {
    listing += FileNameOf(entries[i].sourcePath);
    listing += " -> ";
    listing += FileNameOf(entries[i].targetPath);
    listing += kLineEnd;
  }
  return listing;
}

}  // namespace tokivo
