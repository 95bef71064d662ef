// A full disk under the rename log and the undo journal, on a real small file system: a line is
// written whole or not at all (never half a line that the next one is glued onto), and the user
// hears of it once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/faults/fault_support.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::JpegWithDates;
using test_support::ListNames;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::SmallFileSystem;
using test_support::TempFolder;
using test_support::WriteFile;

// The log's last block has room for a part of a line only: the write comes up short, and the
// file goes back to where the line began.
TEST(FullDisk, AShortWriteIsUndoneToTheLinesStart) {
  TempFolder temp;
  const std::string disk = temp.Join("disk");
  MakeFolders(disk);
  const SmallFileSystem small(disk, 64 * 1024);
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const std::string log = disk + "/renamelog.txt";
  const std::string earlier = std::string(4096 - 41, 'e') + "\n";
  WriteFile(log, earlier);
  small.Fill();

  EXPECT_EQ(AppendLine(log, std::string(200, 'l') + "\n"), AppendOutcome::kNotWritten);
  EXPECT_EQ(ReadFile(log), earlier);
  EXPECT_EQ(AppendLine(log, "short\n"), AppendOutcome::kWritten);  // what fits still goes in
  EXPECT_EQ(ReadFile(log), earlier + "short\n");
}

TEST(FullDisk, TokivoCliRenamesTellsTheLostLinesAndExitsOne) {
  TempFolder temp;
  MakeFolders(temp.Join("bin/work"));
  const std::string program = temp.Join("bin/tokivo-cli");
  std::filesystem::copy_file(TOKIVO_CLI_PATH, program);
  const SmallFileSystem small(temp.Join("bin/work"), 64 * 1024);
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  small.Fill();
  WriteFile(temp.Join("photos/a.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));

  const test_support::ChildResult result =
      test_support::RunChild(program, {"--yes", temp.Join("photos")}, temp.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "a.jpg -> 20090118_102223.jpg\n1 コのファイルをリネームしたのだ。\n");
  // The undo journal beside the log lost its record too, and says so: that rename cannot be undone.
  EXPECT_EQ(result.err,
            "LOGに書き込めなかった行があるのだ。\n"
            "元に戻すための記録を書けなかったファイルがあるのだ。\n");
  EXPECT_EQ(ListNames(temp.Join("photos")), std::vector<std::string>{"20090118_102223.jpg"});
  EXPECT_EQ(ReadFile(temp.Join("bin/work/renamelog.txt")), "");
  EXPECT_EQ(ReadFile(temp.Join("bin/work/renamejournal.txt")), "");
}

}  // namespace
}  // namespace tokivo
