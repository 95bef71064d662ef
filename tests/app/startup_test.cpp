// The start and the end of a run as both front-ends share them, on real files.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/app_fixture.h"
#include "tests/support/temp_folder.h"

namespace tokivo::test_support {
namespace {

using StartUpTest = AppStateTest;

// The fixture's recorder collects the shown texts in messages_, so an empty list after each phase
// means that start-up and finish both stayed quiet.
TEST_F(StartUpTest, FirstRunStartsWithDefaultsAndEndsWithZeroOne) {
  Settings = SettingsRecord{5, 5};  // whatever was there before start-up
  const Choices choices = StartUpFor(ExecutablePath(), Recorder()).choices;
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(choices.suffixMode, 0);
  EXPECT_EQ(choices.logFlag, 1);
  EXPECT_EQ(WorkFolder, BinFolder() + HostPath("//work"));

  FinishRun(choices, Recorder());
  EXPECT_TRUE(messages_.empty());
  // The length is given because the saved bytes begin with a NUL: built from the literal alone,
  // the string would stop there and be empty.
  EXPECT_EQ(ReadFile(PrefPath()), std::string("\x00\x01", 2));
}

TEST_F(StartUpTest, ChoicesAreWidenedFromSignedBytes) {
  // Neither byte is a NUL, so the plain literal holds both. Read as signed bytes, 0xFF is -1 and
  // 0x80 is -128; read as unsigned they would come back as 255 and 128.
  WriteFile(PrefPath(), "\xFF\x80");
  const Choices choices = StartUpFor(ExecutablePath(), Recorder()).choices;
  EXPECT_EQ(choices.suffixMode, -1);
  EXPECT_EQ(choices.logFlag, -128);
}

TEST_F(StartUpTest, FinishRunSavesTheLowByteOfEachChoice) {
  struct Row {
    const char* name;
    Choices choices;
    std::string savedBytes;
  };
  // The last row keeps 0x02 of 0x102 and 0x80 of 0x7FFFFF80; the higher bytes are dropped without
  // a message.
  const std::vector<Row> rows = {
      {"alphabetic, log off", {1, 0}, std::string("\x01\x00", 2)},
      {"indeterminate log box", {0, 2}, std::string("\x00\x02", 2)},
      {"minus one", {-1, -1}, "\xFF\xFF"},
      {"only the low byte", {0x102, 0x7FFFFF80}, "\x02\x80"},
  };
  // One start-up serves every row, so each save must replace the two bytes of the row before it,
  // not append to them.
  StartUpFor(ExecutablePath(), Recorder());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FinishRun(row.choices, Recorder());
    EXPECT_EQ(ReadFile(PrefPath()), row.savedBytes);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(StartUpTest, UncreatableWorkFolderShowsBothMessagesAndWritesNothing) {
  // The folder "missing" does not exist, so no work folder can be made beside this program path.
  const Choices choices = StartUpFor(temp_.Join("missing/tokivo"), Recorder()).choices;
  EXPECT_EQ(messages_, std::vector<std::string>{kInitFailedText});
  EXPECT_EQ(choices.suffixMode, 0);
  EXPECT_EQ(choices.logFlag, 1);

  FinishRun(Choices{1, 0}, Recorder());
  // messages_ keeps growing through the test, so the start-up text is expected again ahead of the
  // new one.
  EXPECT_EQ(messages_, (std::vector<std::string>{kInitFailedText, kSaveFailedText}));
  EXPECT_EQ(ListNames(temp_.path()), std::vector<std::string>{"bin"});
}

TEST_F(StartUpTest, PlainFileNamedWorkStartsQuietlyAndFailsToSave) {
  // The file takes the name the work folder would have. Unlike a missing parent folder, this shows
  // up only when the save fails, and the file must keep its content.
  WriteFile(BinFolder() + HostPath("/work"), "x");
  const Choices choices = StartUpFor(ExecutablePath(), Recorder()).choices;
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(choices.suffixMode, 0);
  EXPECT_EQ(choices.logFlag, 1);

  FinishRun(choices, Recorder());
  EXPECT_EQ(messages_, std::vector<std::string>{kSaveFailedText});
  EXPECT_EQ(ReadFile(BinFolder() + HostPath("/work")), "x");
}

}  // namespace
}  // namespace tokivo::test_support
