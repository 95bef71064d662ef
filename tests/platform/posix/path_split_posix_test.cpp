// The path split on a POSIX host: the slash is the only separator and there are no drives.
#include <gtest/gtest.h>

#include "platform/path_split.h"
#include "tests/platform/split_cases.h"

namespace tokivo {
namespace {

TEST(PathSplitPosix, OnlyTheSlashSeparatesAndThereIsNoDrive) {
  const SplitCase cases[] = {
      {"colon is no drive", "c:a.jpg", CodePage::kUtf8, {"", "", "c:a", ".jpg"}},
      {"backslash is no separator", "/p/a\\b.jpg", CodePage::kUtf8, {"", "/p/", "a\\b", ".jpg"}},
  };
  ExpectSplits(cases);
}

}  // namespace
}  // namespace tokivo
