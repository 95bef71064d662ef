// The path split on Windows: the backslash and the slash separate, a drive comes first, in cp932
// the second byte of a character is never a separator, whichever of 0x5C and 0x7C it is, and the
// UTF-8 names the program holds split whole, the longest too.
#include <gtest/gtest.h>

#include "platform/path_split.h"
#include "tests/platform/split_cases.h"

namespace tokivo {
namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// 表 95 5C, 示 8E A6, ソ 83 5C, 能 94 5C, 予 97 5C, ポ 83 7C.
TEST(PathSplitWin32, DrivesBothSeparatorsAndCp932SecondBytes) {
  const SplitCase cases[] = {
      {"drive and folder", "C:\\p\\a.jpg", CodePage::kCp932, {"C:", "\\p\\", "a", ".jpg"}},
      {"drive without folder", "c:a.jpg", CodePage::kCp932, {"c:", "", "a", ".jpg"}},
      {"slash and backslash", "C:\\p/q\\a.jpg", CodePage::kCp932, {"C:", "\\p/q\\", "a", ".jpg"}},
      {"drive root", "C:\\", CodePage::kCp932, {"C:", "\\", "", ""}},
      {"child of a dropped drive root",
       "C:\\\\a.jpg",
       CodePage::kCp932,
       {"C:", "\\\\", "a", ".jpg"}},
      {"no drive past the start",
       "\\\\srv\\c:\\a.jpg",
       CodePage::kCp932,
       {"", "\\\\srv\\c:\\", "a", ".jpg"}},
      {"folder 表示",
       "C:\\\x95\x5C\x8E\xA6\\a.jpg",
       CodePage::kCp932,
       {"C:", "\\\x95\x5C\x8E\xA6\\", "a", ".jpg"}},
      {"name ending in ソ",
       "C:\\p\\\x83\x5C.jpg",
       CodePage::kCp932,
       {"C:", "\\p\\", "\x83\x5C", ".jpg"}},
      {"能 and 予 in a row",
       "C:\\\x94\x5C\x97\x5C\\b.JPG",
       CodePage::kCp932,
       {"C:", "\\\x94\x5C\x97\x5C\\", "b", ".JPG"}},
      {"second byte 0x7C",
       "C:\\p\\\x83\x7C.jpg",
       CodePage::kCp932,
       {"C:", "\\p\\", "\x83\x7C", ".jpg"}},
      // A lead byte followed by a byte that cannot end a character takes nothing along: the
      // slash after it still separates.
      {"lone lead byte before a slash",
       "C:\\p\x81/a.jpg",
       CodePage::kCp932,
       {"C:", "\\p\x81/", "a", ".jpg"}},
      // The program holds names in UTF-8 on Windows: no byte of a character is a separator.
      {"names beyond the code page",
       "C:\\表示\\사진 😀\\Café①.jpg",
       CodePage::kUtf8,
       {"C:", "\\表示\\사진 😀\\", "Café①", ".jpg"}},
      // A name of 255 characters of three bytes each, the longest Windows holds, still splits.
      {"longest name",
       "C:\\p\\" + Repeat("照", 251) + ".jpg",
       CodePage::kUtf8,
       {"C:", "\\p\\", Repeat("照", 251), ".jpg"}},
      // In another code page 0x5C is a separator wherever it stands.
      {"0x5C outside cp932",
       "C:\\p\\\x83\x5C.jpg",
       CodePage::kUtf8,
       {"C:", "\\p\\\x83\\", "", ".jpg"}},
  };
  ExpectSplits(cases);
}

}  // namespace
}  // namespace tokivo
