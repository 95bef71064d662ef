// The local paths of a drop's URI list, byte for byte.
#include "ui/dropped_urls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tokivo::ui {
namespace {

// Paths are compared as std::string bytes, not as QString, since a file name need not be valid
// UTF-8 and a conversion could change it.
TEST(DroppedUrlsTest, LocalPathsAreThePercentDecodedBytes) {
  struct Row {
    const char* name;
    std::string uriList;
    std::vector<std::string> paths;
  };
  // The query is cut off before decoding: "a.jpg?x=1" ends at its question mark, while "a%3Fb"
  // keeps the one it decodes to. In "50%off" the "%of" is no pair of hex digits and stays as
  // written. A decoded NUL drops the whole entry, as a path cannot contain one.
  const Row rows[] = {
      {"Shift_JIS folder name", "file:///tmp/%97%B7%8Ds\r\n", {"/tmp/\x97\xB7\x8Ds"}},
      {"invalid UTF-8 file name", "file:///tmp/%FF%FE.jpg\r\n", {"/tmp/\xFF\xFE.jpg"}},
      {"UTF-8 name", "file:///tmp/%E6%97%85.jpg", {"/tmp/\xE6\x97\x85.jpg"}},
      {"lower-case hex", "file:///tmp/%e6%97%85", {"/tmp/\xE6\x97\x85"}},
      {"percent sign and space", "file:///tmp/100%25%20sure", {"/tmp/100% sure"}},
      {"a lone percent stays", "file:///tmp/50%off", {"/tmp/50%off"}},
      {"encoded question mark and hash", "file:///tmp/a%3Fb%23c", {"/tmp/a?b#c"}},
      {"query and fragment are not the path", "file:///tmp/a.jpg?x=1#top", {"/tmp/a.jpg"}},
      {"localhost, any case", "file://LocalHost/tmp/a.jpg", {"/tmp/a.jpg"}},
      {"no authority", "file:/tmp/a.jpg", {"/tmp/a.jpg"}},
      {"scheme in capitals", "FILE:///tmp/a.jpg", {"/tmp/a.jpg"}},
      {"the root", "file:///", {"/"}},
      {"LF line ends, blank lines, comments and blanks round a line",
       "# a comment\n\nfile:///a\n  file:///b \t\r\n",
       {"/a", "/b"}},
      {"mixed: the local ones, in order",
       "https://example.org/x.jpg\r\nfile:///one\r\nfile://nas/two\r\nfile:///three\r\n",
       {"/one", "/three"}},
      {"another host", "file://otherhost/tmp/a.jpg", {}},
      {"another scheme", "smb://host/share/a.jpg", {}},
      {"relative path", "file:a.jpg", {}},
      {"host without a path", "file://localhost", {}},
      {"a NUL in the name", "file:///tmp/a%00b.jpg", {}},
      {"empty", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Comparing whole vectors checks count and order too; an entry that is not local is left out
    // without affecting its neighbours.
    EXPECT_EQ(LocalPathsOfUriList(row.uriList), row.paths);
  }
}

}  // namespace
}  // namespace tokivo::ui
