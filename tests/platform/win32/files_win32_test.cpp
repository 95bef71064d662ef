// The Windows seat of the file-system layer on real files, with names of the Japanese code page and
// names it cannot spell: the folder test, the listing, heads and identities, whole log lines, the
// rename that never replaces, folder creation, path resolution, and paths far past 260
// characters.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/win32/wide_text.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FileExists;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

// In code page 932 表示 (95 5C 8E A6) and ソ (83 5C) have the second byte 0x5C, ポ (83 7C) 0x7C.
const std::string kShow = "表示";
const std::string kSo = "ソ";
const std::string kPo = "ポ";
// Names the code page cannot spell (① it can, as 87 40), a character outside the basic plane.
const std::string kWorld = "Café 사진 这张 😀 ①";

// A path of `length` bytes or more below the temp folder.
std::string LongPath(const TempFolder& temp, std::size_t length) {
  std::string path = temp.path();
  while (path.size() + 101 < length) path += "\\" + std::string(100, 'd');
  return path + "\\" + std::string(length - path.size() - 1, 'f');
}

// A folder below the temp folder whose path passes `characters` characters, of names in many
// scripts (each name 66 characters, well within a name's 255).
std::string DeepWorldFolder(const TempFolder& temp, std::size_t characters) {
  std::string path = temp.path();
  std::size_t length = path.size();
  for (int level = 0; length <= characters; ++level) {
    std::string name = std::to_string(level);
    for (int i = 0; i < 6; ++i) name += " " + kWorld;  // 11 characters each
    path += "\\" + name;
    length += 1 + name.size() - 6 * (kWorld.size() - 11);
  }
  return path;
}

TEST(Win32Files, FolderTestAndListingWithCp932Names) {
  TempFolder temp;
  const std::string folder = temp.Join(kShow);
  MakeFolders(folder + "\\" + kSo);
  WriteFile(folder + "\\" + kPo + ".jpg", "x");
  WriteFile(folder + "\\" + kSo + kPo + ".JPG", "y");
  WriteFile(folder + "\\" + kWorld + ".jpg", "z");

  EXPECT_TRUE(IsFolderOrUnreadable(folder));
  EXPECT_TRUE(IsFolderOrUnreadable(folder + "\\" + kSo));
  EXPECT_FALSE(IsFolderOrUnreadable(folder + "\\" + kPo + ".jpg"));
  EXPECT_TRUE(IsFolderOrUnreadable(temp.Join("missing")));
  EXPECT_TRUE(IsFolderOrUnreadable(temp.Join("a?b.jpg")));  // a name Windows cannot hold

  std::map<std::string, bool> seen;
  ASSERT_TRUE(ListFolder(
      folder, [&](std::string_view name, bool isFolder) { seen[std::string(name)] = isFolder; }));
  const std::map<std::string, bool> expected = {{".", true},
                                                {"..", true},
                                                {kSo, true},
                                                {kPo + ".jpg", false},
                                                {kSo + kPo + ".JPG", false},
                                                {kWorld + ".jpg", false}};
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
  FileHeadReader reader;
  const FileIdentity read = reader.Open(a).value_or(FileIdentity{});
  EXPECT_EQ(reader.ReadUpTo(buffer, sizeof buffer), sizeof buffer);
  EXPECT_EQ(ReadFileHead(b, buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(ReadFileHead(temp.Join("missing.jpg"), buffer, sizeof buffer), std::nullopt);
  EXPECT_EQ(ReadFileHead(temp.path(), buffer, sizeof buffer), std::nullopt);  // a folder

  // One file, one identity, whichever call asks; another file, another identity.
  ASSERT_TRUE(IdentityOf(a).has_value());
  EXPECT_EQ(*IdentityOf(a), read);
  EXPECT_NE(*IdentityOf(b), read);
  const NameStatus status = StatusOfName(a);
  EXPECT_EQ(status.kind, NameKind::kFile);
  EXPECT_EQ(status.identity, read);
  EXPECT_EQ(StatusOfName(temp.path()).kind, NameKind::kFolder);
  EXPECT_EQ(StatusOfName(temp.Join("missing.jpg")).kind, NameKind::kMissing);
  EXPECT_EQ(StatusOfName(temp.Join("missing\\a.jpg")).kind, NameKind::kMissing);
  EXPECT_FALSE(IdentityOf(temp.Join("missing.jpg")).has_value());
}

TEST(Win32Files, AppendLineKeepsEveryLineWholeWhileTwoWriters) {
  TempFolder temp;
  const std::string log = temp.Join(kShow + ".txt");
  EXPECT_EQ(AppendLine(log, "one\r\n"), AppendOutcome::kWritten);
  EXPECT_EQ(AppendLine(temp.Join("missing\\log.txt"), "x"), AppendOutcome::kCannotOpen);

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
    RenameOutcome expected;
  };
  const Row rows[] = {
      {"name taken", temp.Join("taken.jpg"), RenameOutcome::kNameTaken},
      // Windows names ignore case: a name that differs only in case is taken too.
      {"name taken in another case", temp.Join("TAKEN.JPG"), RenameOutcome::kNameTaken},
      {"folder missing", temp.Join("no\\such\\folder.jpg"), RenameOutcome::kFailed},
      {"folder missing 260 bytes down", LongPath(temp, 260), RenameOutcome::kFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(RenameNoReplace(source, row.to), row.expected);
    EXPECT_EQ(ReadFile(temp.Join("taken.jpg")), "precious bytes");
    EXPECT_EQ(ReadFile(source), "source bytes");
  }
  EXPECT_EQ(RenameNoReplace(temp.Join("missing.jpg"), temp.Join("b.jpg")),
            RenameOutcome::kSourceGone);
  // A rename onto its own name succeeds on Windows, as the original platform's rename did.
  EXPECT_EQ(RenameNoReplace(source, source), RenameOutcome::kRenamed);

  const std::string target = temp.Join(kShow + ".jpg");
  EXPECT_EQ(RenameNoReplace(source, target), RenameOutcome::kRenamed);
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
  wchar_t current[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(WideFromUtf8(show).c_str()));
  const ResolvedPath relative = ResolvePath("a.jpg");
  SetCurrentDirectoryW(current);
  EXPECT_EQ(relative.path, show + "\\a.jpg");
  EXPECT_EQ(ResolvePath("C:\\").path, "C:\\");
}

// Every call reaches a file whose path passes 260 and 1,000 characters, whether the path comes
// clean or with slashes, "." and ".." for Windows' own clean-up: the system's long-path setting is
// off under Wine as on a Windows left as installed.
TEST(Win32Files, PathsPast260And1000CharactersAreReached) {
  TempFolder temp;
  for (const std::size_t characters : {270u, 1100u}) {
    SCOPED_TRACE(characters);
    const std::string folder = DeepWorldFolder(temp, characters);
    const std::string photo = folder + "\\" + kWorld + ".jpg";
    WriteFile(photo, "far");
    ASSERT_TRUE(FileExists(photo));

    char buffer[16];
    EXPECT_TRUE(IsFolderOrUnreadable(folder));
    EXPECT_FALSE(IsFolderOrUnreadable(photo));
    std::vector<std::string> names;
    EXPECT_TRUE(ListFolder(folder, [&](std::string_view name, bool) { names.emplace_back(name); }));
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", kWorld + ".jpg"}));
    EXPECT_EQ(ReadFileHead(photo, buffer, sizeof buffer), 3u);
    EXPECT_EQ(StatusOfName(photo).kind, NameKind::kFile);
    EXPECT_EQ(IdentityOf(photo), StatusOfName(photo).identity);
    EXPECT_EQ(CreateFolder(folder + "\\work"), CreateFolderResult::kCreated);
    EXPECT_EQ(AppendLine(folder + "\\work\\log.txt", "line\r\n"), AppendOutcome::kWritten);
    EXPECT_TRUE(WriteWholeFile(folder + "\\work\\pref", "ab"));

    // Slashes, "." and ".." are cleaned up by the system before the long form takes the path.
    const std::string lastName = folder.substr(folder.rfind('\\') + 1);
    const std::string messy = folder + "\\..\\" + lastName + "/./" + kWorld + ".jpg";
    EXPECT_EQ(ReadFileHead(messy, buffer, sizeof buffer), 3u);
    EXPECT_EQ(ResolvePath(messy).path, photo);

    const std::string renamed = folder + "\\20090118_102223.jpg";
    EXPECT_EQ(RenameNoReplace(photo, renamed), RenameOutcome::kRenamed);
    EXPECT_EQ(ReadFile(renamed), "far");
    EXPECT_EQ(RenameNoReplace(renamed, folder + "\\work\\LOG.TXT"), RenameOutcome::kNameTaken);
  }
}

TEST(Win32Files, ExecutablePathNamesThisTest) {
  const auto path = ExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->substr(path->size() - 4), ".exe");
  EXPECT_TRUE(FileExists(*path));
}

}  // namespace
}  // namespace tokivo
