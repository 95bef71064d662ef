// A row of the path split's tables and the check that runs a table, shared by the split's tests
// of every host.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/path_split.h"

namespace tokivo {

struct SplitCase {
  const char* name;
  std::string path;
  CodePage codePage;
  PathParts expected;
};

// Each row splits into its expected parts; a path that splits gives itself back when the four
// parts are put together again.
inline void ExpectSplits(std::span<const SplitCase> cases) {
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const PathParts parts = SplitPath(row.path, row.codePage);
    EXPECT_EQ(parts.drive, row.expected.drive);
    EXPECT_EQ(parts.folder, row.expected.folder);
    EXPECT_EQ(parts.baseName, row.expected.baseName);
    EXPECT_EQ(parts.extension, row.expected.extension);
    if (!(parts.folder.empty() && parts.baseName.empty() && parts.extension.empty())) {
      EXPECT_EQ(parts.drive + parts.folder + parts.baseName + parts.extension, row.path);
    }
  }
}

}  // namespace tokivo
