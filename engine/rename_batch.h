// The rename batch, the engine's chief header: the run of one drop from the first question to the
// summary, through a small host interface that the window, the terminal and the tests each
// implement. It brings in every step of a batch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/batch_progress.h"
#include "engine/collect.h"
#include "engine/companions.h"
#include "engine/date_stamp.h"
#include "engine/drop.h"
#include "engine/escape.h"
#include "engine/execute.h"
#include "engine/file_system.h"
#include "engine/rename_list.h"
#include "engine/rename_listing.h"
#include "engine/suffix.h"

namespace tokivo {

// The texts of a batch, as the user sees them.
inline constexpr const char* kAskToProceedText = "本当に実行するのけ？";
inline constexpr const char* kErrorNoteText =
    "何らかの理由でリネーム出来なかったファイルがある。\n\nかたじけない。";
// Told after the summary when a rename-log line could be opened for but not written whole.
inline constexpr const char* kLogIncompleteText = "LOGに書き込めなかった行があるのだ。";
// Told after the summary when a record of the undo journal could not be written whole.
inline constexpr const char* kJournalIncompleteText =
    "元に戻すための記録を書けなかったファイルがあるのだ。";
// Added to the summary of a batch that the user stopped part-way.
inline constexpr const char* kStoppedText = "途中で中止したのだ。";
// "N コのファイルをリネームしたのだ。" or, with files not renamed, the two-count form; after a
// stop, a line that says so.
std::string SummaryText(int32_t renamedCount, int32_t failedCount, bool stopped = false);

// What the batch needs of whatever shows it; the progress of its stages comes through the same
// host.
class BatchHost : public BatchProgress {
 public:
  // The state of the log check box: 0 unticked, 1 ticked, 2 indeterminate.
  virtual int32_t ReadLogCheckBox() = 0;
  virtual void BringToFront() = 0;
  // An OK/Cancel question; true for OK.
  virtual bool AskOkCancel(const std::string& text) = 0;
  // Shows the rename listing, a line each, for confirmation; 1 means go ahead, anything else
  // means do not. How the lines are joined is the front-end's business; the listing is valid for
  // the call only.
  virtual int ConfirmListing(const RenameListing& listing) = 0;
  virtual void Report(const std::string& text) = 0;
  virtual void ReportError(const std::string& text) = 0;
  // A warning after the summary (a box with the warning icon in the window).
  virtual void ReportWarning(const std::string& text) = 0;
  // The busy cursor; calls nest and every begin gets exactly one end.
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
};

// Holds the host's busy cursor for its lifetime, also when an exception leaves the batch.
class BusyCursor {
 public:
  explicit BusyCursor(BatchHost& host) : host_(host) { host_.BeginBusy(); }
  ~BusyCursor() { host_.EndBusy(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  BatchHost& host_;
};

// Runs one batch to its end over the given file system. Rename-log lines go to `workFolder`
// (none when it is empty). A stop requested before the confirmation ends the batch with nothing
// renamed and nothing shown; during the renames, after the entry at hand, with the summary.
void RunRenameBatch(RenameBatch& batch, BatchHost& host, Drop& drop, FileSystem& files,
                    const std::string& workFolder);

// Sets up the batch's state for a new run: the log flag from the host, the counts and flags
// cleared.
void BeginBatch(RenameBatch& batch, BatchHost& host);

// The end of every batch once its list is planned: the listing shown for confirmation, and on
// "go ahead" the renames, the summary and the notes after it; the list is released.
void ConfirmAndRename(RenameBatch& batch, BatchHost& host, FileSystem& files,
                      const std::string& workFolder);

}  // namespace tokivo
