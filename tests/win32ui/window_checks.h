// Checks of a dialog on the screen against its row of dialog_tables.h, and the fixture that the
// window tests share: a fresh temp folder with the executable's folder in it, and the display
// that the window needs.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "tests/win32ui/dialog_tables.h"

namespace tokivo::test_support {

// Every control of the dialog on the screen as its row says: kind, id, text, style, and place
// (a static text may stand wider than its template where its words need it, within the margins;
// a picture takes the size of its bitmap), and every text whole in its control.
void ExpectControlsAsTemplate(HWND dialog, const DialogRow& row);

// The dialog's font is the template's face and size, in a Japanese face that has a glyph for every
// character of the dialog's texts.
void ExpectJapaneseFace(HWND dialog, const DialogRow& row);

// The centre of `window` is that of `around` (within a pixel).
void ExpectCentredOn(HWND window, const RECT& around);

// Set for a run of the window tests that the screen's dots per inch must be this for: each test
// first checks that the system took it.
inline constexpr const wchar_t* kExpectedDpiVariable = L"TOKIVO_TEST_EXPECTED_DPI";

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // tokivo.exe in its folder of the temp folder: the work folder is made beside it.
  std::string ExecutablePath() const { return temp_.Join("app/tokivo.exe"); }
  std::string SettingsPath() const { return temp_.Join("app/work/Tokivo.pref"); }
  std::string LogPath() const { return temp_.Join("app/work/renamelog.txt"); }

  TempFolder temp_;
};

}  // namespace tokivo::test_support
