// The path split on Windows: the backslash and the slash separate, a drive comes first, and in
// cp932 the second byte of a character is never a separator, whichever of 0x5C and 0x7C it is.
#include <gtest/gtest.h>

#include "platform/path_split.h"
#include "tests/platform/split_cases.h"

namespace tokivo {
namespace {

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
