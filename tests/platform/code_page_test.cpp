// The program's own texts in the host's code page; file names never pass through the conversion.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace tokivo {
namespace {

TEST(TextInCodePage, Cp932AndUtf8) {
  struct Row {
    const char* name;
    std::string text;
    CodePage codePage;
    std::string expected;
  };
  const Row rows[] = {
      {"ascii stays", "tokivo-cli: 2 -> 3\n", CodePage::kCp932, "tokivo-cli: 2 -> 3\n"},
      // 本 96 7B, 当 93 96, に 82 C9, ？ 81 48.
      {"japanese", "本当に？", CodePage::kCp932, "\x96\x7B\x93\x96\x82\xC9\x81\x48"},
      // 表 95 5C: the second byte is a backslash, and stays one byte of the character.
      {"second byte 0x5C", "表示", CodePage::kCp932, "\x95\x5C\x8E\xA6"},
      {"lacking character",
       "a\xC3\xA9"
       "b",
       CodePage::kCp932, "a?b"},
      {"utf8 unchanged", "本当に？", CodePage::kUtf8, "本当に？"},
      {"empty", "", CodePage::kCp932, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TextInCodePage(row.text, row.codePage), row.expected);
  }
}

}  // namespace
}  // namespace tokivo
