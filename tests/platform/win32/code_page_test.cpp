// The Windows tests run in the Japanese ANSI code page, and the path split's lead bytes there are
// the system's own.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/path_split.h"

namespace tokivo {
namespace {

TEST(Win32CodePage, TheTestsRunInCodePage932) {
  // Under Wine, LC_ALL=ja_JP.UTF-8 gives code page 932; without it every cp932 case below and in
  // the other suites would test another code page.
  ASSERT_EQ(GetACP(), 932u)
      << "run the Windows tests with LC_ALL=ja_JP.UTF-8 (scripts/test-windows)";
  EXPECT_EQ(HostCodePage(), CodePage::kCp932);
  EXPECT_EQ(HostText("表示"), "\x95\x5C\x8E\xA6");
}

TEST(Win32CodePage, LeadBytesAgreeWithTheSystem) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(byte)),
              IsDBCSLeadByteEx(932, static_cast<BYTE>(byte)) != 0)
        << byte;
  }
}

}  // namespace
}  // namespace tokivo
