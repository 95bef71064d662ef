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
  // Names are held in UTF-8; the program's own texts leave it in the ANSI code page.
  EXPECT_EQ(HostCodePage(), CodePage::kUtf8);
  EXPECT_EQ(HostText("表示"), "\x95\x5C\x8E\xA6");
}

// Names leave the program for the terminal and the rename log in code page 932: a character it
// cannot spell as its escape, never "?" or a look-alike (é is no e, ① stays the code page's own).
TEST(Win32CodePage, NamesTheCodePageCannotSpellAreEscaped) {
  struct Row {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Row rows[] = {
      {"ascii", "C:\\p\\a.jpg -> b.jpg / 2009\r\n", "C:\\p\\a.jpg -> b.jpg / 2009\r\n"},
      {"second byte 0x5C", "表示.jpg", "\x95\x5C\x8E\xA6.jpg"},
      {"circled digit and half-width katakana", "①ｱ", "\x87\x40\xB1"},
      {"accented letter", "Café", "Caf\\u{00E9}"},
      {"hangul", "사진", "\\u{C0AC}\\u{C9C4}"},
      {"simplified chinese beside japanese", "照片这张", "\x8F\xC6\x95\xD0\\u{8FD9}\\u{5F20}"},
      {"outside the basic plane", "😀.jpg", "\\u{1F600}.jpg"},
      {"control escape kept", "a\\x01", "a\\x01"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LogNameText(row.text), row.expected);
    EXPECT_EQ(HostNameText(row.text), row.expected);  // the tests run in code page 932
  }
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
