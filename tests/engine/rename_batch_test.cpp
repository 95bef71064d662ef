// The rename batch from the first question to the summary, on real files, with a scripted host
// that records every call it gets.
#include "engine/rename_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/host_file_system.h"
#include "engine/execute.h"
#include "platform/host.h"
#include "platform/path_split.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

// Reads the listing line by line through size() and Line(), so that a test can compare it whole.
std::vector<std::string> LinesOf(const RenameListing& listing) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < listing.size(); ++i) lines.push_back(listing.Line(i));
  return lines;
}

using test_support::FileExists;
using test_support::HostLines;
using test_support::HostPath;
using test_support::JpegWithDates;
using test_support::ListNames;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

using Calls = std::vector<std::string>;
using test_support::RecordingHost;

// A drop that counts its releases.
struct CountedDrop {
  int releases = 0;
  Drop drop;
  explicit CountedDrop(std::vector<std::string> paths) {
    drop.paths = std::move(paths);
    // The callback holds the address of this object, so the count is right only while the object
    // stays where it was made.
    drop.release = [this] { ++releases; };
  }
  // A copy's callback would still count in the object it was copied from, so copying is ruled out.
  CountedDrop(const CountedDrop&) = delete;
  CountedDrop& operator=(const CountedDrop&) = delete;
};

// The question as the recording host notes it: the call's name, a blank, the text.
const std::string kAsk = std::string("AskOkCancel ") + kAskToProceedText;

// A photo without a date text gets no planned name and ends up among the files not renamed.
std::string Undated() { return JpegWithDates({}); }
std::string Dated(const char* text) { return JpegWithDates({text}); }

// The second sentence comes with a failed count above zero, and the line about the stop comes
// last. The largest int32_t must print in full.
TEST(SummaryTextTest, OneCountUnlessSomethingWasNotRenamed) {
  struct Row {
    int32_t renamed;
    int32_t failed;
    const char* text;
    // Last and with a default, so that the rows of batches that ran to their end can leave it out.
    bool stopped = false;
  };
  const Row rows[] = {
      {0, 0, "0 コのファイルをリネームしたのだ。"},
      {3, 0, "3 コのファイルをリネームしたのだ。"},
      {0, 2,
       "0 コのファイルをリネームしたのだ。しかし、\n2 コのファイルはリネームできなかったのだ。"},
      {12, 1,
       "12 コのファイルをリネームしたのだ。しかし、\n1 "
       "コのファイルはリネームできなかったのだ。"},
      {2147483647, 0, "2147483647 コのファイルをリネームしたのだ。"},
      {2, 3,
       "2 コのファイルをリネームしたのだ。しかし、\n3 コのファイルはリネームできなかったのだ。\n"
       "途中で中止したのだ。",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(SummaryText(row.renamed, row.failed, row.stopped), row.text);
  }
}

// Two files of the same name in different folders show the same text before the arrow, since the
// folders are left out. The third entry has no plan and ends at the arrow.
TEST(RenameListingTest, ShowsFileNamesOnlyAndEveryEntry) {
  RenameBatch batch;
  StartList(batch);
  AppendPath(batch, "/a/IMG_1.JPG");
  AppendPath(batch, "/b/IMG_1.JPG");
  AppendPath(batch, "/b/nodate.jpg");
  AppendPath(batch, "/never/listed.jpg");
  batch.entryCount = 3;  // an entry past the count is never listed
  batch.list->SetPlan(0, std::nullopt, "/a/20090118_102223.JPG");
  batch.list->SetPlan(1, std::nullopt, "/b/20090118_102223_a.JPG");
  // The entry past the count gets a plan too, so that its absence from the listing can come from
  // the count alone.
  batch.list->SetPlan(3, std::nullopt, "/never/20090118_102223.jpg");
  EXPECT_EQ(LinesOf(RenameListing(batch)), (std::vector<std::string>{
                                               "IMG_1.JPG -> 20090118_102223.JPG",
                                               "IMG_1.JPG -> 20090118_102223_a.JPG",
                                               "nodate.jpg -> ",
                                           }));

  // A batch that never started a list and one whose list is empty both give a listing of no lines.
  RenameBatch empty;
  EXPECT_EQ(RenameListing(empty).size(), 0u);
  StartList(empty);
  EXPECT_EQ(RenameListing(empty).size(), 0u);
}

// Real files and a work folder for one batch.
class RunRenameBatchTest : public ::testing::Test {
 protected:
  // The work folder is made before each test, since the log is written into it; the photos' folder
  // comes with the first photo.
  void SetUp() override { MakeFolders(work); }

  // Writes the file anew when the name is already there, and returns the full path, ready to be
  // dropped.
  std::string Photo(const std::string& name, const std::string& bytes) {
    const std::string path = temp.Join("photos/" + name);
    WriteFile(path, bytes);
    return path;
  }
  std::string Log() { return ReadFile(work + HostPath("/") + kRenameLogName); }
  // A photo whose path is too long for an entry: it has to be refused.
  std::string TooLongPhoto() {
    // The folder alone is already one byte over the limit, so the path is too long whatever the
    // file is called.
    const std::string path =
        test_support::FolderOfLength(temp, kMaxPathBytes + 1) + HostPath("/x.jpg");
    WriteFile(path, Dated("2009:01:18 10:22:23"));
    return path;
  }

  // Declared first because the two paths below are built from it, and so destroyed after them.
  TempFolder temp;
  std::string work = temp.Join("work");
  std::string photos = temp.Join("photos");
  RecordingHost host;
  RenameBatch batch;
  HostFileSystem files;
};

// The counts are set to zero and the check box is read before the question is asked, so both show
// even after a cancel. The list is not touched until the user agrees.
TEST_F(RunRenameBatchTest, CancelAtTheFirstQuestionTouchesNothing) {
  const std::string a = Photo("a.jpg", Dated("2009:01:18 10:22:23"));
  // Leftovers of an earlier batch, all nonzero so that the reset can be seen.
  batch.entryCount = 7;
  batch.renamedCount = 5;
  batch.failedCount = 2;
  batch.errorFlag = 1;
  StartList(batch);
  AppendPath(batch, "/left/by/an/earlier/batch.jpg");
  // Set again after the list was filled, so that the count checked below starts from a value other
  // than zero.
  batch.entryCount = 7;
  // A value other than 0 and 1 shows that the check box's state is passed on as it is.
  host.logCheckBox = 2;
  host.proceed = false;
  CountedDrop drop({a, photos});

  RunRenameBatch(batch, host, drop.drop, files, work);

  // No BeginBusy among the calls: the busy cursor starts after the question has been answered with
  // OK.
  EXPECT_EQ(host.calls, (Calls{"ReadLogCheckBox", "BringToFront", kAsk}));
  // The drop is released on a cancel too, and once.
  EXPECT_EQ(drop.releases, 1);
  EXPECT_EQ(batch.logFlag, 2);
  EXPECT_EQ(batch.entryCount, 0);
  EXPECT_EQ(batch.renamedCount, 0);
  EXPECT_EQ(batch.failedCount, 0);
  EXPECT_EQ(batch.errorFlag, 0);
  ASSERT_TRUE(batch.list.has_value());  // the list is as it was
  ASSERT_EQ(batch.list->size(), 1u);
  EXPECT_EQ(batch.list->SourcePath(0), "/left/by/an/earlier/batch.jpg");
  EXPECT_EQ(ListNames(photos), Calls{"a.jpg"});
  EXPECT_FALSE(FileExists(work + HostPath("/") + kRenameLogName));
}

// Files are chosen by name, not by content: both hold a date text and neither is taken. The batch
// still goes all the way, with an empty listing to confirm and a summary of 0.
TEST_F(RunRenameBatchTest, ADropWithoutJpgFilesShowsAnEmptyListing) {
  Photo("a.png", Dated("2009:01:18 10:22:23"));
  Photo("notes.txt", "2009:01:18 10:22:23 and more");
  host.logCheckBox = 1;
  CountedDrop drop({photos});

  RunRenameBatch(batch, host, drop.drop, files, work);

  EXPECT_EQ(host.calls, (Calls{"ReadLogCheckBox", "BringToFront", kAsk, "BeginBusy",
                               "ConfirmListing ", "BeginBusy",
                               "Report 0 コのファイルをリネームしたのだ。", "EndBusy", "EndBusy"}));
  EXPECT_EQ(drop.releases, 1);
  // A batch that reaches its end lets go of its list.
  EXPECT_FALSE(batch.list.has_value());
  EXPECT_EQ(ListNames(photos), (Calls{"a.png", "notes.txt"}));
  EXPECT_EQ(Log(), "");
}

// An entry without a planned name shows nothing after the arrow whatever the suffix mode: the
// suffix pass gives no suffix to an empty name.
TEST_F(RunRenameBatchTest, UndatedFilesAreListedWithoutANameAndCountedAsNotRenamed) {
  const std::string a = Photo("a.jpg", Undated());
  const std::string b = Photo("b.jpg", Undated());
  // Nothing is renamed in either pass, so the second finds the same two files as the first.
  for (const int32_t suffixMode : {0, 1}) {
    SCOPED_TRACE(suffixMode);
    RecordingHost modeHost;
    modeHost.logCheckBox = 1;
    batch.suffixMode = suffixMode;
    CountedDrop drop({a, b});

    RunRenameBatch(batch, modeHost, drop.drop, files, work);

    EXPECT_EQ(modeHost.calls, (Calls{"ReadLogCheckBox", "BringToFront", kAsk, "BeginBusy",
                                     "ConfirmListing a.jpg -> \nb.jpg -> \n", "BeginBusy",
                                     "Report 0 コのファイルをリネームしたのだ。しかし、\n2 "
                                     "コのファイルはリネームできなかったのだ。",
                                     "EndBusy", "EndBusy"}));
    EXPECT_EQ(batch.renamedCount, 0);
    // Still 2 after the second pass, not 4: the counts start over although the batch object is the
    // same.
    EXPECT_EQ(batch.failedCount, 2);
    EXPECT_EQ(ListNames(photos), (Calls{"a.jpg", "b.jpg"}));
  }
  const std::string log = Log();
  EXPECT_EQ(log.find("# Error! " + a + " / "), 0u) << log;
  // The line break is part of the text looked for, so b's entry has to begin a line of its own.
  EXPECT_NE(log.find(HostLines("\n# Error! ") + b + " / "), std::string::npos) << log;
}

// None of 0, 2 and -1 is a yes, so the answer must not be tested merely for being nonzero.
TEST_F(RunRenameBatchTest, DecliningTheListingRenamesAndLogsNothing) {
  for (int declined : {0, 2, -1}) {
    SCOPED_TRACE(declined);
    const std::string a = Photo("a.jpg", Dated("2009:01:18 10:22:23"));
    RecordingHost declining;
    declining.logCheckBox = 1;
    declining.confirmResult = declined;
    CountedDrop drop({a});

    RunRenameBatch(batch, declining, drop.drop, files, work);

    // One BeginBusy and one EndBusy: the second pair belongs to the renaming, which is not
    // reached.
    EXPECT_EQ(declining.calls, (Calls{"ReadLogCheckBox", "BringToFront", kAsk, "BeginBusy",
                                      "ConfirmListing a.jpg -> 20090118_102223.jpg\n", "EndBusy"}));
    EXPECT_EQ(drop.releases, 1);
    EXPECT_FALSE(batch.list.has_value());
    EXPECT_EQ(ListNames(photos), Calls{"a.jpg"});
    EXPECT_FALSE(FileExists(work + HostPath("/") + kRenameLogName));
  }
}

// A batch whose listing is all (a dry run) opens the files for their bytes alone: its listing is
// the one a batch that may rename plans, for heads of every length and files that end on a page's
// end or anywhere else, and it renames and logs nothing, whatever the host answers.
TEST_F(RunRenameBatchTest, ABatchWhoseListingIsAllListsTheSameAndRenamesNothing) {
  // The first date begins at byte 9000 and the second at 9020, 19 characters for the date and one
  // for the blank, so the second ends exactly with the file.
  std::string late(9000, 'x');  // dates past the first 4096 bytes
  late += "2011:02:03 04:05:06 2011:02:03 04:05:07";
  std::string pageLong = Dated("2012:01:01 00:00:00");
  pageLong.resize(8192, 'y');
  std::string windowLong = late;
  // The same two dates with more bytes behind them: the second no longer ends the file and is
  // taken, hence 040507 for f where d gets 040506.
  windowLong.resize(100000, 'z');
  const std::vector<std::string> drop = {Photo("a.jpg", Dated("2009:01:18 10:22:23")),
                                         Photo("b.jpg", Dated("2009:01:18 10:22:23")),
                                         Photo("c.jpg", Undated()),
                                         Photo("d.jpg", late),
                                         Photo("e.jpg", pageLong),
                                         Photo("f.jpg", windowLong),
                                         Photo("g.jpg", "")};
  std::vector<std::string> listings;
  for (const bool listingOnly : {false, true}) {
    SCOPED_TRACE(listingOnly);
    RecordingHost host;
    host.logCheckBox = 1;
    // The plain batch is declined so that the files stay for the second pass. The listing-only
    // batch gets a yes, which must not make it rename.
    host.confirmResult = listingOnly ? 1 : 0;
    batch.listingOnly = listingOnly;
    CountedDrop counted(drop);

    RunRenameBatch(batch, host, counted.drop, files, work);

    // Three calls for the first question, then BeginBusy, ConfirmListing and EndBusy. That puts
    // the listing at index 4 and leaves no room for a report.
    ASSERT_EQ(host.calls.size(), 6u);
    EXPECT_EQ(host.calls.back(), "EndBusy");
    listings.push_back(host.calls[4]);
    EXPECT_EQ(ListNames(photos),
              (Calls{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "g.jpg"}));
    EXPECT_FALSE(FileExists(work + HostPath("/") + kRenameLogName));
  }
  // (A date text that ends with the file is not taken: d's second date.)
  EXPECT_EQ(listings[0],
            "ConfirmListing c.jpg -> \ng.jpg -> \na.jpg -> 20090118_102223_001.jpg\n"
            "b.jpg -> 20090118_102223_002.jpg\nd.jpg -> 20110203_040506.jpg\n"
            "f.jpg -> 20110203_040507.jpg\ne.jpg -> 20120101_000000.jpg\n");
  EXPECT_EQ(listings[1], listings[0]);
}

// The refused file is not part of the counts: the summary speaks of 1 renamed file and of no
// failure, and the note after it is the sole sign of the refusal.
TEST_F(RunRenameBatchTest, ARefusedPathIsToldAfterTheSummary) {
  if (!test_support::kOverlongPathsReachable)
    GTEST_SKIP() << test_support::kOverlongPathsUnreachable;
  const std::string a = Photo("a.jpg", Dated("2009:01:18 10:22:23"));
  const std::string tooLong = TooLongPhoto();
  // The refused path and an empty one stand before the good photo, so its rename shows that the
  // batch goes on past them.
  CountedDrop drop({tooLong, "", a});

  RunRenameBatch(batch, host, drop.drop, files, work);

  EXPECT_EQ(host.calls,
            (Calls{"ReadLogCheckBox", "BringToFront", kAsk, "BeginBusy",
                   "ConfirmListing a.jpg -> 20090118_102223.jpg\n", "BeginBusy",
                   "Report 1 コのファイルをリネームしたのだ。",
                   std::string("ReportError ") + kErrorNoteText, "EndBusy", "EndBusy"}));
  // Both messages come while the two busy cursors are still on, one inside the other.
  EXPECT_EQ(host.busyDepthAtReports, (std::vector<int>{2, 2}));
  EXPECT_EQ(batch.errorFlag, 1);
  EXPECT_EQ(ListNames(photos), Calls{"20090118_102223.jpg"});
}

TEST_F(RunRenameBatchTest, TheSecondDropStartsFresh) {
  if (!test_support::kOverlongPathsReachable)
    GTEST_SKIP() << test_support::kOverlongPathsUnreachable;
  const std::string a = Photo("a.jpg", Dated("2009:01:18 10:22:23"));
  const std::string b = Photo("b.jpg", Dated("2010:02:03 04:05:06"));
  CountedDrop first({a, TooLongPhoto()});
  RunRenameBatch(batch, host, first.drop, files, work);
  // Without a flag left by the first drop, the check that the second clears it would prove
  // nothing.
  ASSERT_EQ(batch.errorFlag, 1);

  RecordingHost second;
  CountedDrop secondDrop({b});
  RunRenameBatch(batch, second, secondDrop.drop, files, work);

  // No ReportError this time, and the listing holds b alone.
  EXPECT_EQ(second.calls,
            (Calls{"ReadLogCheckBox", "BringToFront", kAsk, "BeginBusy",
                   "ConfirmListing b.jpg -> 20100203_040506.jpg\n", "BeginBusy",
                   "Report 1 コのファイルをリネームしたのだ。", "EndBusy", "EndBusy"}));
  EXPECT_EQ(batch.errorFlag, 0);
  EXPECT_EQ(batch.renamedCount, 1);
  EXPECT_EQ(batch.failedCount, 0);
  EXPECT_EQ(first.releases, 1);
  EXPECT_EQ(secondDrop.releases, 1);
  EXPECT_EQ(ListNames(photos), (Calls{"20090118_102223.jpg", "20100203_040506.jpg"}));
}

// The confirmation comes between the two BeginBusy calls, so the throw meets one open cursor,
// which has to be ended on the way out. The list and its count stay as they were, unlike after a
// batch that is declined or finished.
TEST_F(RunRenameBatchTest, AnExceptionEndsBothCursorsAndReleasesTheDropButKeepsTheList) {
  const std::string a = Photo("a.jpg", Dated("2009:01:18 10:22:23"));
  host.throwAtConfirm = true;
  CountedDrop drop({a});

  EXPECT_THROW(RunRenameBatch(batch, host, drop.drop, files, work), std::runtime_error);

  EXPECT_EQ(host.busyDepth, 0);
  EXPECT_EQ(host.busyDepthAtConfirm, 1);
  EXPECT_EQ(host.calls.back(), "EndBusy");
  EXPECT_EQ(drop.releases, 1);
  ASSERT_TRUE(batch.list.has_value());
  EXPECT_EQ(batch.entryCount, 1);
  EXPECT_EQ(ListNames(photos), Calls{"a.jpg"});

  // The next batch releases what was left and lists only its own files.
  RecordingHost next;
  CountedDrop nextDrop(std::vector<std::string>{});
  RunRenameBatch(batch, next, nextDrop.drop, files, work);
  ASSERT_GE(next.calls.size(), 5u);
  // The failed batch's a.jpg is still on disk with a date in it, so an empty listing shows that
  // its entry was dropped from the list.
  EXPECT_EQ(next.calls[4], "ConfirmListing ");
  EXPECT_EQ(next.busyDepth, 0);
  EXPECT_EQ(ListNames(photos), Calls{"a.jpg"});
}

// The question is asked before the paths are used and before any busy cursor, so the release has
// to be assured from the very start of the batch.
TEST_F(RunRenameBatchTest, AnExceptionBeforeTheDropIsTakenStillReleasesIt) {
  class ThrowingAtQuestion : public RecordingHost {
   public:
    bool AskOkCancel(const std::string&) override { throw std::runtime_error("no box"); }
  } throwing;
  CountedDrop drop({photos});
  EXPECT_THROW(RunRenameBatch(batch, throwing, drop.drop, files, work), std::runtime_error);
  EXPECT_EQ(drop.releases, 1);
  EXPECT_EQ(throwing.busyDepth, 0);
}

// The file is dropped by itself and found again in its folder, which makes two entries with one
// source. The first rename moves the file away, so the second finds nothing to rename and counts
// as failed.
TEST_F(RunRenameBatchTest, AFileReachedTwiceIsRenamedOnce) {
  const std::string a = Photo("a.jpg", Dated("2009:01:18 10:22:23"));
  batch.suffixMode = 1;
  CountedDrop drop({a, photos});

  RunRenameBatch(batch, host, drop.drop, files, work);

  // The checks below read indexes 4 and 6, the listing and the summary, so there must be at least
  // seven calls.
  ASSERT_GE(host.calls.size(), 7u);
  EXPECT_EQ(host.calls[4],
            "ConfirmListing a.jpg -> 20090118_102223.jpg\na.jpg -> 20090118_102223_a.jpg\n");
  EXPECT_EQ(host.calls[6],
            "Report 1 コのファイルをリネームしたのだ。しかし、\n1 "
            "コのファイルはリネームできなかったのだ。");
  EXPECT_EQ(ListNames(photos), Calls{"20090118_102223.jpg"});
}

// Three photos share one second. Numeric mode numbers all of them from _001; alphabetic mode
// leaves the first name bare and starts with _a at the second. IMG_2.JPG is alone in its second
// and gets no suffix in either mode.
TEST(WholeBatchTest, RenamesOnDiskInBothSuffixModes) {
  struct Row {
    const char* name;
    int32_t suffixMode;
    const char* listing;
    // In the order ListNames gives, with the undated photo under its old name.
    std::vector<std::string> namesAfter;
  };
  const Row rows[] = {
      {"numeric",
       0,
       "nodate.jpg -> \n"
       "IMG_1.jpg -> 20090118_112233_001.jpg\n"
       "IMG_3.jpg -> 20090118_112233_002.jpg\n"
       "IMG_4.jpg -> 20090118_112233_003.jpg\n"
       "IMG_2.JPG -> 20100203_040506.JPG\n",
       {"20090118_112233_001.jpg", "20090118_112233_002.jpg", "20090118_112233_003.jpg",
        "20100203_040506.JPG", "nodate.jpg"}},
      {"alphabetic",
       1,
       "nodate.jpg -> \n"
       "IMG_1.jpg -> 20090118_112233.jpg\n"
       "IMG_3.jpg -> 20090118_112233_a.jpg\n"
       "IMG_4.jpg -> 20090118_112233_b.jpg\n"
       "IMG_2.JPG -> 20100203_040506.JPG\n",
       {"20090118_112233.jpg", "20090118_112233_a.jpg", "20090118_112233_b.jpg",
        "20100203_040506.JPG", "nodate.jpg"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string work = folder.Join("work");
    MakeFolders(work);
    std::vector<std::string> dropped;
    // The drop's order differs from the listing's: nodate.jpg is dropped fourth and listed first,
    // and IMG_2.JPG, whose later date of 2010 counts, is listed last.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"IMG_1.jpg", Dated("2009:01:18 11:22:33")},
             {"IMG_2.JPG", JpegWithDates({"2009:01:18 11:22:33", "2010:02:03 04:05:06"})},
             {"IMG_3.jpg", Dated("2009:01:18 11:22:33")},
             {"nodate.jpg", Undated()},
             {"IMG_4.jpg", Dated("2009:01:18 11:22:33")}}) {
      dropped.push_back(folder.Join("p/" + name));
      WriteFile(dropped.back(), bytes);
    }
    RecordingHost scripted;
    scripted.logCheckBox = 1;
    RenameBatch whole;
    HostFileSystem files;
    whole.suffixMode = row.suffixMode;
    CountedDrop drop(dropped);

    RunRenameBatch(whole, scripted, drop.drop, files, work);

    EXPECT_EQ(scripted.calls, (Calls{"ReadLogCheckBox", "BringToFront", kAsk, "BeginBusy",
                                     "ConfirmListing " + std::string(row.listing), "BeginBusy",
                                     "Report 4 コのファイルをリネームしたのだ。しかし、\n1 "
                                     "コのファイルはリネームできなかったのだ。",
                                     "EndBusy", "EndBusy"}));
    EXPECT_EQ(scripted.busyDepthAtConfirm, 1);
    EXPECT_EQ(scripted.busyDepthAtReports, std::vector<int>{2});
    EXPECT_EQ(ListNames(folder.Join("p")), row.namesAfter);
    // Renaming leaves the bytes as they were, both dates included.
    EXPECT_EQ(ReadFile(folder.Join("p/20100203_040506.JPG")),
              JpegWithDates({"2009:01:18 11:22:33", "2010:02:03 04:05:06"}));
    EXPECT_FALSE(whole.list.has_value());
    EXPECT_EQ(drop.releases, 1);

    // Progress came to the host from the walk and from the renames.
    EXPECT_EQ(scripted.ProgressCount(BatchStage::kCollect), 5);
    // Five, not four: the undated photo counts as a step of the renaming although it fails.
    EXPECT_EQ(scripted.ProgressCount(BatchStage::kRename), 5);

    // One log line per entry, in listing order.
    const std::string log = ReadFile(work + HostPath("/") + kRenameLogName);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < log.size();) {
      const std::size_t end = log.find('\n', start);
      // This has to end the test when a last line lacks its line break: npos + 1 is 0, and the
      // loop would begin again at the start of the log.
      ASSERT_NE(end, std::string::npos);
      lines.push_back(log.substr(start, end - start));
      start = end + 1;
    }
    ASSERT_EQ(lines.size(), 5u);
    // rfind from position 0 gives 0 just when the line begins with the text; the time behind the
    // last slash varies and is left out of the comparison.
    EXPECT_EQ(lines[0].rfind("# Error! " + folder.Join("p/nodate.jpg") + " / ", 0), 0u);
    EXPECT_EQ(lines[4].rfind(folder.Join("p/IMG_2.JPG") + " -> 20100203_040506.JPG / ", 0), 0u);
  }
}

}  // namespace
}  // namespace tokivo
