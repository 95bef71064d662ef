// The options file: read leniently, written whole, beside the settings file without touching it,
// and never holding the clock offset.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>

#include "app/startup.h"
#include "tests/app/app_fixture.h"
#include "tests/support/temp_folder.h"

namespace tokivo::test_support {
namespace {

using OptionsFileTest = AppStateTest;

TEST(OptionsTextTest, ReadsKnownLinesAndLeavesTheRestAtTheDefaults) {
  const struct {
    const char* name;
    const char* text;
    // The fields are the date rule, the companions and the clock offset, in this order; those left
    // out keep their defaults.
    PhotoOptions expected;
  } rows[] = {
      {"empty", "", PhotoOptions{}},
      {"both on", "date = taken\ncompanions = on\n", PhotoOptions{DateRule::kTaken, true, 0}},
      {"CR LF and no spaces", "date=taken\r\ncompanions=off\r\n", PhotoOptions{DateRule::kTaken}},
      {"unknown values and keys", "date = newest\ncompanions = yes\noffset = +9:00\n",
       PhotoOptions{}},
      {"no line end, later line wins", "companions = on\ncompanions = off", PhotoOptions{}},
      {"bytes of no text", "\xFF=\x01\n=\n\n", PhotoOptions{}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A value that is not known leaves its field at the default and does not spoil the other
    // lines. In the row with two companions lines, the last is read although no line end follows
    // it, and its "off" replaces the "on" before it.
    EXPECT_EQ(ParseOptionsText(row.text), row.expected);
  }
  const PhotoOptions taken{DateRule::kTaken, true, 540};
  // The offset 540 is lost on the way through the text and comes back as 0, while the other two
  // fields survive.
  EXPECT_EQ(ParseOptionsText(OptionsText(taken)), (PhotoOptions{DateRule::kTaken, true, 0}));
}

TEST_F(OptionsFileTest, SavedBesideTheSettingsFileWhichKeepsItsTwoBytes) {
  StartUpResult start = StartUpFor(ExecutablePath(), Recorder());
  EXPECT_EQ(start.options, PhotoOptions{});
  // A run that never saves its options leaves no options file.
  FinishRun(start.choices, Recorder());
  const std::string optionsPath = temp_.Join("bin/work/Tokivo.options");
  EXPECT_FALSE(FileExists(optionsPath));
  // The defaults, mode 0 and log flag 1, as one byte each.
  EXPECT_EQ(ReadFile(PrefPath()), std::string("\x00\x01", 2));

  ASSERT_TRUE(SaveOptions(start.workFolder, PhotoOptions{DateRule::kTaken, true, -60}));
  // The whole file is compared, so a line for the offset -60 would fail here.
  EXPECT_EQ(ReadFile(optionsPath), HostLines("date = taken\ncompanions = on\n"));
  EXPECT_EQ(ReadFile(PrefPath()), std::string("\x00\x01", 2));

  // Forgets the first run, so the options below can only come from the file.
  Reset();
  start = StartUpFor(ExecutablePath(), Recorder());
  EXPECT_EQ(start.options, (PhotoOptions{DateRule::kTaken, true, 0}));  // the offset is not kept
  EXPECT_TRUE(messages_.empty());
  // An empty work folder means that there is none, and saving reports failure.
  EXPECT_FALSE(SaveOptions("", PhotoOptions{}));
}

}  // namespace
}  // namespace tokivo::test_support
