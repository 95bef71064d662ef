// Bad input to tokivo-cli, run as a real program from a copy in a temp folder (so that its work
// folder is there too): each case ends with a clear message or the silent skip of a path that
// yields no file, never hangs, and renames nothing but what was listed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "tests/faults/fault_support.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::ChildResult;
using test_support::FileExists;
using test_support::JpegWithDates;
using test_support::MakeFolders;
using test_support::TempFolder;
using test_support::TreeSnapshot;
using test_support::WriteFile;

constexpr int kExitDone = 0;
constexpr int kExitNotAll = 1;
constexpr int kExitUsage = 2;

std::set<std::string> Gone(const TreeSnapshot& before, const TreeSnapshot& after) {
  std::set<std::string> gone;
  std::set_difference(before.paths.begin(), before.paths.end(), after.paths.begin(),
                      after.paths.end(), std::inserter(gone, gone.end()));
  return gone;
}

class CliFaults : public ::testing::Test {
 protected:
  CliFaults() : photos_(temp_.Join("photos")), program_(temp_.Join("bin/tokivo-cli")) {
    MakeFolders(photos_);
    MakeFolders(temp_.Join("bin"));
    std::filesystem::copy_file(TOKIVO_CLI_PATH, program_);
    chmod(program_.c_str(), 0755);
  }

  std::string Photo(const std::string& relative) const { return photos_ + "/" + relative; }

  // Runs tokivo-cli in the photos folder; checks that it finished, that exactly `renamed` files
  // changed their names, and that nothing was lost or changed.
  ChildResult Run(const std::vector<std::string>& args, const std::set<std::string>& renamed,
                  const std::vector<std::string>& environment = {}) {
    const TreeSnapshot before = test_support::TakeSnapshot(photos_);
    const ChildResult result = test_support::RunChild(program_, args, photos_, environment);
    EXPECT_TRUE(result.finished) << "tokivo-cli did not finish";
    const TreeSnapshot after = test_support::TakeSnapshot(photos_);
    EXPECT_EQ(Gone(before, after), renamed) << "renamed other files than those listed";
    ExpectNothingLostOrChanged(before, after, static_cast<int>(renamed.size()));
    return result;
  }

  TempFolder temp_;
  std::string photos_;
  std::string program_;
};

TEST_F(CliFaults, UsageErrorsRenameNothing) {
  WriteFile(Photo("a.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));
  WriteFile(Photo("-x.jpg"), JpegWithDates({"2010:02:03 04:05:06"}));
  struct Row {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  const Row rows[] = {
      {"unknown option", {"--yes", "--frobnicate", "a.jpg"}, "unknown option: --frobnicate"},
      {"unknown short option", {"-q", "a.jpg"}, "unknown option: -q"},
      {"a leading dash without --", {"--yes", "-x.jpg"}, "unknown option: -x.jpg"},
      {"no paths", {}, "no PATH given"},
      {"options but no paths", {"--yes", "--dry-run"}, "no PATH given"},
      {"-- and no paths", {"--yes", "--"}, "no PATH given"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChildResult result = Run(row.args, {});
    EXPECT_EQ(result.exitStatus, kExitUsage);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << result.err;
  }
}

TEST_F(CliFaults, LeadingDashAfterDoubleDashIsAPath) {
  WriteFile(Photo("a.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));
  WriteFile(Photo("-x.jpg"), JpegWithDates({"2010:02:03 04:05:06"}));
  const ChildResult result = Run({"--yes", "--no-log", "--", "-x.jpg"}, {"-x.jpg"});
  EXPECT_EQ(result.exitStatus, kExitDone) << result.err;
  EXPECT_TRUE(FileExists(Photo("20100203_040506.jpg")));
  EXPECT_TRUE(FileExists(Photo("a.jpg")));
}

// A PATH that cannot be taken is told on stderr and gives exit 1; the other paths still run. One
// that exists but yields no file (a device) is skipped without a word. ".." is resolved by the
// file system, so neither a typo nor a link before it can point the batch at the current folder.
TEST_F(CliFaults, PathsThatCannotBeTakenAreToldAndTheOthersRun) {
  WriteFile(Photo("a.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));
  WriteFile(Photo("sub/deep/b.jpg"), JpegWithDates({"2009:01:18 10:22:24"}));
  MakeFolders(temp_.Join("elsewhere/empty"));
  ASSERT_EQ(symlink(temp_.Join("elsewhere/empty").c_str(), Photo("sub/link").c_str()), 0);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int exitStatus;
    const char* message;  // on stderr; empty for none
  };
  const Row rows[] = {
      {"missing path",
       {"/nonexistent/x.jpg"},
       kExitNotAll,
       "/nonexistent/x.jpg: 見つかりません / not found"},
      {"missing relative paths",
       {"gone/x.jpg", "gone.jpg"},
       kExitNotAll,
       "gone.jpg: 見つかりません / not found"},
      {"a typo before dot-dot",
       {"sub/dep/.."},
       kExitNotAll,
       "sub/dep/..: 見つかりません / not found"},
      {"a file with a trailing separator",
       {"a.jpg/"},
       kExitNotAll,
       "a.jpg/: フォルダではありません / not a folder"},
      {"a folder that is a device's",
       {"/dev/null/x.jpg"},
       kExitNotAll,
       "フォルダではありません / not a folder"},
      {"dot-dot after a link goes to its target's parent", {"sub/link/.."}, kExitDone, ""},
      {"a device", {"/dev/null"}, kExitDone, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> args = {"--yes", "--no-log"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const ChildResult result = Run(args, {});
    EXPECT_EQ(result.exitStatus, row.exitStatus) << result.err;
    if (*row.message == '\0') {
      EXPECT_EQ(result.err, "");
      EXPECT_NE(result.out.find("0 コのファイルをリネームしたのだ。"), std::string::npos)
          << result.out;
    } else {
      EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
      EXPECT_EQ(result.out, "");  // nothing else to take: no question, no batch
    }
  }
  const ChildResult mixed = Run({"--yes", "--no-log", "/nonexistent", "a.jpg"}, {"a.jpg"});
  EXPECT_EQ(mixed.exitStatus, kExitNotAll) << mixed.err;
  EXPECT_NE(mixed.out.find("1 コのファイルをリネームしたのだ。"), std::string::npos) << mixed.out;
}

// A fifo or a device that passes the .jpg test is listed and scanned without blocking, and
// counted as not renamed; it stays what it was.
TEST_F(CliFaults, FifoAndDeviceNamedJpgNeverBlock) {
  WriteFile(Photo("a.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));
  ASSERT_EQ(mkfifo(Photo("pipe.jpg").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", Photo("null.jpg").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", Photo("zero.jpg").c_str()), 0);
  const bool haveNode = mknod(Photo("node.jpg").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

  const ChildResult dropped = Run({"--yes", "--no-log", "pipe.jpg", "null.jpg", "zero.jpg"}, {});
  EXPECT_EQ(dropped.exitStatus, kExitNotAll) << dropped.err;
  EXPECT_NE(dropped.out.find("0 コのファイルをリネームしたのだ。しかし、\n3 コ"), std::string::npos)
      << dropped.out;

  const ChildResult walked = Run({"--yes", "--no-log", photos_}, {"a.jpg"});
  EXPECT_EQ(walked.exitStatus, kExitNotAll) << walked.err;
  EXPECT_NE(walked.out.find(haveNode ? "\n4 コ" : "\n3 コ"), std::string::npos) << walked.out;
  struct stat status {};
  ASSERT_EQ(lstat(Photo("pipe.jpg").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// On a host whose file names are cp932, a trail byte 0x5C is part of its character; and a name
// that is not cp932 at all (here UTF-8, whose "あ" ends in a byte that cp932 reads as a lead
// byte) must not make the split take the separator after it: every file stays in its folder.
TEST_F(CliFaults, Cp932HostKeepsEveryFileInItsFolder) {
  const std::string locales = temp_.Join("locale");
  if (!test_support::BuildShiftJisLocale(locales)) {
    GTEST_SKIP() << "no Shift_JIS locale can be built here (localedef or ja_JP missing)";
  }
  const std::string suppressions = temp_.Join("lsan.supp");
  // The C library keeps the LOCPATH search list for the whole run.
  WriteFile(suppressions, "leak:__argz_add_sep\nleak:__argz_create_sep\nleak:_nl_find_locale\n");
  const std::vector<std::string> environment = {
      "LOCPATH=" + locales, "LC_ALL=ja_JP.SJIS",
      "LSAN_OPTIONS=suppressions=" + suppressions + ":print_suppressions=0"};

  WriteFile(Photo("\x95\x5C/\x83\x5C.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));  // 表/ソ.jpg
  WriteFile(Photo("\x95\x5C.jpg"), JpegWithDates({"2009:01:18 10:22:24"}));           // 表.jpg
  WriteFile(Photo("\xE3\x81\x82/a.jpg"), JpegWithDates({"2009:01:18 10:22:25"}));     // UTF-8 あ
  WriteFile(Photo("p\x81/q\x9F/b.jpg"), JpegWithDates({"2009:01:18 10:22:26"}));      // lone leads
  WriteFile(Photo("c\x81.jpg"), JpegWithDates({"2009:01:18 10:22:27"}));

  const ChildResult result = Run({"--yes", "--no-log", photos_},
                                 {"\x95\x5C/\x83\x5C.jpg", "\x95\x5C.jpg", "\xE3\x81\x82/a.jpg",
                                  "p\x81/q\x9F/b.jpg", "c\x81.jpg"},
                                 environment);
  EXPECT_EQ(result.exitStatus, kExitDone) << result.err;
  EXPECT_TRUE(FileExists(Photo("\x95\x5C/20090118_102223.jpg")));
  EXPECT_TRUE(FileExists(Photo("20090118_102224.jpg")));
  EXPECT_TRUE(FileExists(Photo("\xE3\x81\x82/20090118_102225.jpg")));
  EXPECT_TRUE(FileExists(Photo("p\x81/q\x9F/20090118_102226.jpg")));
  EXPECT_TRUE(FileExists(Photo("20090118_102227.jpg")));
  // The program's words leave in cp932 beside the names, which pass as the bytes they are.
  const std::string summary = "5 コのファイルをリネームしたのだ。";
  EXPECT_NE(result.out.find(TextInCodePage(summary, CodePage::kCp932)), std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find(summary), std::string::npos);
  EXPECT_NE(result.out.find("\x95\x5C.jpg -> 20090118_102224.jpg\n"), std::string::npos);
}

// Ctrl-C or a termination request while a long batch renames: the batch ends after the file at
// hand, every rename done has its log line and no other line is written, the files not reached
// are listed as stopped, and the exit status is 130.
TEST_F(CliFaults, AnInterruptEndsTheBatchWithTheDiskAndTheLogInStep) {
  constexpr int kPhotos = 12000;
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const TempFolder fresh;
    photos_ = fresh.Join("photos");
    // Every photo of its own second, so that every rename can succeed.
    for (int i = 0; i < kPhotos; ++i) {
      char date[32];
      std::snprintf(date, sizeof date, "2009:01:18 %02d:%02d:%02d", 10 + i / 3600, i / 60 % 60,
                    i % 60);
      WriteFile(Photo("p" + std::to_string(10000 + i) + ".jpg"), JpegWithDates({date}, 64));
    }
    const std::string log = temp_.Join("bin/work/renamelog.txt");
    std::filesystem::remove(log);
    // Once the listing is out, the renames have begun.
    const test_support::ChildSignal interrupt{
        signal,
        [](const std::string& out) { return std::count(out.begin(), out.end(), '\n') >= kPhotos; }};
    const TreeSnapshot before = test_support::TakeSnapshot(photos_);
    const ChildResult result =
        test_support::RunChild(program_, {"--yes", photos_}, photos_, {}, 60, &interrupt);
    ASSERT_TRUE(result.finished);
    const TreeSnapshot after = test_support::TakeSnapshot(photos_);
    const int renamed = static_cast<int>(
        std::count_if(after.paths.begin(), after.paths.end(),
                      [](const std::string& path) { return path.rfind("20090118_", 0) == 0; }));
    ExpectNothingLostOrChanged(before, after, renamed);

    const std::vector<std::string> lines = test_support::ReadLines(log);
    ASSERT_EQ(static_cast<int>(lines.size()), renamed) << "the disk and the log are not in step";
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find("# Error!"), std::string::npos) << line;
    }
    if (renamed == kPhotos) {
      ADD_FAILURE() << "the batch ended before the interrupt came; nothing was shown";
      continue;
    }
    EXPECT_EQ(result.exitStatus, 130);
    EXPECT_NE(result.out.find(
                  std::to_string(renamed) + " コのファイルをリネームしたのだ。しかし、\n" +
                  std::to_string(kPhotos - renamed) + " コのファイルはリネームできなかったのだ。"),
              std::string::npos);
    EXPECT_NE(result.err.find("(中止 / stopped)"), std::string::npos);
  }
}

// While the stop waits (here for the log's lock, which another program holds), a second Ctrl-C
// ends the program at once with 130, no half line in the log.
TEST_F(CliFaults, ASecondInterruptEndsTheProgramAtOnce) {
  WriteFile(Photo("a.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));
  const std::string log = temp_.Join("bin/work/renamelog.txt");
  test_support::MakeFolders(temp_.Join("bin/work"));
  const int held = open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const test_support::ChildSignal interrupts{
      SIGINT, [](const std::string& out) { return out.find(" -> ") != std::string::npos; }, 0, 2,
      500};
  const ChildResult result =
      test_support::RunChild(program_, {"--yes", "--log", photos_}, photos_, {}, 20, &interrupts);
  close(held);
  EXPECT_TRUE(result.finished) << "the second interrupt was swallowed";
  EXPECT_EQ(result.exitStatus, 130);
  const std::string lines = test_support::ReadFile(log);
  EXPECT_TRUE(lines.empty() || lines.back() == '\n') << lines;
}

}  // namespace
}  // namespace tokivo
