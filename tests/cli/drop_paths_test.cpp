// PATH arguments made into paths as a drop gives them.
#include "cli/drop_paths.h"

#include <gtest/gtest.h>

#include "engine/drop.h"

#include <string>
#include <vector>

namespace tokivo {
namespace {

TEST(DropPathsTest, AbsoluteWithoutDotsOrTrailingSeparator) {
  struct Row {
    const char* name;
    std::string path;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"absolute stays", "/p/a.jpg", "/p/a.jpg"},
      {"relative joins the current folder", "a.jpg", "/home/u/a.jpg"},
      {"dot", ".", "/home/u"},
      {"dot-dot", "..", "/home"},
      {"inner dots", "./x/./y/../z.jpg", "/home/u/x/z.jpg"},
      {"trailing separator dropped", "photos/", "/home/u/photos"},
      {"doubled separators", "/p//q///", "/p/q"},
      {"above the root stays at the root", "/../../p", "/p"},
      {"the root itself", "/", "/"},
      {"dot-dot in an absolute path", "/p/q/../r", "/p/r"},
      {"empty stays empty", "", ""},
      {"bytes kept as they are", "\x83\x5c/a.jpg", "/home/u/\x83\x5c/a.jpg"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MakeDrop({DroppedPathFrom(row.path, "/home/u")}).paths.at(0), row.expected);
  }
}

}  // namespace
}  // namespace tokivo
