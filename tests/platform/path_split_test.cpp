// The path split in both code pages, with the part limits.
#include "platform/path_split.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/split_cases.h"

namespace tokivo {
namespace {

TEST(PathSplit, SplitsIntoFolderBaseNameAndExtension) {
  const std::string longName(kBaseNameLimit, 'n');
  const std::string tooLong(kBaseNameLimit + 1, 'n');
  const SplitCase cases[] = {
      {"plain", "/p/IMG_0001.JPG", CodePage::kUtf8, {"", "/p/", "IMG_0001", ".JPG"}},
      {"no folder", "a.jpg", CodePage::kUtf8, {"", "", "a", ".jpg"}},
      {"no extension", "/p/readme", CodePage::kUtf8, {"", "/p/", "readme", ""}},
      {"last stop wins", "/p/x.bak.jpg", CodePage::kUtf8, {"", "/p/", "x.bak", ".jpg"}},
      {"leading stop", "/p/.a.jpg", CodePage::kUtf8, {"", "/p/", ".a", ".jpg"}},
      {"stop only in folder", "/p.d/name", CodePage::kUtf8, {"", "/p.d/", "name", ""}},
      {"trailing separator", "/p/q/", CodePage::kUtf8, {"", "/p/q/", "", ""}},
      {"doubled separator", "/p//a.jpg", CodePage::kUtf8, {"", "/p//", "a", ".jpg"}},
      {"trailing stop", "/p/a.", CodePage::kUtf8, {"", "/p/", "a", "."}},
      {"empty", "", CodePage::kUtf8, {"", "", "", ""}},
      // 表 in cp932 is 0x95 0x5C: the trail byte is a backslash, never a separator.
      {"cp932 trail backslash",
       "/p/\x95\x5C.jpg",
       CodePage::kCp932,
       {"", "/p/", "\x95\x5C", ".jpg"}},
      // A lead byte takes only a trail byte along: a full stop or a slash after a lone lead byte
      // (a name that is not cp932) still counts, so a file's folder is never misread.
      {"cp932 lead before stop", "/p/\x81.jpg", CodePage::kCp932, {"", "/p/", "\x81", ".jpg"}},
      {"cp932 lead before slash", "/p\x81/a.jpg", CodePage::kCp932, {"", "/p\x81/", "a", ".jpg"}},
      {"utf8 name on a cp932 host",
       "/p/\xE3\x81\x82/a.jpg",
       CodePage::kCp932,
       {"", "/p/\xE3\x81\x82/", "a", ".jpg"}},
      {"cp932 lead takes trail 0x40",
       "/p/\x81\x40.jpg",
       CodePage::kCp932,
       {"", "/p/", "\x81\x40", ".jpg"}},
      {"cp932 lead at the end", "/p/a\x95", CodePage::kCp932, {"", "/p/", "a\x95", ""}},
      // UTF-8 names: no byte is a lead byte. 表 is E8 A1 A8.
      {"utf8 before separator",
       "/p/\xE8\xA1\xA8/a.jpg",
       CodePage::kUtf8,
       {"", "/p/\xE8\xA1\xA8/", "a", ".jpg"}},
      {"utf8 before stop",
       "/p/\xE3\x81\x82.jpg",
       CodePage::kUtf8,
       {"", "/p/", "\xE3\x81\x82", ".jpg"}},
      {"base name at the limit", "/p/" + longName, CodePage::kUtf8, {"", "/p/", longName, ""}},
      {"base name over the limit", "/p/" + tooLong, CodePage::kUtf8, {"", "", "", ""}},
      {"extension over the limit", "/p/a." + tooLong, CodePage::kUtf8, {"", "", "", ""}},
      {"folder at the limit",
       "/" + std::string(kFolderLimit - 2, 'f') + "/a.jpg",
       CodePage::kUtf8,
       {"", "/" + std::string(kFolderLimit - 2, 'f') + "/", "a", ".jpg"}},
      {"folder over the limit",
       "/" + std::string(kFolderLimit - 1, 'f') + "/a.jpg",
       CodePage::kUtf8,
       {"", "", "", ""}},
  };
  ExpectSplits(cases);
}

TEST(PathSplit, LeadBytesAreThoseOfCp932) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool expected = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(byte)), expected) << byte;
  }
}

TEST(PathSplit, FileNameOfJoinsBaseNameAndExtension) {
  EXPECT_EQ(FileNameOf("/p/q/20090118_102223.JPG"), "20090118_102223.JPG");
  EXPECT_EQ(FileNameOf("/p/q/"), "");
  EXPECT_EQ(FileNameOf("/p/" + std::string(kBaseNameLimit + 1, 'x') + ".jpg"), "");
}

}  // namespace
}  // namespace tokivo
