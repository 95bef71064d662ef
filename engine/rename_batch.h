// The rename batch: the list of planned renames of one drop, the state of the drop, and the run
// of one batch from the first question to the summary, through a small host interface that the
// window, the terminal and the tests each implement.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tokivo {

// One file of a batch.
struct RenameEntry {
  bool ready = false;      // a planned rename is in targetPath
  std::string sourcePath;  // full path as collected (at most 1023 bytes)
  std::string targetPath;  // planned full path; empty when nothing is planned
};

// The entries of one batch. While a batch runs, `entries` holds the filled entries followed by
// exactly one blank end entry (not ready, both paths empty). The suffix pass compares every filled
// entry with its successor and relies on that end entry being there.
struct RenameList {
  std::vector<RenameEntry> entries;
};

// Stages of a batch, for progress shown by a front-end on long batches.
enum class BatchStage { kCollect, kScan, kRename };

// The state of one drop. suffixMode and logFlag outlive the batch; the rest is set up by every
// batch.
struct RenameBatch {
  int32_t suffixMode = 0;          // 0 numeric suffixes, any other value alphabetic
  int32_t logFlag = 0;             // nonzero: a rename-log line per entry
  std::optional<RenameList> list;  // none between batches
  int32_t entryCount = 0;          // filled entries in the list
  int32_t renamedCount = 0;
  int32_t failedCount = 0;
  int32_t errorFlag = 0;  // 1 when a path had to be refused
  // Optional: told how far a stage has come (done of total; total 0 while unknown).
  std::function<void(BatchStage stage, int64_t done, int64_t total)> onProgress;
};

// The texts of a batch, as the user sees them.
inline constexpr const char* kAskToProceedText = "本当に実行するのけ？";
inline constexpr const char* kErrorNoteText =
    "何らかの理由でリネーム出来なかったファイルがある。\n\nかたじけない。";
// "N コのファイルをリネームしたのだ。" or, with files not renamed, the two-count form.
std::string SummaryText(int32_t renamedCount, int32_t failedCount);

// What the batch needs of whatever shows it.
class BatchHost {
 public:
  virtual ~BatchHost() = default;
  // The state of the log check box: 0 unticked, 1 ticked, 2 indeterminate.
  virtual int32_t ReadLogCheckBox() = 0;
  virtual void BringToFront() = 0;
  // An OK/Cancel question; true for OK.
  virtual bool AskOkCancel(const std::string& text) = 0;
  // Shows the rename listing for confirmation; 1 means go ahead, anything else means do not.
  virtual int ConfirmListing(const std::string& listing) = 0;
  virtual void Report(const std::string& text) = 0;
  virtual void ReportError(const std::string& text) = 0;
  // The busy cursor; calls nest and every begin gets exactly one end.
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  // Progress of a long batch; nothing by default.
  virtual void Progress(BatchStage /*stage*/, int64_t /*done*/, int64_t /*total*/) {}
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

// One drop: its paths in the drop's order (an empty path is one that could not be read) and the
// release of the drop, called once when the batch is done with it.
struct Drop {
  std::vector<std::string> paths;
  std::function<void()> release;
};

// Runs one batch to its end. Rename-log lines go to `workFolder` (none when it is empty).
void RunRenameBatch(RenameBatch& batch, BatchHost& host, Drop& drop, const std::string& workFolder);

// Starts a fresh list: whatever an earlier batch left is released, and the list holds only the
// blank end entry.
void StartList(RenameBatch& batch);

// Adds one file path at the end of the list. A path of 1024 bytes or more, or a batch without a
// list, sets errorFlag and the path is not taken.
void AppendPath(RenameBatch& batch, const std::string& path);

// Releases every entry, the blank end entry included; afterwards there is no list.
void ReleaseList(RenameBatch& batch);

// The rename listing: a line per filled entry, in list order, with the file name and extension of
// the source, " -> ", and those of the target, each line ended by the host's line end.
std::string BuildRenameListing(const RenameBatch& batch);

}  // namespace tokivo
