// A pretend executable in a fresh temp folder, with the program-wide settings state reset around
// every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "tests/support/temp_folder.h"

namespace tokivo::test_support {

class AppStateTest : public ::testing::Test {
 protected:
  AppStateTest() {
    Reset();
    MakeFolders(BinFolder());
  }
  ~AppStateTest() override { Reset(); }

  static void Reset() {
    Settings = SettingsRecord{};
    g_MyLocationPath.clear();
    WorkFolder.clear();
  }

  // The executable's path: <temp>/bin/tokivo (the file itself need not exist).
  std::string ExecutablePath() const { return temp_.Join("bin/tokivo"); }
  std::string BinFolder() const { return temp_.Join("bin"); }
  std::string PrefPath() const { return temp_.Join("bin/work/Tokivo.pref"); }

  ShowMessage Recorder() {
    return [this](const std::string& text) { messages_.push_back(text); };
  }

  TempFolder temp_;
  std::vector<std::string> messages_;
};

}  // namespace tokivo::test_support
