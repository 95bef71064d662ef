// How far a batch has come, told to whoever shows it: the window's progress dialog, the
// terminal's counter, a test's record. Every step reports through this one interface.
#pragma once

#include <cstdint>
#include <string>

#include "engine/rename_list.h"

namespace tokivo {

// What a window's progress dialog shows of a stage and its counts: "ファイルを集めています… 12 コ",
// "日付を読み取っています… 3 / 40", "リネームしています… 3 / 40".
std::string StageProgressText(BatchStage stage, int64_t done, int64_t total);

class BatchProgress {
 public:
  virtual ~BatchProgress() = default;
  // `done` of `total` in a stage; total 0 while it is not known. Nothing by default.
  virtual void Progress(BatchStage /*stage*/, int64_t /*done*/, int64_t /*total*/) {}
  // True once the user has asked to stop the batch (Cancel, Ctrl-C): the batch then ends after
  // the entry at hand. Asked between entries; never by default.
  virtual bool StopRequested() { return false; }
  // The renames begin (true) and end (false). In between, renames may be under way, or done and
  // not yet in the rename log and the journal, on the batch's thread and on others: a host that
  // can end the process at once (a second Ctrl-C) lets them end first, a second or so at most.
  // Nothing by default.
  virtual void RenamesUnderWay(bool /*underWay*/) {}
};

}  // namespace tokivo
