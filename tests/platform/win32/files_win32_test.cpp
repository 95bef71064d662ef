// The Windows seat of the file-system layer on real files, with cp932 names: the folder test, the
// listing, heads and identities, whole log lines, the rename that never replaces, folder
// creation, path resolution, and the ANSI calls' 260-byte limit.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FileExists;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

// 表示 (95 5C 8E A6) and ソ (83 5C): second byte 0x5C; ポ (83 7C): second byte 0x7C.
const std::string kShow = "\x95\x5C\x8E\xA6";
const std::string kSo = "\x83\x5C";
const std::string kPo = "\x83\x7C";

// A path of `length` bytes or more below the temp folder, which only the wide calls can make.
std::string LongPath(const TempFolder& temp, std::size_t length) {
  std::string path = temp.path();
  while (path.size() + 101 < length) path += "\\" + std::string(100, 'd');
  return path + "\\" + std::string(length - path.size() - 1, 'f');
}

TEST(Win32Files, FolderTestAndListingWithCp932Names) {
  TempFolder temp;
  const std::string folder = temp.Join(kShow);
  MakeFolders(folder + "\\" + kSo);
  WriteFile(folder + "\\" + kPo + ".jpg", "x");
  WriteFile(folder + "\\" + kSo + kPo + ".JPG", "y");

  EXPECT_TRUE(IsFolderOrUnreadable(folder));
  EXPECT_TRUE(IsFolderOrUnreadable(folder + "\\" + kSo));
  EXPECT_FALSE(IsFolderOrUnreadable(folder + "\\" + kPo + ".jpg"));
  EXPECT_TRUE(IsFolderOrUnreadable(temp.Join("missing")));
  EXPECT_TRUE(IsFolderOrUnreadable(temp.Join("a?b.jpg")));  // a name Windows cannot hold

  std::map<std::string, bool> seen;
  ASSERT_TRUE(ListFolder(
      folder, [&](std::string_view name, bool isFolder) { seen[std::string(name)] = isFolder; }));
  const std::map<std::string, bool> expected = {
      {".", true}, {"..", true}, {kSo, true}, {kPo + ".jpg", false}, {kSo + kPo + ".JPG", false}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(ListFolder(folder + "\\" + kPo + ".jpg", [](std::string_view, bool) {}));
  EXPECT_FALSE(ListFolder(temp.Join("missing"), [](std::string_view, bool) {}));
}

TEST(Win32Files, HeadsAndIdentities) {
  TempFolder temp;
  const std::string a = temp.Join(kSo + ".jpg");
  const std::string b = temp.Join("b.jpg");
  WriteFile(a, std::string(100, 'z'));
  WriteFile(b, "abc");

  char buffer[16];
  FileId read{};
  EXPECT_EQ(ReadFileHead(a, buffer, sizeof buffer, &read), sizeof buffer);
  EXPECT_EQ(ReadFileHead(b, buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(ReadFileHead(temp.Join("missing.jpg"), buffer, sizeof buffer), std::nullopt);
  EXPECT_EQ(ReadFileHead(temp.path(), buffer, sizeof buffer), std::nullopt);  // a folder

  // One file, one identity, whichever call asks; another file, another identity.
  ASSERT_TRUE(IdentityOf(a).has_value());
  EXPECT_EQ(*IdentityOf(a), read);
  EXPECT_NE(*IdentityOf(b), read);
  const FileStatus status = StatusOfName(a);
  EXPECT_EQ(status.kind, FileKind::kFile);
  EXPECT_EQ(status.identity, read);
  EXPECT_EQ(StatusOfName(temp.path()).kind, FileKind::kFolder);
  EXPECT_EQ(StatusOfName(temp.Join("missing.jpg")).kind, FileKind::kMissing);
  EXPECT_EQ(StatusOfName(temp.Join("missing\\a.jpg")).kind, FileKind::kMissing);
  EXPECT_FALSE(IdentityOf(temp.Join("missing.jpg")).has_value());
}

TEST(Win32Files, AppendLineKeepsEveryLineWholeWhileTwoWriters) {
  TempFolder temp;
  const std::string log = temp.Join(kShow + ".txt");
  EXPECT_EQ(AppendLine(log, "one\r\n"), AppendResult::kWritten);
  EXPECT_EQ(AppendLine(temp.Join("missing\\log.txt"), "x"), AppendResult::kCannotOpen);

  // Two writers with handles of their own, as the window and the terminal would be.
  const std::string a = std::string(300, 'a') + "\r\n";
  const std::string b = std::string(300, 'b') + "\r\n";
  constexpr int kLines = 200;
  std::thread first([&] {
    for (int i = 0; i < kLines; ++i) AppendLine(log, a);
  });
  std::thread second([&] {
    for (int i = 0; i < kLines; ++i) AppendLine(log, b);
  });
  first.join();
  second.join();

  const std::string text = ReadFile(log);
  ASSERT_EQ(text.size(), 5 + 2 * kLines * a.size());
  EXPECT_EQ(text.substr(0, 5), "one\r\n");
  for (std::size_t at = 5; at < text.size(); at += a.size()) {
    const std::string line = text.substr(at, a.size());
    ASSERT_TRUE(line == a || line == b) << "mixed line at " << at;
  }
}

TEST(Win32Files, RenameNeverReplacesAndReportsWhy) {
  TempFolder temp;
  const std::string source = temp.Join(kSo + ".jpg");
  WriteFile(source, "source bytes");
  WriteFile(temp.Join("taken.jpg"), "precious bytes");

  struct Row {
    const char* name;
    std::string to;
    RenameResult expected;
  };
  const Row rows[] = {
      {"name taken", temp.Join("taken.jpg"), RenameResult::kNameTaken},
      // Windows names ignore case: a name that differs only in case is taken too.
      {"name taken in another case", temp.Join("TAKEN.JPG"), RenameResult::kNameTaken},
      {"folder missing", temp.Join("no\\such\\folder.jpg"), RenameResult::kFailed},
      {"new name of 260 bytes", LongPath(temp, 260), RenameResult::kFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(RenameNoReplace(source, row.to), row.expected);
    EXPECT_EQ(ReadFile(temp.Join("taken.jpg")), "precious bytes");
    EXPECT_EQ(ReadFile(source), "source bytes");
  }
  EXPECT_EQ(RenameNoReplace(temp.Join("missing.jpg"), temp.Join("b.jpg")),
            RenameResult::kSourceGone);
  // A rename onto its own name succeeds on Windows, as the original platform's rename did.
  EXPECT_EQ(RenameNoReplace(source, source), RenameResult::kRenamed);

  const std::string target = temp.Join(kShow + ".jpg");
  EXPECT_EQ(RenameNoReplace(source, target), RenameResult::kRenamed);
  EXPECT_FALSE(FileExists(source));
  EXPECT_EQ(ReadFile(target), "source bytes");
}

TEST(Win32Files, CreateFolderTellsAnExistingNameApart) {
  TempFolder temp;
  WriteFile(temp.Join("plain"), "x");
  EXPECT_EQ(CreateFolder(temp.Join(kShow)), CreateFolderResult::kCreated);
  EXPECT_EQ(CreateFolder(temp.Join(kShow)), CreateFolderResult::kAlreadyExists);
  EXPECT_EQ(CreateFolder(temp.Join("plain")), CreateFolderResult::kAlreadyExists);
  EXPECT_EQ(CreateFolder(temp.Join("missing\\work")), CreateFolderResult::kFailed);
}

TEST(Win32Files, PathsAreResolvedByTheirText) {
  TempFolder temp;
  WriteFile(temp.Join(kShow + "\\a.jpg"), "x");
  MakeFolders(temp.Join("other"));
  const std::string show = temp.Join(kShow);

  struct Row {
    const char* name;
    std::string path;
    ResolveError error;
    std::string resolved;
  };
  const Row rows[] = {
      {"a file", show + "\\a.jpg", ResolveError::kNone, show + "\\a.jpg"},
      {"slashes", temp.path() + "/" + kShow + "/a.jpg", ResolveError::kNone, show + "\\a.jpg"},
      {"a folder with a trailing separator", show + "\\", ResolveError::kNone, show},
      {"dot dot by the text", temp.Join("other\\..\\" + kShow), ResolveError::kNone, show},
      {"dot", show + "\\.", ResolveError::kNone, show},
      {"a file with a trailing separator", show + "\\a.jpg\\", ResolveError::kNotAFolder, ""},
      {"missing", show + "\\b.jpg", ResolveError::kNotFound, ""},
      {"missing folder on the way", temp.Join("no\\a.jpg"), ResolveError::kNotFound, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ResolvedPath resolved = ResolvePath(row.path);
    EXPECT_EQ(resolved.error, row.error);
    EXPECT_EQ(resolved.path, row.resolved);
  }
  EXPECT_FALSE(ResolvePath(LongPath(temp, 300)).systemText.empty());

  // A relative path is taken from the current folder; a drive root keeps its separator.
  char current[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, current), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(show.c_str()));
  const ResolvedPath relative = ResolvePath("a.jpg");
  SetCurrentDirectoryA(current);
  EXPECT_EQ(relative.path, show + "\\a.jpg");
  EXPECT_EQ(ResolvePath("C:\\").path, "C:\\");
}

TEST(Win32Files, TheAnsiCallsStopAt260Bytes) {
  TempFolder temp;
  const std::string folder = LongPath(temp, 270);
  WriteFile(folder + "\\a.jpg", "far");  // made with the wide calls
  ASSERT_TRUE(FileExists(folder + "\\a.jpg"));

  char buffer[16];
  EXPECT_TRUE(IsFolderOrUnreadable(folder + "\\a.jpg"));  // cannot be read: counts as a folder
  EXPECT_FALSE(ListFolder(folder, [](std::string_view, bool) {}));
  EXPECT_EQ(ReadFileHead(folder + "\\a.jpg", buffer, sizeof buffer), std::nullopt);
  EXPECT_EQ(RenameNoReplace(folder + "\\a.jpg", folder + "\\b.jpg"), RenameResult::kFailed);
  EXPECT_EQ(ReadFile(folder + "\\a.jpg"), "far");
}

TEST(Win32Files, ExecutablePathNamesThisTest) {
  const auto path = ExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->substr(path->size() - 4), ".exe");
  EXPECT_TRUE(FileExists(*path));
}

}  // namespace
}  // namespace tokivo
