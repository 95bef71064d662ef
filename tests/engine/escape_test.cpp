// Names shown safely: the escaped form of every kind of byte and character, by code page, and the
// round trip back to the bytes.
#include "engine/escape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/host.h"

namespace tokivo {
namespace {

// On Windows the backslash is a separator: the escape leaves it as it is, and as Windows names
// hold no control characters, nothing of a real name is ever escaped there; the escaped form is
// then not undone (a separator followed by "x0A" is a path, not an escape).
constexpr bool kBackslashIsAName = kPathSeparator != '\\' && kOtherSeparator != '\\';
const std::string kNameBackslash = kBackslashIsAName ? "a\\\\b" : "a\\b";

TEST(EscapeNameTest, ControlsAndBackslashesAreEscapedAndNothingElse) {
  struct Row {
    const char* name;
    std::string text;
    CodePage codePage;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"plain name and separators", "/p/IMG_0001.JPG", CodePage::kUtf8, "/p/IMG_0001.JPG"},
      {"line feed and carriage return", "a\nb\rc", CodePage::kUtf8, "a\\x0Ab\\x0Dc"},
      {"NUL, tab, escape and DEL", std::string("\0\t\x1b\x7f", 4), CodePage::kUtf8,
       "\\x00\\x09\\x1B\\x7F"},
      {"an arrow stays", "a -> b.jpg", CodePage::kUtf8, "a -> b.jpg"},
      {"a backslash of a name", "a\\b", CodePage::kUtf8, kNameBackslash},
      {"Japanese stays", "\xE5\x86\x99\xE7\x9C\x9F.jpg", CodePage::kUtf8,
       "\xE5\x86\x99\xE7\x9C\x9F.jpg"},
      {"C1 control U+0085",
       "a\xC2\x85"
       "b",
       CodePage::kUtf8, "a\\u{0085}b"},
      {"bidirectional overrides", "\xE2\x80\xAE\xE2\x81\xA6x\xE2\x81\xA9", CodePage::kUtf8,
       "\\u{202E}\\u{2066}x\\u{2069}"},
      {"neighbours of the overrides stay", "\xE2\x80\xA7\xE2\x80\xAF", CodePage::kUtf8,
       "\xE2\x80\xA7\xE2\x80\xAF"},
      {"line and paragraph separators",
       "x\xE2\x80\xA8"
       "b.jpg -> 1\xE2\x80\xA9",
       CodePage::kUtf8, "x\\u{2028}b.jpg -> 1\\u{2029}"},
      {"direction marks", "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F", CodePage::kUtf8,
       "\\u{061C}\\u{200E}\\u{200F}"},
      {"invisible spaces and the byte-order mark", "a\xE2\x80\x8B\xE2\x81\xA0\xEF\xBB\xBF",
       CodePage::kUtf8, "a\\u{200B}\\u{2060}\\u{FEFF}"},
      {"the joiners scripts and emoji need stay", "\xE2\x80\x8C\xE2\x80\x8D", CodePage::kUtf8,
       "\xE2\x80\x8C\xE2\x80\x8D"},
      {"bytes that are not UTF-8", "\xFF\xC3(\x9B", CodePage::kUtf8, "\\xFF\\xC3(\\x9B"},
      {"an overlong form is not UTF-8", "\xC0\xAF", CodePage::kUtf8, "\\xC0\\xAF"},
      {"a cp932 character with a 0x5C second byte stays whole", "\x95\x5C\x83\x5C.jpg",
       CodePage::kCp932, "\x95\x5C\x83\x5C.jpg"},
      {"a lone backslash in cp932 is escaped", "a\\b", CodePage::kCp932, kNameBackslash},
      {"a cp932 lead byte before a control", "\x95\n", CodePage::kCp932, "\\x95\\x0A"},
      {"a cp932 lead byte at the end", "a\x95", CodePage::kCp932, "a\\x95"},
      {"half-width katakana stays", "\xB6\xD2\xD7", CodePage::kCp932, "\xB6\xD2\xD7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EscapeName(row.text, row.codePage), row.expected);
    if (kBackslashIsAName) {
      EXPECT_EQ(UnescapeName(row.expected, row.codePage), row.text);
    }
  }
}

// Whatever the bytes, the escaped form holds no control byte, and unescaping it gives the bytes
// back.
TEST(EscapeNameTest, RoundTripsAnyBytes) {
  std::mt19937 random(20240309);
  for (const CodePage codePage : {CodePage::kUtf8, CodePage::kCp932}) {
    for (int round = 0; round < 2000; ++round) {
      std::string bytes(random() % 24, '\0');
      for (char& byte : bytes) byte = static_cast<char>(random() % 256);
      const std::string escaped = EscapeName(bytes, codePage);
      for (const char byte : escaped) {
        ASSERT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) << escaped;
      }
      if (kBackslashIsAName) {
        ASSERT_EQ(UnescapeName(escaped, codePage), bytes) << escaped;
      }
    }
  }
}

// Names made of the characters next to the escaped ones (and the escaped ones themselves): the
// escaped form holds none of those that can break or reorder a line, and unescapes to the name.
TEST(EscapeNameTest, RoundTripsNamesOfLineBreakingAndInvisibleCharacters) {
  const std::vector<std::string> pieces = {"a",
                                           "\\",
                                           "\xC2\x85",
                                           "\xD8\x9C",
                                           "\xE2\x80\x8B",
                                           "\xE2\x80\x8C",
                                           "\xE2\x80\x8D",
                                           "\xE2\x80\x8E",
                                           "\xE2\x80\x8F",
                                           "\xE2\x80\xA8",
                                           "\xE2\x80\xA9",
                                           "\xE2\x80\xAA",
                                           "\xE2\x81\xA0",
                                           "\xE2\x81\xA6",
                                           "\xEF\xBB\xBF",
                                           "\xE5\x86\x99",
                                           "u{2028}",
                                           "\n"};
  const std::vector<std::string> neverShown = {"\xC2\x85",     "\xD8\x9C",     "\xE2\x80\x8B",
                                               "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xA8",
                                               "\xE2\x80\xA9", "\xE2\x81\xA0", "\xEF\xBB\xBF"};
  std::mt19937 random(20261215);
  for (int round = 0; round < 2000; ++round) {
    std::string name;
    for (std::size_t n = random() % 8; n > 0; --n) name += pieces[random() % pieces.size()];
    const std::string escaped = EscapeName(name, CodePage::kUtf8);
    for (const std::string& character : neverShown) {
      ASSERT_EQ(escaped.find(character), std::string::npos) << escaped;
    }
    if (kBackslashIsAName) {
      ASSERT_EQ(UnescapeName(escaped, CodePage::kUtf8), name) << escaped;
    }
  }
}

TEST(EscapeNameTest, UnescapeRefusesWhatEscapeNeverWrites) {
  if (!kBackslashIsAName) GTEST_SKIP() << "a backslash is a separator here: nothing to undo";
  for (const char* text : {"a\\b", "\\x4", "\\xZZ", "\\u{0041}", "\\u{202E", "end\\"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(UnescapeName(text, CodePage::kUtf8), std::nullopt);
  }
}

}  // namespace
}  // namespace tokivo
