// The conversation of a batch, as both windows show it, against a view that writes down what it is
// asked to show: real batches on real files in a temp folder, each case one row. Then the
// type-ahead rule and the log box's states.
#include "app/batch_conversation.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/type_ahead_rule.h"
#include "engine/rename_batch.h"
#include "platform/host.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FaultFileSystem;
using test_support::TempFolder;

// The returned word opens each box's entry in `FakeView::calls`, so the expected strings of the
// rows must begin with the same word. A plain kOk box counts as a warning, which is how the note
// about an incomplete log appears in the rows. The switch has no default; a value outside the four
// kinds gives an empty word.
const char* KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::kOk:
      return "warning";
    case MessageKind::kOkCancel:
      return "question";
    case MessageKind::kInformation:
      return "information";
    case MessageKind::kError:
      return "error";
  }
  return "";
}

// Writes down every primitive it is asked for; the clock moves on by `tickMs` at each look.
class FakeView : public BatchView {
 public:
  // Both answers are read when the box is shown, so a row's script may change them until the batch
  // runs.
  bool answerQuestion = true;
  bool answerConfirmation = true;
  // Left empty, it cancels nothing; `ShowProgress` tests for that first, because calling an empty
  // std::function throws.
  std::function<bool(const std::string& text)> cancelAt;  // Cancel clicked at this progress text
  int64_t tickMs = 10;
  int64_t now = 1000;
  std::vector<std::string> calls;
  int busyChanges = 0;

  // The clock moves before it is read: with the defaults the first look gives 1010 and the second
  // 1020. With `tickMs` 0 it stands still and a test moves `now` by hand.
  int64_t NowMs() override { return now += tickMs; }
  int32_t ReadLogCheckBox() override { return 1; }  // the log is kept
  void BringToFront() override {}
  // The details are joined to the text with " | ", so one string holds the whole box and its list
  // in order. Only a question can be declined; the other kinds return true whatever
  // `answerQuestion` says.
  bool ShowBox(const std::string& text, MessageKind kind,
               const std::vector<std::string>& details) override {
    std::string call = std::string(KindName(kind)) + " " + text;
    for (const std::string& line : details) call += " | " + line;
    calls.push_back(call);
    return kind != MessageKind::kOkCancel || answerQuestion;
  }
  // Recorded line by line in the listing's own order. A file that gets no new name has nothing
  // after its arrow, as in "c.jpg -> ".
  bool ShowConfirmation(const RenameListing& listing) override {
    std::string call = "confirmation";
    for (std::size_t i = 0; i < listing.size(); ++i) call += " | " + listing.Line(i);
    calls.push_back(call);
    return answerConfirmation;
  }
  // Each change is counted as well as recorded, so that a busy cursor left on shows as an odd
  // count at the end of a row.
  void SetBusyCursor(bool busy) override {
    ++busyChanges;
    calls.push_back(busy ? "busy" : "idle");
  }
  void OpenProgress() override { calls.push_back("progress"); }
  // Progress texts are left out of `calls`, so the expected lists do not depend on how many there
  // are. Returning true is the fake's click on Cancel.
  bool ShowProgress(const std::string& text, int64_t /*done*/, int64_t /*total*/) override {
    return cancelAt && cancelAt(text);
  }
  void CloseProgress() override { calls.push_back("progress closed"); }
};

// Two photos share this date, so both new names begin with 20090118_102223 and only the numbers
// _001 and _002 keep them apart.
const std::string kDate = "2009:01:18 10:22:23";
const std::string kAsk = std::string("question ") + kAskToProceedText;

// Position 0 means that the text begins with the words; when they are missing, find gives npos,
// which is not 0 either.
bool IsRenaming(const std::string& text) { return text.find("リネームしています") == 0; }
bool IsScanning(const std::string& text) { return text.find("日付を読み取っています") == 0; }

TEST(BatchConversationTest, ShowsEachStageOfABatchOnTheView) {
  struct Row {
    const char* name;
    // Runs after the view, the conversation and the file system are built and before the batch
    // starts, so it can change any of them for its row.
    std::function<void(FakeView&, BatchConversation&, FaultFileSystem&, const std::string& work)>
        script;
    std::vector<std::string> calls;  // "{p}/" stands for the photos' folder and a separator
    std::vector<std::string> namesAfter;
  };
  const std::vector<Row> rows = {
      {"question declined",
       [](FakeView& view, BatchConversation&, FaultFileSystem&, const std::string&) {
         // The batch ends at the first question, before the busy cursor is set, so neither "busy"
         // nor "idle" is expected.
         view.answerQuestion = false;
       },
       {kAsk},
       {"a.jpg", "b.jpg", "c.jpg"}},
      {"confirmation declined",
       [](FakeView& view, BatchConversation&, FaultFileSystem&, const std::string&) {
         // By now the files have been read under the busy cursor, so "idle" must still follow
         // although nothing is renamed.
         view.answerConfirmation = false;
       },
       {kAsk, "busy",
        "confirmation | c.jpg ->  | a.jpg -> 20090118_102223_001.jpg | b.jpg -> "
        "20090118_102223_002.jpg",
        "idle"},
       {"a.jpg", "b.jpg", "c.jpg"}},
      {"renamed, with the summary and its list",
       [](FakeView&, BatchConversation&, FaultFileSystem&, const std::string&) {},
       {kAsk, "busy",
        "confirmation | c.jpg ->  | a.jpg -> 20090118_102223_001.jpg | b.jpg -> "
        "20090118_102223_002.jpg",
        "information 2 コのファイルをリネームしたのだ。しかし、\n1 "
        "コのファイルはリネームできなかったのだ。 | {p}/c.jpg (日付なし)",
        "idle"},
       {"20090118_102223_001.jpg", "20090118_102223_002.jpg", "c.jpg"}},
      {"progress while long, closed before each box",
       [](FakeView&, BatchConversation& conversation, FaultFileSystem&, const std::string&) {
         // With no delay even three small files open the progress window. It is expected twice,
         // once for the work before the confirmation and once for the renames, and closed each
         // time before the box that follows.
         conversation.SetProgressDelay(0);
       },
       {kAsk, "busy", "progress", "progress closed",
        "confirmation | c.jpg ->  | a.jpg -> 20090118_102223_001.jpg | b.jpg -> "
        "20090118_102223_002.jpg",
        "progress", "progress closed",
        "information 2 コのファイルをリネームしたのだ。しかし、\n1 "
        "コのファイルはリネームできなかったのだ。 | {p}/c.jpg (日付なし)",
        "idle"},
       {"20090118_102223_001.jpg", "20090118_102223_002.jpg", "c.jpg"}},
      {"Cancel during the renames: the summary says so and lists the rest",
       [](FakeView& view, BatchConversation& conversation, FaultFileSystem&, const std::string&) {
         conversation.SetProgressDelay(0);
         view.tickMs = 60;  // every progress call is shown
         view.cancelAt = [](const std::string& text) {
           // The space before the 2 keeps a text with "12 / " from matching. Cancel comes at the
           // second rename, when a.jpg already has its new name: the summary counts 1 renamed and
           // 2 not, c.jpg for want of a date and b.jpg because of the stop.
           return IsRenaming(text) && text.find(" 2 / ") != std::string::npos;
         };
       },
       {kAsk, "busy", "progress", "progress closed",
        "confirmation | c.jpg ->  | a.jpg -> 20090118_102223_001.jpg | b.jpg -> "
        "20090118_102223_002.jpg",
        "progress", "progress closed",
        "information 1 コのファイルをリネームしたのだ。しかし、\n2 "
        "コのファイルはリネームできなかったのだ。\n途中で中止したのだ。 | {p}/c.jpg (日付なし) | "
        "{p}/b.jpg (中止)",
        "idle"},
       {"20090118_102223_001.jpg", "b.jpg", "c.jpg"}},
      {"stop while scanning: nothing shown after it, nothing renamed",
       [](FakeView& view, BatchConversation& conversation, FaultFileSystem&, const std::string&) {
         // Cancel reaches the batch only through the answer of `ShowProgress`, so the progress
         // window has to come up in this short scan too.
         conversation.SetProgressDelay(0);
         // Every progress call is shown: the scan's stage may be told only once, when the heads
         // were all read while the walk still went on.
         view.tickMs = 60;
         view.cancelAt = IsScanning;
       },
       {kAsk, "busy", "progress", "progress closed", "idle"},
       {"a.jpg", "b.jpg", "c.jpg"}},
      {"a log line not written: the warning follows the summary",
       [](FakeView&, BatchConversation&, FaultFileSystem& files, const std::string& work) {
         // Only the log's line fails; the names afterwards are those of the plain renamed row, and
         // the warning is an extra box after the summary, still under the busy cursor.
         files.Fail(FaultFileSystem::Call::kAppendLine, work + kPathSeparator + kRenameLogName, 1);
       },
       {kAsk, "busy",
        "confirmation | c.jpg ->  | a.jpg -> 20090118_102223_001.jpg | b.jpg -> "
        "20090118_102223_002.jpg",
        "information 2 コのファイルをリネームしたのだ。しかし、\n1 "
        "コのファイルはリネームできなかったのだ。 | {p}/c.jpg (日付なし)",
        std::string("warning ") + kLogIncompleteText, "idle"},
       {"20090118_102223_001.jpg", "20090118_102223_002.jpg", "c.jpg"}},
      {"an exception: the error note once the cursor is back",
       [](FakeView&, BatchConversation&, FaultFileSystem& files, const std::string&) {
         // The hook throws when a photo's head is read, so the batch breaks off before the
         // confirmation and no name changes. The error box is expected after "idle", not before
         // it.
         files.beforeCall = [](FaultFileSystem::Call call, const std::string&) {
           if (call == FaultFileSystem::Call::kReadFileHead) throw std::bad_alloc();
         };
       },
       {kAsk, "busy", "idle", std::string("error ") + kErrorNoteText},
       {"a.jpg", "b.jpg", "c.jpg"}},
  };
  // Each row builds its own folder, batch, view and conversation, so no answer, clock or renamed
  // file carries over to the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder temp;
    const std::string photos = temp.Join("photos");
    test_support::WriteFile(photos + "/a.jpg", test_support::JpegWithDates({kDate}));
    test_support::WriteFile(photos + "/b.jpg", test_support::JpegWithDates({kDate}));
    // A JPEG without dates is the file that cannot be renamed; it gives the listing its empty new
    // name and the summary its one failure.
    test_support::WriteFile(photos + "/c.jpg", test_support::JpegWithDates({}));
    const std::string work = temp.Join("work");
    test_support::MakeFolders(work);
    RenameBatch batch;
    FakeView view;
    // The view and the batch are declared before the conversation that works on them, so they are
    // destroyed after it.
    BatchConversation conversation(view, batch);
    FaultFileSystem files;
    {
      // Its destructor runs at the closing brace of this block, before the checks below and while
      // `files` and the temp folder still exist.
      const test_support::ReadersLeftBehindAwaited readersEnded;
      row.script(view, conversation, files, work);

      // True says only that the batch was started: the declined, cancelled and throwing rows
      // expect it as well.
      EXPECT_TRUE(conversation.Run([&] {
        Drop drop = MakeDrop({photos});
        RunRenameBatch(batch, conversation, drop, files, work);
      }));
    }

    std::vector<std::string> expected;
    // Taken by copy, because the placeholder is replaced in place and the row is const.
    for (std::string call : row.calls) {
      // Replaces every "{p}/", four characters, by the real folder and the host's separator, until
      // none is found. The text put in must not hold the mark itself, or the loop would not end.
      for (std::size_t at; (at = call.find("{p}/")) != std::string::npos;) {
        call.replace(at, 4, photos + kPathSeparator);
      }
      expected.push_back(call);
    }
    // The whole list is compared, so a box too many, one missing or two in the wrong order fails
    // the row.
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(test_support::ListNames(photos), row.namesAfter);
    EXPECT_FALSE(conversation.running());
    // A question declined at the start gives 0 changes, which is even too.
    EXPECT_EQ(view.busyChanges % 2, 0) << "every busy cursor was ended";
  }
}

// After a batch that threw, the next one runs as usual; a batch asked for while one runs is not
// started.
TEST(BatchConversationTest, TheNextBatchRunsAfterAnExceptionAndNoneRunsInsideAnother) {
  RenameBatch batch;
  FakeView view;
  BatchConversation conversation(view, batch);
  // The exception does not leave `Run`: the call still returns true, and the conversation shows
  // the error box itself.
  EXPECT_TRUE(conversation.Run([] { throw std::bad_alloc(); }));
  int ran = 0;
  // Starts as true, so that the check for false below proves that the inner call really returned
  // it.
  bool nested = true;
  EXPECT_TRUE(conversation.Run([&] {
    ++ran;
    nested = conversation.Run([&] { ++ran; });
  }));
  // A count of 2 would mean that the inner batch ran inside the outer one.
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(nested);
  // The only box is the one from the batch that threw; the refused batch shows nothing.
  EXPECT_EQ(view.calls, std::vector<std::string>{std::string("error ") + kErrorNoteText});
}

// The main dialog takes no Enter within the quiet time after any box of a batch closed: the second
// press of a double press at the summary does not close the program.
TEST(BatchConversationTest, MainDialogIgnoresEnterJustAfterABoxOfABatch) {
  RenameBatch batch;
  FakeView view;
  // The clock is stopped, so the time at which a box closes is exactly `view.now`, and the limits
  // below can be tested to the millisecond.
  view.tickMs = 0;
  BatchConversation conversation(view, batch);
  EXPECT_TRUE(conversation.MainDialogTakesEnter(view.now)) << "no batch yet";
  conversation.Report("0 コのファイルをリネームしたのだ。");
  const int64_t closed = view.now;
  EXPECT_FALSE(conversation.MainDialogTakesEnter(closed + 120));
  // The quiet time ends at its full length: one millisecond less is refused, the exact value is
  // taken.
  EXPECT_FALSE(conversation.MainDialogTakesEnter(closed + kTypeAheadQuietMs - 1));
  EXPECT_TRUE(conversation.MainDialogTakesEnter(closed + kTypeAheadQuietMs));
  // Puts the question well after the first box, so the 300 ms below are counted from the
  // question's own closing, 5300 ms after the summary's.
  view.now += 5000;
  EXPECT_FALSE(conversation.AskOkCancel(kAskToProceedText) && false);
  EXPECT_FALSE(conversation.MainDialogTakesEnter(view.now + 300)) << "after the question too";
}

TEST(TypeAheadRuleTest, GuardedBoxTakesAnAnswerKeyOnlyOnceItsQuietTimeHasPassed) {
  struct Row {
    const char* name;
    // Negative when the key was pressed before the box came forward; no value while the box is not
    // in front at all.
    std::optional<int64_t> sinceBroughtForwardMs;
    // A key that repeats because it is held down is refused however long the box has been there,
    // 5000 ms in the row below.
    bool autoRepeat;
    bool taken;
  };
  const Row rows[] = {
      {"at once", 20, false, false},
      {"just before the end", kTypeAheadQuietMs - 1, false, false},
      {"after the quiet time", kTypeAheadQuietMs, false, true},
      {"pressed before the box came forward", -300, false, false},
      {"held down", 5000, true, false},
      {"still behind another program", std::nullopt, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GuardedBoxTakesKey(row.sinceBroughtForwardMs, row.autoRepeat), row.taken);
  }
  // No value means the opposite here: no box has closed yet, so there is nothing to wait for and
  // Enter is taken.
  EXPECT_TRUE(MainDialogTakesEnter(std::nullopt));
  EXPECT_FALSE(MainDialogTakesEnter(kTypeAheadQuietMs - 1));
  EXPECT_TRUE(MainDialogTakesEnter(kTypeAheadQuietMs));
}

TEST(LogBoxTest, ThreeStatesMapToTheLogFlagAndAClickReachesOnlyTwo) {
  struct Row {
    int32_t flag;
    // The flag as `CheckStateOf` leaves it: 0, 1 and 2 stay, while 3 and -1 become 0.
    int32_t flagAfterLoad;
    CheckState shown;
    CheckState afterClick;
  };
  const Row rows[] = {
      {0, 0, CheckState::kUnticked, CheckState::kTicked},
      {1, 1, CheckState::kTicked, CheckState::kUnticked},
      {2, 2, CheckState::kIndeterminate, CheckState::kTicked},
      {3, 0, CheckState::kUnticked, CheckState::kTicked},
      {-1, 0, CheckState::kUnticked, CheckState::kTicked},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flag);
    // A copy, because `CheckStateOf` corrects the flag it is given and the row is const.
    int32_t flag = row.flag;
    EXPECT_EQ(CheckStateOf(flag), row.shown);
    EXPECT_EQ(flag, row.flagAfterLoad);
    // The way back from the box to the flag: the third state gives 2 again, so a loaded 2 is kept
    // if nobody clicks, and a loaded 3 is saved as 0.
    EXPECT_EQ(LogFlagOf(row.shown), row.flagAfterLoad);
    // A click on the third state ticks the box, and from there clicks only swap ticked and
    // unticked.
    EXPECT_EQ(StateAfterClick(row.shown), row.afterClick);
  }
}

}  // namespace
}  // namespace tokivo
