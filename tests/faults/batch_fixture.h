// The fixture of the fault matrix's batches: a photos folder and a work folder in a fresh temp
// folder, a recording host that goes ahead at every question, and the checks that must hold after
// every batch.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/rename_batch.h"
#include "tests/faults/fault_support.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo::test_support {

inline constexpr const char* kDate = "2009:01:18 10:22:23";
inline constexpr const char* kDateName = "20090118_102223.jpg";

inline int CountLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class BatchFaults : public ::testing::Test {
 public:
  std::string Photo(const std::string& relative) const { return photos_ + "/" + relative; }

 protected:
  BatchFaults() : photos_(temp_.Join("photos")), work_(temp_.Join("work")) {
    MakeFolders(photos_);
    MakeFolders(work_);
    host_.logCheckBox = 1;
    // Just before the renames the case may change the disk; the batch is checked against what
    // the disk holds after that.
    host_.atConfirm = [this] {
      if (beforeRename_) beforeRename_();
      before_ = TakeSnapshot(photos_);
    };
  }

  std::string LogPath() const { return work_ + "/" + kRenameLogName; }

  // Runs one batch over the dropped paths and checks what must hold after every batch.
  void Run(const std::vector<std::string>& paths) {
    Drop drop = MakeDrop(paths);
    RunRenameBatch(batch_, host_, drop, files_, work_);
    EXPECT_EQ(batch_.renamedCount + batch_.failedCount, batch_.entryCount);
    EXPECT_EQ(CountLines(host_.listing), batch_.entryCount);
    ExpectNothingLostOrChanged(before_, TakeSnapshot(photos_), batch_.renamedCount);
  }

  TempFolder temp_;
  std::string photos_;
  std::string work_;
  RenameBatch batch_;
  RecordingHost host_;
  FaultFileSystem files_;  // faults only where a case puts them
  std::function<void()> beforeRename_;
  TreeSnapshot before_;
};

}  // namespace tokivo::test_support
