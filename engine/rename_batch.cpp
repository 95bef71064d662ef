// The rename batch: the list of one drop and its run from the first question to the summary.
#include "engine/rename_batch.h"

#include <string>

#include "platform/host.h"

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

}  // namespace

std::string SummaryText(int32_t renamedCount, int32_t failedCount, bool stopped) {
  std::string text = std::to_string(renamedCount) + " コのファイルをリネームしたのだ。";
  if (failedCount != 0) {
    text +=
        "しかし、\n" + std::to_string(failedCount) + " コのファイルはリネームできなかったのだ。";
  }
  if (stopped) {
    text += "\n";
    text += kStoppedText;
  }
  return text;
}

void RunRenameBatch(RenameBatch& batch, BatchHost& host, Drop& drop, FileSystem& files,
                    const std::string& workFolder) {
  DropRelease dropRelease(drop);

  BeginBatch(batch, host);
  host.BringToFront();
  if (!host.AskOkCancel(kAskToProceedText)) {
    dropRelease.Release();
    return;
  }

  // An exception leaving from here on ends both cursors and releases the drop, but leaves the
  // list as it is: the next batch's StartList releases it.
  BusyCursor outerCursor(host);

  // The heads are read while the walk goes on; the drop is released once the walk has ended.
  StartList(batch);
  CollectAndScanDateStamps(batch, drop.paths, files, host,
                           [&dropRelease] { dropRelease.Release(); });
  // Stopped before the confirmation: nothing is shown and nothing renamed.
  if (host.StopRequested()) {
    batch.stopped = true;
    ReleaseList(batch);
    return;
  }
  SortByTarget(batch);
  ApplySameTimeSuffixes(batch);
  if (batch.options.companions) {
    PlanCompanions(batch, files);
  }

  ConfirmAndRename(batch, host, files, workFolder);
}

void BeginBatch(RenameBatch& batch, BatchHost& host) {
  batch.logFlag = host.ReadLogCheckBox();
  batch.entryCount = 0;
  batch.renamedCount = 0;
  batch.failedCount = 0;
  batch.errorFlag = 0;
  batch.stopped = false;
  batch.logIncomplete = false;
  batch.journalIncomplete = false;
  batch.notRenamed.clear();
}

void ConfirmAndRename(RenameBatch& batch, BatchHost& host, FileSystem& files,
                      const std::string& workFolder) {
  // A stop that answered the confirmation (Ctrl-C at its question) declines it; after a yes the
  // renames tell the stop themselves, entry by entry, with the summary. A batch whose listing is
  // all renames nothing, whatever the answer: the scan took no file's identity to check.
  if (host.ConfirmListing(RenameListing(batch)) != 1 || batch.listingOnly) {
    batch.stopped = host.StopRequested();
    ReleaseList(batch);
    return;
  }

  {
    BusyCursor innerCursor(host);
    ExecuteRenames(batch, files, workFolder, host);
    host.Report(SummaryText(batch.renamedCount, batch.failedCount, batch.stopped));
    if (batch.errorFlag != 0) {
      host.ReportError(kErrorNoteText);
    }
    if (batch.logIncomplete) {
      host.ReportWarning(kLogIncompleteText);
    }
    if (batch.journalIncomplete) {
      host.ReportWarning(kJournalIncompleteText);
    }
  }
  ReleaseList(batch);
}

}  // namespace tokivo
