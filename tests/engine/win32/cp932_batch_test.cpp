// Whole batches on real files in code page 932, where Windows differs from a POSIX host: names
// whose cp932 second bytes are 0x5C and 0x7C, a name already taken in another case, a dropped drive
// root, paths past 260 and 1,000 characters, and names that the ANSI code page cannot spell, which
// the listing shows as they are and the log, in code page 932, as escapes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/host_file_system.h"
#include "engine/drop.h"
#include "engine/rename_batch.h"
#include "platform/code_page.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FileExists;
using test_support::JpegWithDates;
using test_support::ListNames;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::RecordingHost;
using test_support::TempFolder;
using test_support::WriteFile;

// In code page 932: 表示 95 5C 8E A6; ソ 83 5C; 能 94 5C; 予 97 5C; 十 8F 5C; ポ 83 7C. The program
// holds them in UTF-8, as every name.
const std::string kShow = "表示";
const std::string kSo = "ソ";
const std::string kNo = "能";
const std::string kYo = "予";
const std::string kJu = "十";
const std::string kPo = "ポ";

// Log lines as code page 932 spells them.
std::vector<std::string> InCp932(std::vector<std::string> lines) {
  for (std::string& line : lines) line = TextInCodePage(line, CodePage::kCp932);
  return lines;
}

std::wstring WidePath(const std::string& path) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return wide;
}

std::string Dated(const char* text) { return JpegWithDates({text}); }

// One batch over real files, confirmed, numeric suffixes, the log kept in `work`.
struct Batch {
  RecordingHost host;
  RenameBatch batch;
  HostFileSystem files;

  Batch(std::vector<std::string> paths, const std::string& work) {
    host.logCheckBox = 1;
    Drop drop = MakeDrop(std::move(paths));
    RunRenameBatch(batch, host, drop, files, work);
  }
};

// The lines of a text that ends its lines in CR LF; a line without its CR LF fails the test.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF: " << text.substr(start);
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The log's lines without their times (" / YYYY.MM.DD hh:mm:ss").
std::vector<std::string> LogLinesWithoutTimes(const std::string& log) {
  std::vector<std::string> lines = CrLfLines(log);
  for (std::string& line : lines) line = line.substr(0, line.rfind(" / "));
  return lines;
}

class Cp932BatchTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeFolders(work); }
  std::string Log() const { return ReadFile(work + "\\renamelog.txt"); }

  TempFolder temp;
  const std::string work = temp.Join("work");
};

TEST_F(Cp932BatchTest, AShowFolderIsWalkedPlannedAndRenamedInsideItself) {
  const std::string show = temp.Join(kShow);
  WriteFile(show + "\\IMG_1.jpg", Dated("2009:01:18 10:22:23"));
  WriteFile(show + "\\IMG_2.jpg", Dated("2009:01:18 10:22:23"));
  WriteFile(show + "\\" + kSo + ".jpg", Dated("2010:02:03 04:05:06"));
  WriteFile(show + "\\" + kPo + ".JPG", JpegWithDates({}));

  const Batch run({show}, work);

  EXPECT_EQ(run.host.listing, kPo +
                                  ".JPG -> \n"
                                  "IMG_1.jpg -> 20090118_102223_001.jpg\n"
                                  "IMG_2.jpg -> 20090118_102223_002.jpg\n" +
                                  kSo + ".jpg -> 20100203_040506.jpg\n");
  EXPECT_EQ(run.batch.renamedCount, 3);
  EXPECT_EQ(run.batch.failedCount, 1);
  EXPECT_EQ(ListNames(show),
            (std::vector<std::string>{"20090118_102223_001.jpg", "20090118_102223_002.jpg",
                                      "20100203_040506.jpg", kPo + ".JPG"}));
  EXPECT_EQ(ListNames(temp.path()), (std::vector<std::string>{"work", kShow}));
  // The log is in code page 932, with CR LF line ends.
  EXPECT_EQ(LogLinesWithoutTimes(Log()),
            InCp932({"# Error! " + show + "\\" + kPo + ".JPG",
                     show + "\\IMG_1.jpg -> 20090118_102223_001.jpg",
                     show + "\\IMG_2.jpg -> 20090118_102223_002.jpg",
                     show + "\\" + kSo + ".jpg -> 20100203_040506.jpg"}));
}

TEST_F(Cp932BatchTest, SecondBytes0x5CAnd0x7CAreNeverSeparators) {
  // Folders whose names end in a second byte 0x5C, dropped with and without a trailing
  // separator, and files whose names hold 0x5C and 0x7C: all renamed in their own folders.
  struct Row {
    const char* name;
    std::string folder;
    std::string dropped;  // relative to the temp folder
  };
  const Row rows[] = {
      {"folder ending in ソ", kSo, kSo},
      {"folder ending in 能, trailing separator", kNo, kNo + "\\"},
      {"folder 予十 with a slash after it", kYo + kJu, kYo + kJu + "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string folder = temp.Join(row.folder);
    WriteFile(folder + "\\" + kSo + kPo + ".jpg", Dated("2011:05:06 07:08:09"));
    WriteFile(folder + "\\" + kPo + kNo + ".jpg", Dated("2012:01:02 03:04:05"));

    const Batch run({temp.Join(row.dropped)}, work);

    EXPECT_EQ(run.batch.renamedCount, 2);
    EXPECT_EQ(run.batch.failedCount, 0);
    EXPECT_EQ(ListNames(folder),
              (std::vector<std::string>{"20110506_070809.jpg", "20120102_030405.jpg"}));
  }
}

TEST_F(Cp932BatchTest, ANameTakenInAnotherCaseIsNotReplaced) {
  // Windows names ignore case: 20090118_102223.JPG takes the planned 20090118_102223.jpg.
  const std::string photos = temp.Join(kShow);
  WriteFile(photos + "\\a.jpg", Dated("2009:01:18 10:22:23"));
  WriteFile(photos + "\\20090118_102223.JPG", "precious bytes");

  const Batch run({photos + "\\a.jpg"}, work);

  EXPECT_EQ(run.batch.renamedCount, 0);
  EXPECT_EQ(run.batch.failedCount, 1);
  ASSERT_EQ(run.batch.notRenamed.size(), 1u);
  EXPECT_EQ(run.batch.notRenamed[0].reason, EntryOutcome::kNameTaken);
  EXPECT_EQ(ReadFile(photos + "\\20090118_102223.JPG"), "precious bytes");
  EXPECT_EQ(ReadFile(photos + "\\a.jpg"), Dated("2009:01:18 10:22:23"));
}

TEST_F(Cp932BatchTest, ADroppedDriveRootGivesChildrenAfterTwoSeparators) {
  // Drive T: is a folder of the test run's own (build/windows/wine-run maps it).
  if ((GetLogicalDrives() & (1u << ('T' - 'A'))) == 0) {
    GTEST_SKIP() << "no drive T: (run the tests through build/windows/wine-run)";
  }
  ASSERT_TRUE(ListNames("T:\\").empty()) << "drive T: must start empty";
  WriteFile("T:\\a.jpg", Dated("2009:01:18 10:22:23"));
  WriteFile("T:\\" + kShow + "\\b.jpg", Dated("2010:02:03 04:05:06"));

  const Batch run({"T:\\"}, work);
  DeleteFileW(L"T:\\20090118_102223.jpg");
  DeleteFileW(WidePath("T:\\" + kShow + "\\20100203_040506.jpg").c_str());
  RemoveDirectoryW(WidePath("T:\\" + kShow).c_str());

  EXPECT_EQ(run.batch.renamedCount, 2);
  EXPECT_EQ(LogLinesWithoutTimes(Log()),
            InCp932({"T:\\\\a.jpg -> 20090118_102223.jpg",
                     "T:\\\\" + kShow + "\\b.jpg -> 20100203_040506.jpg"}));
}

TEST_F(Cp932BatchTest, PathsPast260CharactersAreWalkedReadAndRenamed) {
  // F holds a file that fits the classic 260 characters, one whose own path does not and a folder
  // below; G holds a file whose new name passes 260.
  const std::string f = test_support::FolderOfLength(temp, 230);
  const std::string g = test_support::FolderOfLength(temp, 245);
  const std::string fits = f + "\\s.jpg";
  const std::string longPath = f + "\\" + std::string(40, 'x') + ".jpg";
  const std::string deep = f + "\\" + std::string(40, 'y') + "\\a.jpg";
  WriteFile(fits, Dated("2009:01:18 10:22:23"));
  WriteFile(longPath, Dated("2010:02:03 04:05:06"));
  WriteFile(deep, Dated("2011:05:06 07:08:09"));
  WriteFile(g + "\\t.jpg", Dated("2012:01:02 03:04:05"));
  ASSERT_GE(longPath.size(), 260u);
  ASSERT_GE((g + "\\20120102_030405.jpg").size(), 260u);

  const Batch run({f, g}, work);

  EXPECT_EQ(run.batch.entryCount, 4);
  EXPECT_EQ(run.batch.errorFlag, 0);
  EXPECT_EQ(run.batch.renamedCount, 4);
  EXPECT_EQ(ReadFile(f + "\\20090118_102223.jpg"), Dated("2009:01:18 10:22:23"));
  EXPECT_EQ(ReadFile(f + "\\20100203_040506.jpg"), Dated("2010:02:03 04:05:06"));
  EXPECT_EQ(ReadFile(f + "\\" + std::string(40, 'y') + "\\20110506_070809.jpg"),
            Dated("2011:05:06 07:08:09"));
  EXPECT_EQ(ListNames(g), std::vector<std::string>{"20120102_030405.jpg"});
}

// A folder tree whose paths pass 1,000 characters, every name in scripts the code page cannot
// spell: the listing shows the real names, the renames are done, and the log (code page 932)
// writes each character it cannot spell as its escape, never "?" or a look-alike.
TEST_F(Cp932BatchTest, NamesOfEveryScriptPast1000CharactersAreListedRenamedAndLoggedAsEscapes) {
  const std::string world = "Café 사진 这张 😀 ①";  // 15 characters
  std::string folder = temp.Join(world);
  while (WidePath(folder).size() < 1000) folder += "\\" + world + " " + world + " " + world;
  const std::string cafe = folder + "\\é.jpg";
  const std::string emoji = folder + "\\😀①.JPG";
  WriteFile(cafe, Dated("2009:01:18 10:22:23"));
  WriteFile(emoji, Dated("2010:02:03 04:05:06"));
  ASSERT_GT(WidePath(cafe).size(), 1000u);

  const Batch run({folder}, work);

  EXPECT_EQ(run.host.listing,
            "é.jpg -> 20090118_102223.jpg\n"
            "😀①.JPG -> 20100203_040506.JPG\n");
  EXPECT_EQ(run.batch.renamedCount, 2);
  EXPECT_EQ(ListNames(folder),
            (std::vector<std::string>{"20090118_102223.jpg", "20100203_040506.JPG"}));
  const std::string log = Log();
  EXPECT_EQ(log.find('?'), std::string::npos);
  const std::vector<std::string> lines = LogLinesWithoutTimes(log);
  ASSERT_EQ(lines.size(), 2u);
  // Café, 사진 and 这张 as escapes; ① (87 40) in the code page's own form.
  const std::string worldInLog =
      "Caf\\u{00E9} \\u{C0AC}\\u{C9C4} \\u{8FD9}\\u{5F20} \\u{1F600} \x87\x40";
  EXPECT_EQ(lines[0].rfind(TextInCodePage(temp.path(), CodePage::kCp932) + "\\" + worldInLog, 0),
            0u);
  EXPECT_NE(lines[0].find("\\\\u{00E9}.jpg -> 20090118_102223.jpg"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\\\\u{1F600}\x87\x40.JPG -> 20100203_040506.JPG"), std::string::npos)
      << lines[1];
}

// Names of the folder in their wide form, with the content of each file.
std::map<std::wstring, std::string> WideContents(const std::string& folder) {
  std::map<std::wstring, std::string> contents;
  const std::wstring base(folder.begin(), folder.end());  // an ASCII temp path
  WIN32_FIND_DATAW entry{};
  const HANDLE find = FindFirstFileW((base + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return contents;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const HANDLE file = CreateFileW((base + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    std::string bytes(4096, '\0');
    DWORD got = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    contents[name] = bytes.substr(0, got);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return contents;
}

void WriteWide(const std::string& folder, const std::wstring& name, const std::string& bytes) {
  const std::wstring path = std::wstring(folder.begin(), folder.end()) + L"\\" + name;
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD wrote = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(file);
}

TEST_F(Cp932BatchTest, NamesTheCodePageCannotSpellAreRenamedAsThemselvesNeverAsAnotherFile) {
  // é has no cp932 form: an ANSI listing would give it as "e.jpg", the name of the file beside
  // it, and the emoji as "??.jpg". Each is its own file: renamed after its own date, or left as it
  // is where its new name is taken. Nothing may be lost or taken for another.
  const std::string photos = temp.Join("photos");
  MakeFolders(photos);
  WriteWide(photos, L"e.jpg", Dated("2009:01:18 10:22:23"));
  WriteWide(photos, L"\u00E9.jpg", Dated("2011:05:06 07:08:09"));
  WriteWide(photos, L"\U0001F600.jpg", Dated("2012:01:02 03:04:05"));
  WriteWide(photos, L"20110506_070809.jpg", "precious bytes");

  const Batch run({photos}, work);

  const std::map<std::wstring, std::string> after = WideContents(photos);
  const std::map<std::wstring, std::string> expected = {
      {L"20090118_102223.jpg", Dated("2009:01:18 10:22:23")},
      {L"\u00E9.jpg", Dated("2011:05:06 07:08:09")},  // its new name is taken
      {L"20120102_030405.jpg", Dated("2012:01:02 03:04:05")},
      {L"20110506_070809.jpg", "precious bytes"},
  };
  EXPECT_EQ(after, expected);
  EXPECT_EQ(run.batch.renamedCount, 2);
  std::map<std::string, EntryOutcome> notRenamed;
  for (const NotRenamed& entry : run.batch.notRenamed) notRenamed[entry.sourcePath] = entry.reason;
  const std::map<std::string, EntryOutcome> expectedNotRenamed = {
      {photos + "\\é.jpg", EntryOutcome::kNameTaken},
      {photos + "\\20110506_070809.jpg", EntryOutcome::kNoDate}};
  EXPECT_EQ(notRenamed, expectedNotRenamed);
}

}  // namespace
}  // namespace tokivo
