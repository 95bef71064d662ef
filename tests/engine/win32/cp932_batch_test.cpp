// Whole batches on real files in code page 932, where Windows and its ANSI calls differ from a
// POSIX host: second bytes 0x5C and 0x7C, a name already taken in another case, a dropped drive
// root, paths of 260 bytes or more, and names that the ANSI code page cannot spell.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/host_file_system.h"
#include "engine/drop.h"
#include "engine/rename_batch.h"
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

// 表示 95 5C 8E A6; ソ 83 5C; 能 94 5C; 予 97 5C; 十 8F 5C; ポ 83 7C.
const std::string kShow = "\x95\x5C\x8E\xA6";
const std::string kSo = "\x83\x5C";
const std::string kNo = "\x94\x5C";
const std::string kYo = "\x97\x5C";
const std::string kJu = "\x8F\x5C";
const std::string kPo = "\x83\x7C";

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
                                  ".JPG -> \r\n"
                                  "IMG_1.jpg -> 20090118_102223_001.jpg\r\n"
                                  "IMG_2.jpg -> 20090118_102223_002.jpg\r\n" +
                                  kSo + ".jpg -> 20100203_040506.jpg\r\n");
  EXPECT_EQ(run.batch.renamedCount, 3);
  EXPECT_EQ(run.batch.failedCount, 1);
  EXPECT_EQ(ListNames(show),
            (std::vector<std::string>{"20090118_102223_001.jpg", "20090118_102223_002.jpg",
                                      "20100203_040506.jpg", kPo + ".JPG"}));
  EXPECT_EQ(ListNames(temp.path()), (std::vector<std::string>{"work", kShow}));
  // The log carries the cp932 bytes as they are, with CR LF line ends.
  EXPECT_EQ(LogLinesWithoutTimes(Log()),
            (std::vector<std::string>{"# Error! " + show + "\\" + kPo + ".JPG",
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
  DeleteFileA("T:\\20090118_102223.jpg");
  DeleteFileA(("T:\\" + kShow + "\\20100203_040506.jpg").c_str());
  RemoveDirectoryA(("T:\\" + kShow).c_str());

  EXPECT_EQ(run.batch.renamedCount, 2);
  EXPECT_EQ(LogLinesWithoutTimes(Log()),
            (std::vector<std::string>{"T:\\\\a.jpg -> 20090118_102223.jpg",
                                      "T:\\\\" + kShow + "\\b.jpg -> 20100203_040506.jpg"}));
}

TEST_F(Cp932BatchTest, PathsOf260BytesOrMoreAreNeverCutAndCountAsNotRenamed) {
  // F holds a file that fits, a file whose own path does not (260 bytes or more) and a folder
  // that cannot be listed; G holds a file that fits whose new name would not.
  const std::string f = test_support::FolderOfLength(temp, 230);
  const std::string g = test_support::FolderOfLength(temp, 245);
  const std::string fits = f + "\\s.jpg";
  const std::string tooLong = f + "\\" + std::string(40, 'x') + ".jpg";
  const std::string deep = f + "\\" + std::string(40, 'y') + "\\a.jpg";
  const std::string targetTooLong = g + "\\t.jpg";
  const std::string longTarget = g + "\\20090118_102223.jpg";
  for (const std::string& path : {fits, tooLong, deep, targetTooLong}) {
    WriteFile(path, Dated("2009:01:18 10:22:23"));
  }
  ASSERT_GE(tooLong.size(), 260u);
  ASSERT_LT(targetTooLong.size(), 260u);
  ASSERT_GE(longTarget.size(), 260u);

  const Batch run({f, g}, work);

  // The file whose path the ANSI calls cannot open is listed and not renamed; the folder they
  // cannot list gives nothing; nothing is refused as too long for an entry.
  EXPECT_EQ(run.batch.entryCount, 3);
  EXPECT_EQ(run.batch.errorFlag, 0);
  EXPECT_EQ(ReadFile(f + "\\20090118_102223.jpg"), Dated("2009:01:18 10:22:23"));
  EXPECT_EQ(ReadFile(tooLong), Dated("2009:01:18 10:22:23"));
  EXPECT_EQ(ReadFile(deep), Dated("2009:01:18 10:22:23"));
  ASSERT_FALSE(run.batch.notRenamed.empty());
  EXPECT_EQ(run.batch.notRenamed[0].sourcePath, tooLong);
  EXPECT_EQ(run.batch.notRenamed[0].reason, EntryOutcome::kUnreadable);
  // A new name of 260 bytes or more: Windows refuses the rename, Wine makes it; either way the
  // file stands whole under its old name or its whole new name, never a cut one.
  const std::vector<std::string> inG = ListNames(g);
  ASSERT_EQ(inG.size(), 1u);
  const bool renamed = inG[0] == "20090118_102223.jpg";
  EXPECT_TRUE(renamed || inG[0] == "t.jpg") << inG[0];
  EXPECT_EQ(ReadFile(renamed ? longTarget : targetTooLong), Dated("2009:01:18 10:22:23"));
  EXPECT_EQ(run.batch.renamedCount, renamed ? 2 : 1);
  EXPECT_EQ(run.batch.failedCount, renamed ? 1 : 2);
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

TEST_F(Cp932BatchTest, NamesTheCodePageCannotSpellAreNeverRenamedOntoOrAsAnotherFile) {
  // é has no cp932 form: the ANSI listing gives it as "e.jpg", the name of the file beside it.
  // The emoji comes as "??.jpg", which names nothing. Nothing may be lost or taken for another.
  const std::string photos = temp.Join("photos");
  MakeFolders(photos);
  WriteWide(photos, L"e.jpg", Dated("2009:01:18 10:22:23"));
  WriteWide(photos, L"\u00E9.jpg", Dated("2011:05:06 07:08:09"));
  WriteWide(photos, L"\U0001F600.jpg", Dated("2012:01:02 03:04:05"));
  WriteWide(photos, L"20110506_070809.jpg", "precious bytes");
  const std::map<std::wstring, std::string> before = WideContents(photos);

  const Batch run({photos}, work);

  const std::map<std::wstring, std::string> after = WideContents(photos);
  // Every content is still there, once; the two unspellable names keep theirs.
  std::vector<std::string> contentsBefore, contentsAfter;
  for (const auto& [name, bytes] : before) contentsBefore.push_back(bytes);
  for (const auto& [name, bytes] : after) contentsAfter.push_back(bytes);
  std::sort(contentsBefore.begin(), contentsBefore.end());
  std::sort(contentsAfter.begin(), contentsAfter.end());
  EXPECT_EQ(contentsAfter, contentsBefore);
  EXPECT_EQ(after.at(L"\u00E9.jpg"), Dated("2011:05:06 07:08:09"));
  EXPECT_EQ(after.at(L"\U0001F600.jpg"), Dated("2012:01:02 03:04:05"));
  EXPECT_EQ(after.at(L"20110506_070809.jpg"), "precious bytes");
  // The file that bears the spelled name is renamed after its own date, and only once.
  EXPECT_EQ(after.count(L"e.jpg"), 0u);
  EXPECT_EQ(run.batch.renamedCount, 1);
  for (const auto& [name, bytes] : after) {
    if (bytes == Dated("2009:01:18 10:22:23")) {
      EXPECT_EQ(name.rfind(L"20090118_102223", 0), 0u);
    }
  }
}

}  // namespace
}  // namespace tokivo
