// The window at twice the dots per inch, as on a screen of 192: the prefix's LogPixels setting
// (HKCU\Control Panel\Desktop) is set to 192 while a second run of these tests starts, which the
// system reads as it starts, and that run shows the main dialog and checks every control of it,
// the picture filling its box.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "tests/win32ui/window_checks.h"

namespace tokivo::test_support {
namespace {

using ScreenDpiTest = WindowTest;

constexpr DWORD kTwiceDpi = 192;
constexpr const wchar_t* kDesktopKey = L"Control Panel\\Desktop";
constexpr const wchar_t* kLogPixels = L"LogPixels";

// Sets LogPixels for as long as it lives, then puts back what was there.
class LogPixelsSetting {
 public:
  explicit LogPixelsSetting(DWORD dpi) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExW(key_, kLogPixels, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) == ERROR_SUCCESS &&
        type == REG_DWORD) {
      old_ = value;
    }
    set_ = RegSetValueExW(key_, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                          sizeof dpi) == ERROR_SUCCESS;
  }
  ~LogPixelsSetting() {
    if (key_ == nullptr) return;
    if (old_) {
      RegSetValueExW(key_, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*old_),
                     sizeof *old_);
    } else {
      RegDeleteValueW(key_, kLogPixels);
    }
    RegCloseKey(key_);
  }
  LogPixelsSetting(const LogPixelsSetting&) = delete;
  LogPixelsSetting& operator=(const LogPixelsSetting&) = delete;

  bool set() const { return set_; }

 private:
  HKEY key_ = nullptr;
  std::optional<DWORD> old_;
  bool set_ = false;
};

TEST_F(ScreenDpiTest, AtTwiceTheDotsPerInchTheMainDialogShowsItsTemplateAndThePictureFillsItsBox) {
  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  // The second run checks that the system took the setting (WindowTest::SetUp).
  std::wstring command = L"\"" + std::wstring(self) +
                         L"\" --gtest_filter=MainDialogTest."
                         L"ShowsEveryControlOfTheTemplateInAJapaneseFaceWithTheFocusOnTheLogBox";
  PROCESS_INFORMATION process{};
  {
    LogPixelsSetting setting(kTwiceDpi);
    ASSERT_TRUE(setting.set());
    SetEnvironmentVariableW(kExpectedDpiVariable, std::to_wstring(kTwiceDpi).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &process);
    SetEnvironmentVariableW(kExpectedDpiVariable, nullptr);
    ASSERT_TRUE(started) << GetLastError();
    // The setting is read as the run starts; it stays until the run has ended, so that nothing of
    // the run reads it late.
    WaitForSingleObject(process.hProcess, 120000);
  }
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process.hProcess, &code);
  if (code == STILL_ACTIVE) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u) << "the run at twice the dots per inch failed (its output is above)";
}

}  // namespace
}  // namespace tokivo::test_support
