// tokivo-cli end to end: the real binary, copied into a fresh folder of its own (so that its work
// folder and rename log belong to the test), run on real photos in a temp folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/run_program.h"
#include "tests/support/temp_folder.h"

namespace tokivo::test_support {
namespace {

// Each test starts the copied binary as a separate process and judges it from outside: by its exit
// status, by what it prints, and by the files it leaves. The fixture lays out a bin folder and a
// photos folder, AddPhoto fills the second, and Run starts the binary with the temp folder as its
// working folder. The log and journal written by one run are still there for the next run of the
// same test, so the order of runs matters, above all for undo. Exit status 0 stands for success, 1
// for something not done, 2 for wrong usage and 3 for a declined question.
constexpr const char* kAsk = "本当に実行するのけ？";
// Has no line end of its own, so an exact comparison with stderr has to add one.
constexpr const char* kErrorNote =
    "何らかの理由でリネーム出来なかったファイルがある。\n\nかたじけない。";

// A final line feed adds no empty last element: "a\nb\n" gives two lines and an empty text gives
// none, so size() counts the records of a log. Text without the final line feed gives the same
// result, so a test that cares must look at the last byte itself.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// What a terminal shows, with its line ends back to line feeds.
std::string FromTerminal(std::string text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a carriage return directly before a line feed is dropped: "a\r\nb\rc" becomes
    // "a\nb\rc". The bound on i + 1 keeps a carriage return at the very end from being looked
    // past.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    }
    plain.push_back(text[i]);
  }
  return plain;
}

// GoogleTest builds a new fixture object for each test, so no log, journal or settings file
// carries over from one test to another.
class TokivoCliTest : public ::testing::Test {
 protected:
  // The bin folder has to exist before copy_file, which makes no folders and throws on failure.
  // The work folder is deliberately not made here, because tests check that the program makes it.
  TokivoCliTest() {
    MakeFolders(BinFolder());
    MakeFolders(Photos());
    std::filesystem::copy_file(TOKIVO_CLI_PATH, Program());
  }

  std::string BinFolder() const { return temp_.Join("bin"); }
  std::string Program() const { return temp_.Join("bin/tokivo-cli"); }
  // The program looks for its work folder beside its own binary, not in the working folder, which
  // is why each test runs a copy.
  std::string WorkFolder() const { return temp_.Join("bin/work"); }
  std::string LogPath() const { return temp_.Join("bin/work/renamelog.txt"); }
  std::string PrefPath() const { return temp_.Join("bin/work/Tokivo.pref"); }
  std::string Photos() const { return temp_.Join("photos"); }
  std::string Photo(const std::string& name) const { return Photos() + "/" + name; }

  // An empty list of dates makes a photo that the program reports as having no date. The name may
  // include a sub-folder, as in "sub/a.jpg".
  void AddPhoto(const std::string& name, const std::vector<std::string>& dates) {
    WriteFile(Photo(name), JpegWithDates(dates));
  }

  // Relative paths in args resolve against the temp folder. The input does not count as a
  // terminal, so a run that would ask a question is declined unless --yes is given.
  ProgramResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunProgram(Program(), args, input, temp_.path());
  }

  TempFolder temp_;
};

TEST_F(TokivoCliTest, FreshCopyStartsWithDefaultsAndCreatesItsOwnWork) {
  AddPhoto("a.jpg", {"2009:01:18 10:22:23"});
  AddPhoto("b.jpg", {"2009:01:18 10:22:23"});

  // Without --yes this run would be declined with exit status 3 and rename nothing.
  const ProgramResult result = Run({"--yes", Photos()});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Numeric suffixes and the log on: the defaults.
  EXPECT_EQ(ListNames(Photos()),
            (std::vector<std::string>{"20090118_102223_001.jpg", "20090118_102223_002.jpg"}));
  EXPECT_EQ(Lines(ReadFile(LogPath())).size(), 2u);
  // The settings file is never written.
  EXPECT_EQ(ListNames(BinFolder()), (std::vector<std::string>{"tokivo-cli", "work"}));
  // Comparing the whole listing also catches any stray file, such as a settings file written with
  // the defaults.
  EXPECT_EQ(ListNames(WorkFolder()),
            (std::vector<std::string>{"renamejournal.txt", "renamelog.txt"}));
}

TEST_F(TokivoCliTest, DryRunPrintsTheListingAndStops) {
  AddPhoto("a.jpg", {"2009:01:18 10:22:23"});
  AddPhoto("b.jpg", {});
  // Two dates in one photo: the name must come from 2010, and the upper-case extension must
  // survive.
  AddPhoto("c.JPG", {"2010:01:01 00:00:00", "2008:05:05 05:05:05"});
  AddPhoto("d.jpg", {"2009:01:18 10:22:23"});

  const ProgramResult result = Run({"--dry-run", "--suffix=alpha", Photos()});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");  // no question asked, even with input that is not a terminal
  const std::vector<std::string> lines = Lines(result.out);
  // The listing is not in folder order: the undated entry comes first, then the dated ones from
  // oldest to newest, 2009 before 2010.
  ASSERT_EQ(lines.size(), 4u) << result.out;
  EXPECT_EQ(lines[0], "b.jpg -> ");
  // The same-second pair, in the folder listing's order: the first keeps the bare name.
  EXPECT_EQ((std::set<std::string>{lines[1].substr(0, 9), lines[2].substr(0, 9)}),
            (std::set<std::string>{"a.jpg -> ", "d.jpg -> "}));
  EXPECT_EQ(lines[1].substr(9), "20090118_102223.jpg");
  EXPECT_EQ(lines[2].substr(9), "20090118_102223_a.jpg");
  EXPECT_EQ(lines[3], "c.JPG -> 20100101_000000.JPG");
  // Lines gives the same result with or without a final line feed, so it is checked here.
  EXPECT_EQ(result.out.back(), '\n');

  EXPECT_EQ(ListNames(Photos()), (std::vector<std::string>{"a.jpg", "b.jpg", "c.JPG", "d.jpg"}));
  EXPECT_FALSE(FileExists(LogPath()));
}

TEST_F(TokivoCliTest, YesRenamesReportsAndLogsBothLineForms) {
  AddPhoto("a.jpg", {"2009:01:18 10:22:23"});
  AddPhoto("b.jpg", {});

  const ProgramResult result = Run({"--yes", Photos()});
  // One undated photo is enough for exit status 1, although the other one is renamed.
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out,
            "b.jpg -> \n"
            "a.jpg -> 20090118_102223.jpg\n"
            "1 コのファイルをリネームしたのだ。しかし、\n"
            "1 コのファイルはリネームできなかったのだ。\n");
  // The full path and the reason go to stderr, while stdout keeps the listing and the counts.
  EXPECT_EQ(result.err, "リネームできなかったファイル / not renamed:\n  " + Photo("b.jpg") +
                            " (日付なし / no date)\n");
  EXPECT_EQ(ListNames(Photos()), (std::vector<std::string>{"20090118_102223.jpg", "b.jpg"}));

  const std::vector<std::string> log = Lines(ReadFile(LogPath()));
  ASSERT_EQ(log.size(), 2u);
  // rfind with a start of 0 can match only at position 0, which makes it a "starts with" test. The
  // text after the last " / " is left unchecked. The log follows the listing's order, so the
  // undated entry comes first here too.
  EXPECT_EQ(log[0].rfind("# Error! " + Photo("b.jpg") + " / ", 0), 0u) << log[0];
  EXPECT_EQ(log[1].rfind(Photo("a.jpg") + " -> 20090118_102223.jpg / ", 0), 0u) << log[1];
}

TEST_F(TokivoCliTest, EveryEntryRenamedExitsZeroWithTheOneCountSummary) {
  AddPhoto("a.jpg", {"2009:01:18 10:22:23"});
  const ProgramResult result = Run({"--yes", "--no-log", Photos()});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "a.jpg -> 20090118_102223.jpg\n1 コのファイルをリネームしたのだ。\n");
  EXPECT_FALSE(FileExists(LogPath()));
}

// A path too long to be taken is named with its reason, and counts for exit 1, in a dry run as in
// a run; the run adds the error note.
TEST_F(TokivoCliTest, RefusedPathIsNamedAndExitsOne) {
  // 1100 bytes of folder plus the 6 of "/x.jpg" make a path of 1106 bytes, past the 1023 that the
  // collection takes.
  const std::string tooLong = FolderOfLength(temp_, 1100) + "/x.jpg";
  WriteFile(tooLong, JpegWithDates({"2009:01:18 10:22:23"}));
  const std::string named = "リネームできなかったファイル / not renamed:\n  " + tooLong +
                            " (パスが長すぎる / path too long)\n";
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    AddPhoto("a.jpg", {"2009:01:18 10:22:23"});
    const ProgramResult result =
        Run({dryRun ? "--dry-run" : "--yes", "--no-log", tooLong, Photo("a.jpg")});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out,
              dryRun ? "a.jpg -> 20090118_102223.jpg\n"
                     : "a.jpg -> 20090118_102223.jpg\n1 コのファイルをリネームしたのだ。\n");
    // In a run the general note comes before the named paths; a dry run prints the names alone.
    EXPECT_EQ(result.err, dryRun ? named : std::string(kErrorNote) + "\n" + named);
    EXPECT_EQ(ListNames(Photos()),
              std::vector<std::string>{dryRun ? "a.jpg" : "20090118_102223.jpg"});
    EXPECT_TRUE(FileExists(tooLong));
    // Clears the renamed photo so that each round starts with a.jpg alone. After the dry run there
    // is nothing to remove, and remove then returns false instead of throwing.
    std::filesystem::remove(Photos() + "/20090118_102223.jpg");
  }
}

TEST_F(TokivoCliTest, UsageErrorsExitTwoWithTheUsageOnStderr) {
  // A photo that could be renamed is present, so a run that went ahead in spite of the bad
  // arguments would show in the final listing.
  AddPhoto("a.jpg", {"2009:01:18 10:22:23"});
  struct Row {
    const char* name;
    std::vector<std::string> args;
  };
  // The last row shows that a suffix value must be joined with "=": a separate argument after
  // --suffix does not serve as one. The rows with --yes show that it does not push a bad command
  // line through.
  const std::vector<Row> rows = {
      {"no arguments", {}},
      {"options but no PATH", {"--yes", "--dry-run"}},
      {"unknown option", {"--yes", "--frobnicate", Photos()}},
      {"short option", {"-y", Photos()}},
      {"unknown suffix", {"--suffix=greek", Photos()}},
      {"suffix without value", {"--suffix", Photos()}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProgramResult result = Run(row.args);
    EXPECT_EQ(result.exitStatus, 2);
    // The usage stays out of stdout, where a script would read the listing.
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(Contains(result.err, "Usage:  tokivo-cli [--yes] [--dry-run]")) << result.err;
    EXPECT_TRUE(Contains(result.err, "使い方: tokivo-cli")) << result.err;
  }
  EXPECT_EQ(ListNames(Photos()), std::vector<std::string>{"a.jpg"});
}

TEST_F(TokivoCliTest, UndoAndHistoryWithoutTheLog) {
  AddPhoto("a.jpg", {"2009:01:18 10:22:23"});
  AddPhoto("b.jpg", {"2010:02:03 04:05:06"});
  // The journal from this run is what all later steps read, so the test stops here if the run
  // fails.
  ASSERT_EQ(Run({"--yes", "--no-log", Photos()}).exitStatus, 0);
  const std::vector<std::string> renamed = {"20090118_102223.jpg", "20100203_040506.jpg"};
  ASSERT_EQ(ListNames(Photos()), renamed);
  // The journal is kept whether or not the log is.
  EXPECT_EQ(ListNames(WorkFolder()), std::vector<std::string>{"renamejournal.txt"});

  const ProgramResult history = Run({"--history"});
  EXPECT_EQ(history.exitStatus, 0) << history.err;
  const std::vector<std::string> lines = Lines(history.out);
  ASSERT_EQ(lines.size(), 2u) << history.out;
  // The run's number and two spaces open the line; this number is what --undo accepts as an
  // argument.
  EXPECT_EQ(lines[0].rfind("1  ", 0), 0u) << lines[0];
  EXPECT_TRUE(
      Contains(lines[0], "2 リネーム / renamed, 0 できず / not renamed, 2 戻せる / to undo"))
      << lines[0];
  EXPECT_EQ(lines[1], "    " + Photos() + "/");

  const ProgramResult dryRun = Run({"--undo", "--dry-run"});
  EXPECT_EQ(dryRun.exitStatus, 0) << dryRun.err;
  // Undo works backwards: b.jpg has the later date and was renamed last, so it is put back first.
  EXPECT_EQ(dryRun.out, "20100203_040506.jpg -> b.jpg\n20090118_102223.jpg -> a.jpg\n");
  EXPECT_EQ(ListNames(Photos()), renamed);
  EXPECT_EQ(Run({"--undo"}).exitStatus, 3);  // input is no terminal: declined
  EXPECT_EQ(ListNames(Photos()), renamed);

  const ProgramResult undo = Run({"--undo", "--yes"});
  EXPECT_EQ(undo.exitStatus, 0) << undo.err;
  EXPECT_EQ(ListNames(Photos()), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  // The undo is recorded as a run of its own, so it becomes number 2 and can itself be undone by
  // number.
  EXPECT_TRUE(Contains(Run({"--history"}).out, "1 の取り消し / undo of 1"));
  // Without a number, --undo does not pick the earlier undo: it finds nothing left to put back and
  // exits with 1.
  const ProgramResult nothing = Run({"--undo", "--yes"});
  EXPECT_EQ(nothing.exitStatus, 1);
  EXPECT_TRUE(Contains(nothing.out, "元に戻せるリネームはないのだ。")) << nothing.out;

  // The undo of the undo.
  EXPECT_EQ(Run({"--undo", "2", "--yes"}).exitStatus, 0);
  // Undoing run 2 brings back the dated names.
  EXPECT_EQ(ListNames(Photos()), renamed);
}

// Whatever the arguments hold, nothing the program prints of them reaches the terminal as a
// control: a file named like an option and reached by a glob cannot retitle or clear the terminal.
TEST_F(TokivoCliTest, ArgumentsArePrintedEscaped) {
  // Holds a title sequence, a clear-screen sequence and U+2028 as its three UTF-8 bytes. A hex
  // escape in C++ takes in every hex digit that follows, so the characters after these escapes
  // must not be hex digits; "]", "[" and the "x" of "x.jpg" end them.
  const std::string hostile = "--\x1b]0;PWNED\x07\x1b[2J\xe2\x80\xa8x.jpg";
  const std::string shown = "--\\x1B]0;PWNED\\x07\\x1B[2J\\u{2028}x.jpg";
  // The same text is tried as an unknown option and, after "--", as a path that names no file, so
  // both kinds of error message are covered.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{hostile, Photos()}, {"--yes", "--", hostile}}) {
    const ProgramResult result = Run(args);
    EXPECT_TRUE(Contains(result.err, shown)) << result.err;
    EXPECT_FALSE(Contains(result.err, "\x1b")) << result.err;
    EXPECT_FALSE(Contains(result.err, "\xe2\x80\xa8")) << result.err;
  }
}

TEST_F(TokivoCliTest, HelpAndVersion) {
  const ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // An exact comparison, so a change of the version number has to be made here too.
  EXPECT_EQ(version.out, "tokivo-cli 0.0.2\n");

  const ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(Contains(help.out, "使い方: tokivo-cli")) << help.out;
  EXPECT_TRUE(Contains(help.out, "Usage:  tokivo-cli")) << help.out;
  EXPECT_TRUE(Contains(help.out, "--dry-run")) << help.out;
  // Help that was asked for goes to stdout with status 0; the usage after a wrong command line
  // goes to stderr with status 2.
  EXPECT_EQ(help.err, "");
}

TEST_F(TokivoCliTest, InputThatIsNotATerminalAnswersNo) {
  AddPhoto("a.jpg", {"2009:01:18 10:22:23"});

  // The input would answer yes to both questions if it were read, so the refusal must come from
  // its not being a terminal.
  const ProgramResult result = Run({Photos()}, "y\ny\n");
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, "");  // declined before the listing
  // The question is still printed, which tells the user why nothing happened.
  EXPECT_TRUE(Contains(result.err, kAsk)) << result.err;
  EXPECT_EQ(ListNames(Photos()), std::vector<std::string>{"a.jpg"});
  EXPECT_FALSE(FileExists(LogPath()));
}

TEST_F(TokivoCliTest, QuestionsOnATerminal) {
  struct Row {
    const char* name;
    std::string typed;
    int exitStatus;
    std::vector<std::string> namesAfter;
  };
  // Two questions are asked, and a yes is needed at each. "yes" and "Y" count as yes; end of input
  // or Enter alone counts as no.
  const std::vector<Row> rows = {
      {"no at the first question", "n\n", 3, {"a.jpg"}},
      {"nothing typed", "", 3, {"a.jpg"}},
      {"yes, then no at the confirmation", "y\nn\n", 3, {"a.jpg"}},
      {"yes, then just Enter", "yes\n\n", 3, {"a.jpg"}},
      {"yes to both", "y\nY\n", 0, {"20090118_102223.jpg"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own folder, because the last row renames its photo. The work folder of the
    // fixture is shared by all rows.
    TempFolder photos;
    WriteFile(photos.Join("a.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));

    // On a terminal, stdout and stderr both arrive in result.out, so the question is looked for
    // there.
    const ProgramResult result = RunOnTerminal(Program(), {photos.path()}, row.typed, temp_.path());
    const std::string shown = FromTerminal(result.out);
    EXPECT_EQ(result.exitStatus, row.exitStatus) << shown;
    EXPECT_EQ(ListNames(photos.path()), row.namesAfter);
    EXPECT_TRUE(Contains(shown, kAsk)) << shown;
    const bool listed = Contains(shown, "a.jpg -> 20090118_102223.jpg\n");
    // The listing appears exactly when the first answer begins with "y". For an empty answer rfind
    // gives npos, so no listing is expected.
    EXPECT_EQ(listed, row.typed.rfind("y", 0) == 0) << shown;
    // The confirmation comes only with the listing. The first question also contains 実行する, so the
    // full-width exclamation mark is what tells the two apart.
    EXPECT_EQ(Contains(shown, "実行する！"), listed) << shown;
  }
}

TEST_F(TokivoCliTest, SettingsAreReadAndNeverWritten) {
  struct Row {
    const char* name;
    // Two raw bytes: the first picks the suffix (0 numeric, 1 alphabetic), the second the log. The
    // rows build it with an explicit length of 2, since a plain C string would end at the zero
    // byte.
    std::string pref;
    std::vector<std::string> options;
    std::vector<std::string> namesAfter;
    bool logged;
  };
  // For two photos of the same second, the alphabetic style leaves the first name bare and adds _a
  // to the second; the numeric style numbers both, from _001.
  const std::vector<std::string> alpha = {"20090118_102223.jpg", "20090118_102223_a.jpg"};
  const std::vector<std::string> numeric = {"20090118_102223_001.jpg", "20090118_102223_002.jpg"};
  const std::vector<Row> rows = {
      {"alphabetic, no log", std::string("\x01\x00", 2), {}, alpha, false},
      {"options override for the run",
       std::string("\x01\x00", 2),
       {"--suffix=numeric", "--log"},
       numeric,
       true},
      {"numeric and log, overridden",
       std::string("\x00\x01", 2),
       {"--suffix=alpha", "--no-log"},
       alpha,
       false},
      {"log byte 2 keeps the log", std::string("\x00\x02", 2), {}, numeric, true},
      {"log byte outside 0 to 2 turns it off", std::string("\x00\x05", 2), {}, numeric, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder photos;
    WriteFile(photos.Join("a.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));
    WriteFile(photos.Join("b.jpg"), JpegWithDates({"2009:01:18 10:22:23"}));
    WriteFile(PrefPath(), row.pref);
    // A row that logs leaves the file behind, and the next row, which expects no log, would then
    // fail. Removing a file that is not there is no error.
    std::filesystem::remove(LogPath());

    std::vector<std::string> args = row.options;
    args.push_back("--yes");
    args.push_back(photos.path());
    const ProgramResult result = Run(args);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ListNames(photos.path()), row.namesAfter);
    EXPECT_EQ(FileExists(LogPath()), row.logged);
    // The bytes must be unchanged even when options override them or the log byte is out of range:
    // a 5 stays a 5.
    EXPECT_EQ(ReadFile(PrefPath()), row.pref);
  }
}

// A log asked for that cannot be written (a plain file in the way of work, or no work folder at
// all) is told once at the end and counts for exit 1; the renames happen, and without a log asked
// for nothing is told.
TEST_F(TokivoCliTest, PlainFileNamedWorkRenamesAndTellsTheLogNotWritten) {
  // With a file in the folder's place neither the log nor the journal can be written, yet only a
  // missing log is reported.
  WriteFile(WorkFolder(), "not a folder");
  for (const char* log : {"--log", "--no-log"}) {
    SCOPED_TRACE(log);
    AddPhoto("a.jpg", {"2009:01:18 10:22:23"});
    const ProgramResult result = Run({"--yes", log, Photos()});
    // The conversion to std::string makes this compare text; two const char pointers would compare
    // addresses.
    const bool asked = std::string(log) == "--log";
    EXPECT_EQ(result.exitStatus, asked ? 1 : 0) << result.err;
    // Comparing the whole of stderr proves that the message comes once and that nothing else is
    // told.
    EXPECT_EQ(result.err, asked ? "LOGに書き込めなかった行があるのだ。\n" : "");
    EXPECT_EQ(ListNames(Photos()), std::vector<std::string>{"20090118_102223.jpg"});
    EXPECT_EQ(ReadFile(WorkFolder()), "not a folder");
    EXPECT_EQ(ListNames(BinFolder()), (std::vector<std::string>{"tokivo-cli", "work"}));
    // A photo left here would share its second with the next round's a.jpg, and both would then
    // get suffixes.
    std::filesystem::remove(Photos() + "/20090118_102223.jpg");
  }
}

TEST_F(TokivoCliTest, NoWorkFolderShowsTheStartUpMessageAndStillRenames) {
  // A location too long for the path split leaves the executable without a work folder.
  const std::string deep =
      temp_.Join(std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(40, 'f'));
  // The three names add up to 120 + 1 + 120 + 1 + 40 = 282 bytes below the temp folder, while each
  // stays under the usual 255-byte limit for a single name, so the folder can still be made.
  MakeFolders(deep);
  std::filesystem::copy_file(Program(), deep + "/tokivo-cli");
  AddPhoto("a.jpg", {"2009:01:18 10:22:23"});

  // Run would start the copy in the bin folder, so the deep copy is started directly.
  const ProgramResult result = RunProgram(deep + "/tokivo-cli", {"--yes", Photos()}, "", deep);
  EXPECT_EQ(result.exitStatus, 1) << "the log is on by default, and not written";
  EXPECT_EQ(result.err,
            "初期化に失敗しました（g_MyLocationPath）。\nLOGに書き込めなかった行があるのだ。\n");
  EXPECT_EQ(ListNames(Photos()), std::vector<std::string>{"20090118_102223.jpg"});
  EXPECT_EQ(ListNames(deep), std::vector<std::string>{"tokivo-cli"});
  // An empty location put in front of "/work/renamelog.txt" would name a file at the root of the
  // file system, so both such places are checked.
  EXPECT_FALSE(FileExists("/work/renamelog.txt"));
  EXPECT_FALSE(FileExists("/renamelog.txt"));
}

TEST_F(TokivoCliTest, PathsAreMadeAbsoluteAndNormalLikeADrop) {
  AddPhoto("sub/a.jpg", {"2009:01:18 10:22:23"});
  // Relative to the working folder (the temp folder), with ".", ".." and a trailing separator.
  const ProgramResult result = Run({"--yes", "./photos/sub/../sub/./"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<std::string> log = Lines(ReadFile(LogPath()));
  ASSERT_EQ(log.size(), 1u);
  // The dots, the ".." and the trailing separator are gone from the logged path, and no doubled
  // slash is left before a.jpg.
  EXPECT_EQ(log[0].rfind(Photos() + "/sub/a.jpg -> 20090118_102223.jpg / ", 0), 0u) << log[0];
}

TEST_F(TokivoCliTest, ProgressCounterOnlyOnATerminalAndOnlyPastAThousandFiles) {
  struct Row {
    const char* name;
    int files;
    bool onTerminal;
    bool counter;
  };
  // 1000 and 1001 files sit on either side of the limit; the third row has enough files but no
  // terminal.
  const std::vector<Row> rows = {
      {"1001 files on a terminal", 1001, true, true},
      {"1000 files on a terminal", 1000, true, false},
      {"1001 files, stderr not a terminal", 1001, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder photos;
    for (int i = 0; i < row.files; ++i) {
      WriteFile(photos.Join("p" + std::to_string(i) + ".jpg"),
                JpegWithDates({"2009:01:18 10:22:23"}, 64));
    }
    const std::vector<std::string> args = {"--dry-run", photos.path()};
    const ProgramResult result = row.onTerminal ? RunOnTerminal(Program(), args, "", temp_.path())
                                                : RunProgram(Program(), args, "", temp_.path());
    EXPECT_EQ(result.exitStatus, 0);
    // On a terminal the counter arrives mixed into result.out, because both streams share it.
    const std::string errorSide = row.onTerminal ? result.out : result.err;
    EXPECT_EQ(Contains(errorSide, "collecting"), row.counter);
    EXPECT_EQ(Contains(errorSide, "scanning 1001 / 1001"), row.counter);
    // One line feed for each listed file and no more, so the counter must not print any. A
    // terminal's "\r\n" still holds a single line feed, so the output needs no conversion first.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), row.files);
  }
}

}  // namespace
}  // namespace tokivo::test_support
