// The file-system layer on real files: folder test, listing, reading a head, appending, renaming
// without replacing, folder creation.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>

#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FileExists;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

TEST(Files, FolderTestFollowsLinksAndCountsTheUnreadableAsFolder) {
  TempFolder temp;
  MakeFolders(temp.Join("dir"));
  WriteFile(temp.Join("file.jpg"), "x");
  ASSERT_EQ(symlink(temp.Join("dir").c_str(), temp.Join("link-to-dir").c_str()), 0);
  ASSERT_EQ(symlink(temp.Join("file.jpg").c_str(), temp.Join("link-to-file").c_str()), 0);
  ASSERT_EQ(symlink(temp.Join("nowhere").c_str(), temp.Join("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(temp.Join("fifo.jpg").c_str(), 0600), 0);

  const std::map<std::string, bool> expected = {
      {"dir", true},      {"file.jpg", false}, {"link-to-dir", true}, {"link-to-file", false},
      {"dangling", true}, {"missing", true},   {"fifo.jpg", false},
  };
  for (const auto& [name, isFolder] : expected) {
    EXPECT_EQ(IsFolderOrUnreadable(temp.Join(name)), isFolder) << name;
  }
}

TEST(Files, ListingGivesEveryEntryWithItsFolderBit) {
  TempFolder temp;
  MakeFolders(temp.Join("d/sub"));
  WriteFile(temp.Join("d/a.jpg"), "x");
  WriteFile(temp.Join("d/.hidden.jpg"), "x");
  ASSERT_EQ(symlink("sub", temp.Join("d/link-to-sub").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", temp.Join("d/dangling.jpg").c_str()), 0);

  std::map<std::string, bool> seen;
  std::vector<std::string> order;
  ASSERT_TRUE(ListFolder(temp.Join("d"), [&](std::string_view name, bool isFolder) {
    seen[std::string(name)] = isFolder;
    order.emplace_back(name);
  }));
  const std::map<std::string, bool> expected = {
      {".", true},
      {"..", true},
      {"sub", true},
      {"a.jpg", false},
      {".hidden.jpg", false},
      {"link-to-sub", true},
      {"dangling.jpg", false},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(order.size(), expected.size());
}

TEST(Files, ListingFailsOnWhatIsNotAFolder) {
  TempFolder temp;
  WriteFile(temp.Join("file"), "x");
  ASSERT_EQ(mkfifo(temp.Join("fifo").c_str(), 0600), 0);
  const auto ignore = [](std::string_view, bool) {};
  EXPECT_FALSE(ListFolder(temp.Join("file"), ignore));
  EXPECT_FALSE(ListFolder(temp.Join("missing"), ignore));
  EXPECT_FALSE(ListFolder(temp.Join("fifo"), ignore));
}

TEST(Files, ReadFileHeadReadsUpToTheSizeAndNeverBlocks) {
  TempFolder temp;
  WriteFile(temp.Join("short"), "abc");
  WriteFile(temp.Join("long"), std::string(100, 'z'));
  WriteFile(temp.Join("empty"), "");
  ASSERT_EQ(mkfifo(temp.Join("fifo").c_str(), 0600), 0);

  char buffer[16];
  EXPECT_EQ(ReadFileHead(temp.Join("short"), buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(ReadFileHead(temp.Join("long"), buffer, sizeof buffer), sizeof buffer);
  EXPECT_EQ(ReadFileHead(temp.Join("empty"), buffer, sizeof buffer), 0u);
  EXPECT_EQ(ReadFileHead(temp.Join("missing"), buffer, sizeof buffer), std::nullopt);
  EXPECT_EQ(ReadFileHead(temp.Join("fifo"), buffer, sizeof buffer), 0u);  // no writer: no wait
  EXPECT_EQ(ReadFileHead(temp.path(), buffer, sizeof buffer), 0u);        // a folder reads empty
}

// With a judge of the first bytes: the rest is read only when the file goes on and the judge says
// the first bytes do not suffice; the judge sees exactly the first request's bytes.
TEST(Files, ReadFileHeadReadsTheRestOnlyWhenTheFirstBytesDoNotSuffice) {
  TempFolder temp;
  std::string bytes(10000, 'a');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  WriteFile(temp.Join("long"), bytes);
  WriteFile(temp.Join("first"), bytes.substr(0, kFirstRequestBytes));
  WriteFile(temp.Join("short"), "abc");
  static std::size_t judged;
  static bool suffices;
  const EnoughBytes judge = [](const char* read, std::size_t count) {
    judged = count;
    return suffices && read[count - 1] == static_cast<char>('a' + (count - 1) % 26);
  };
  struct Row {
    const char* name;
    bool suffices;
    std::size_t read;
    std::size_t judged;  // 0: not asked
  };
  const Row rows[] = {
      {"long", true, kFirstRequestBytes, kFirstRequestBytes},
      {"long", false, 8192, kFirstRequestBytes},
      {"first", false, kFirstRequestBytes, kFirstRequestBytes},
      {"short", false, 3, 0},
  };
  std::vector<char> buffer(8192);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.suffices ? " sufficing" : ""));
    judged = 0;
    suffices = row.suffices;
    EXPECT_EQ(ReadFileHead(temp.Join(row.name), buffer.data(), buffer.size(), nullptr, judge),
              row.read);
    EXPECT_EQ(judged, row.judged);
    EXPECT_EQ(std::string(buffer.data(), row.read), bytes.substr(0, row.read));
  }
}

TEST(Files, AppendLineCreatesThenAppends) {
  TempFolder temp;
  const std::string log = temp.Join("log.txt");
  EXPECT_EQ(AppendLine(log, "one\n"), AppendResult::kWritten);
  EXPECT_EQ(AppendLine(log, "two\n"), AppendResult::kWritten);
  EXPECT_EQ(ReadFile(log), "one\ntwo\n");
  EXPECT_EQ(AppendLine(temp.Join("missing/log.txt"), "x"), AppendResult::kCannotOpen);
  ASSERT_EQ(mkfifo(temp.Join("fifo").c_str(), 0600), 0);
  // No reader: refused, not blocked.
  EXPECT_EQ(AppendLine(temp.Join("fifo"), "x"), AppendResult::kCannotOpen);
}

TEST(Files, DropFileStartKeepsTheRestAndAppendsGoOnAfterIt) {
  TempFolder temp;
  const std::string path = temp.Join("journal.txt");
  struct Row {
    const char* name;
    std::size_t drop;
    std::string after;
  };
  const Row rows[] = {
      {"nothing", 0, "one\ntwo\nthree\n"},
      {"the first line", 4, "two\nthree\n"},
      {"more than there is", 99, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(path, "one\ntwo\nthree\n");
    std::string seen;
    EXPECT_TRUE(DropFileStart(path, [&](std::string_view text) {
      seen = text;
      return row.drop;
    }));
    EXPECT_EQ(seen, "one\ntwo\nthree\n");
    EXPECT_EQ(ReadWholeFile(path), std::optional<std::string>(row.after));
    EXPECT_EQ(AppendLine(path, "four\n"), AppendResult::kWritten);
    EXPECT_EQ(ReadFile(path), row.after + "four\n");
  }
  EXPECT_FALSE(DropFileStart(temp.Join("missing"), [](std::string_view) { return 1; }));
  EXPECT_FALSE(ReadWholeFile(temp.Join("missing")).has_value());
  EXPECT_FALSE(ReadWholeFile(temp.path()).has_value()) << "a folder";
}

TEST(Files, RenameNeverReplacesAnExistingFile) {
  TempFolder temp;
  WriteFile(temp.Join("a.jpg"), "source bytes");
  WriteFile(temp.Join("taken.jpg"), "precious bytes");

  EXPECT_EQ(RenameNoReplace(temp.Join("a.jpg"), temp.Join("taken.jpg")), RenameResult::kNameTaken);
  EXPECT_EQ(ReadFile(temp.Join("taken.jpg")), "precious bytes");
  EXPECT_EQ(ReadFile(temp.Join("a.jpg")), "source bytes");

  // Its own name is taken, by itself.
  EXPECT_EQ(RenameNoReplace(temp.Join("a.jpg"), temp.Join("a.jpg")), RenameResult::kNameTaken);
  EXPECT_EQ(RenameNoReplace(temp.Join("missing.jpg"), temp.Join("b.jpg")),
            RenameResult::kSourceGone);
  EXPECT_EQ(RenameNoReplace(temp.Join("a.jpg"), temp.Join("no/such/folder.jpg")),
            RenameResult::kFailed);

  EXPECT_EQ(RenameNoReplace(temp.Join("a.jpg"), temp.Join("b.jpg")), RenameResult::kRenamed);
  EXPECT_FALSE(FileExists(temp.Join("a.jpg")));
  EXPECT_EQ(ReadFile(temp.Join("b.jpg")), "source bytes");
}

TEST(Files, CreateFolderTellsAnExistingNameApart) {
  TempFolder temp;
  WriteFile(temp.Join("plain"), "x");
  EXPECT_EQ(CreateFolder(temp.Join("work")), CreateFolderResult::kCreated);
  EXPECT_EQ(CreateFolder(temp.Join("work")), CreateFolderResult::kAlreadyExists);
  EXPECT_EQ(CreateFolder(temp.Join("plain")), CreateFolderResult::kAlreadyExists);
  EXPECT_EQ(CreateFolder(temp.Join("missing/work")), CreateFolderResult::kFailed);
}

TEST(Files, ExecutablePathNamesThisTest) {
  const auto path = ExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_NE(path->find("platform_tests"), std::string::npos);
}

}  // namespace
}  // namespace tokivo
