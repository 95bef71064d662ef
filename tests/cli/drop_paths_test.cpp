// PATH arguments resolved by the file system, as the kernel resolves them.
#include "cli/drop_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::MakeFolders;
using test_support::TempFolder;
using test_support::WriteFile;

TEST(DropPathsTest, ResolvedAsTheKernelDoes) {
  TempFolder temp;
  // Real paths throughout: the temp folder itself may lie behind a link.
  char* real = realpath(temp.path().c_str(), nullptr);
  // With a null buffer realpath allocates the result itself, so it is copied into root and then
  // released with free.
  ASSERT_NE(real, nullptr);
  const std::string root = real;
  free(real);
  MakeFolders(root + "/photos/trip");
  MakeFolders(root + "/elsewhere/inside");
  WriteFile(root + "/photos/f.jpg", "f");
  // The link in photos leads to elsewhere/inside. Its ".." is therefore elsewhere; shortening the
  // text "link/.." would wrongly give photos.
  ASSERT_EQ(symlink((root + "/elsewhere/inside").c_str(), (root + "/photos/link").c_str()), 0);
  // A relative target is looked up from the folder that holds the link, so alias.jpg leads to
  // photos/f.jpg.
  ASSERT_EQ(symlink("f.jpg", (root + "/photos/alias.jpg").c_str()), 0);

  struct Row {
    const char* name;
    std::string argument;
    std::string path;   // empty when refused
    std::string error;  // empty when taken
  };
  // Shortening "phtos/.." as text would hide the typo and yield root; the file system has to find
  // phtos first and so refuses it. A link named last is not followed, so the result names the link
  // and not its target. "/" must survive the removal of trailing separators.
  const std::vector<Row> rows = {
      {"a file", root + "/photos/f.jpg", root + "/photos/f.jpg", ""},
      {"a folder with a trailing separator", root + "/photos/trip/", root + "/photos/trip", ""},
      {"dots and doubled separators", root + "//photos/./trip/../trip", root + "/photos/trip", ""},
      {"dot-dot after a link goes to the target's parent", root + "/photos/link/..",
       root + "/elsewhere", ""},
      {"a link named last stays the link", root + "/photos/alias.jpg", root + "/photos/alias.jpg",
       ""},
      {"the root", "/", "/", ""},
      {"a typo before dot-dot", root + "/phtos/..", "", "見つかりません / not found"},
      {"a missing file", root + "/photos/missing.jpg", "", "見つかりません / not found"},
      {"a file with a trailing separator", root + "/photos/f.jpg/", "",
       "フォルダではありません / not a folder"},
      {"empty", "", "", "見つかりません / not found"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both fields are compared in every row: a taken path comes with no error, and a refused one
    // with an empty path.
    const DroppedPath dropped = DroppedPathFrom(row.argument);
    EXPECT_EQ(dropped.path, row.path);
    EXPECT_EQ(dropped.error, row.error);
  }
}

}  // namespace
}  // namespace tokivo
