// Target ordering and same-time suffixes: the suffix texts, the stable byte order and the runs in
// both modes, down to the last suffix of each.
#include "engine/suffix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/rename_batch.h"
#include "platform/path_split.h"

namespace tokivo {
namespace {

// Fills batches with planned targets given outright, runs the sorting and suffix functions on them
// in place, and compares the entries with written tables or a standard library sort.
// BatchOfTargets numbers the sources and hands over to BatchOf, which starts the list, appends the
// paths and then stores the targets. TargetsOf and ExpectListSize read the result back. Suffixes
// go to equal targets that stand next to each other, so sorting has to come first; the suffix
// tests that skip it supply targets already in order.
constexpr int32_t kNumeric = 0;
constexpr int32_t kAlphabetic = 1;

// Serves both as input for BatchOf and as an expected row after sorting. The ready flag is given
// apart from the target, so a test can see whether it moved along with its entry.
struct Planned {
  std::string source;
  std::string target;
  bool ready;
};

// A batch as the scan leaves it: the entries in collection order.
RenameBatch BatchOf(const std::vector<Planned>& planned, int32_t suffixMode) {
  RenameBatch batch;
  batch.suffixMode = suffixMode;
  // The list must exist before the first AppendPath: without one the path is refused and
  // entryCount stays 0.
  StartList(batch);
  for (const Planned& entry : planned) {
    AppendPath(batch, entry.source);
  }
  // AppendPath sets only the source and leaves the entry not ready with an empty target, so a
  // second pass fills in the rest. The index i fits both sides only if every source was accepted;
  // one longer than kMaxPathBytes would be refused and shift all later entries.
  for (std::size_t i = 0; i < planned.size(); ++i) {
    // Entry gives a copy, so the changes reach the list only through Store.
    RenameEntry entry = batch.list->Entry(i);
    entry.targetPath = planned[i].target;
    entry.ready = planned[i].ready;
    batch.list->Store(i, entry);
  }
  return batch;
}

// A batch whose targets are given; sources are numbered in collection order.
RenameBatch BatchOfTargets(const std::vector<std::string>& targets, int32_t suffixMode) {
  std::vector<Planned> planned;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // The number in the source records the collection position, which lets a test tell equal
    // targets apart after sorting. Ready follows from the target: {"/p/x.jpg", ""} becomes
    // "/src/0.jpg", ready, and "/src/1.jpg", not ready.
    planned.push_back({"/src/" + std::to_string(i) + ".jpg", targets[i], !targets[i].empty()});
  }
  return BatchOf(planned, suffixMode);
}

std::vector<std::string> TargetsOf(const RenameBatch& batch) {
  std::vector<std::string> targets;
  // Walks entryCount, not the list's own size, so a list that grew past the count would go
  // unnoticed here; ExpectListSize covers that.
  for (int32_t i = 0; i < batch.entryCount; ++i) {
    targets.push_back(batch.list->TargetPath(static_cast<std::size_t>(i)));
  }
  return targets;
}

// Nothing was added to the list or lost from it.
void ExpectListSize(const RenameBatch& batch) {
  // Dereferences the list, so the batch must have one.
  EXPECT_EQ(batch.list->size(), static_cast<std::size_t>(batch.entryCount));
}

TEST(MakeSuffixTest, TextsOfBothModes) {
  struct Row {
    int32_t counter;
    int32_t mode;
    const char* expected;
  };
  const int32_t lowest = std::numeric_limits<int32_t>::min();
  // Letters count in three stages: 0 to 25 give one letter, 26 to 51 give "z" and a letter, and
  // from 52 on "z" and the counter less 51, so 61 gives "_z10" and 1050 gives "_z999". Numbers are
  // the counter plus one, padded to three digits: 9 gives "_010". Past the last text, or below
  // zero, the result is empty. Modes 7 and -1 count in letters as well. The lowest int32_t is
  // there because subtracting from it would overflow.
  const std::vector<Row> rows = {
      {0, kAlphabetic, "_a"},
      {25, kAlphabetic, "_z"},
      {26, kAlphabetic, "_za"},
      {51, kAlphabetic, "_zz"},
      {52, kAlphabetic, "_z1"},
      {61, kAlphabetic, "_z10"},
      {1050, kAlphabetic, "_z999"},
      {1051, kAlphabetic, ""},
      {-1, kAlphabetic, ""},
      {lowest, kAlphabetic, ""},
      {1, 7, "_b"},
      {1, -1, "_b"},
      {0, kNumeric, "_001"},
      {9, kNumeric, "_010"},
      {998, kNumeric, "_999"},
      {999, kNumeric, ""},
      {-1, kNumeric, ""},
      {lowest, kNumeric, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("counter " + std::to_string(row.counter) + " mode " + std::to_string(row.mode));
    EXPECT_EQ(MakeSuffix(row.counter, row.mode), row.expected);
  }
}

TEST(InsertSuffixTest, BetweenBaseNameAndExtension) {
  struct Row {
    const char* name;
    std::string path;
    std::string expected;
  };
  // The dot in "/p.q/" belongs to the folder, so that path counts as having no extension and the
  // suffix goes at its end. A folder too long to split yields the suffix alone, just as the empty
  // path does.
  const std::vector<Row> rows = {
      {"planned target", "/p/20090118_112233.jpg", "/p/20090118_112233_a.jpg"},
      {"extension beyond jpg", "/p/20090118_112233.jpgx", "/p/20090118_112233_a.jpgx"},
      {"no extension", "/p.q/20090118_112233", "/p.q/20090118_112233_a"},
      {"empty path", "", "_a"},
      {"path that does not split", "/" + std::string(kFolderLimit, 'f') + "/x.jpg", "_a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(InsertSuffix(row.path, "_a"), row.expected);
  }
}

TEST(SortByTargetTest, StableByUnsignedBytesWithReadyTravelling) {
  // Two pairs tie, entries 1 and 4 on a dated target and entries 2 and 6 on the empty one, and
  // each pair has other entries between it, so stability is tested at both.
  RenameBatch batch = BatchOf(
      {
          {"/in/1.jpg", "/p/20090118_112233.jpg", true},
          {"/in/2.jpg", "", false},
          {"/in/3.jpg", "/p/\xE6\x97\xA5.jpg", true},  // a high byte sorts after ASCII
          {"/in/4.jpg", "/p/20090118_112233.jpg", true},
          {"/in/5.jpg", "/p/20090118_112233.JPG", true},  // no case folding: 'J' < 'j'
          {"/in/6.jpg", "", false},
          {"/in/7.jpg", "/p/20090101_000000.jpg", true},
      },
      kAlphabetic);

  SortByTarget(batch);

  // Empty targets come first because an empty string is the start of every other. 0xE6 is 230 as
  // an unsigned byte; read as a signed char it would be -26 and land before the digits.
  const std::vector<Planned> expected = {
      {"/in/2.jpg", "", false},
      {"/in/6.jpg", "", false},
      {"/in/7.jpg", "/p/20090101_000000.jpg", true},
      {"/in/5.jpg", "/p/20090118_112233.JPG", true},
      {"/in/1.jpg", "/p/20090118_112233.jpg", true},
      {"/in/4.jpg", "/p/20090118_112233.jpg", true},
      {"/in/3.jpg", "/p/\xE6\x97\xA5.jpg", true},
  };
  ASSERT_EQ(batch.entryCount, static_cast<int32_t>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("position " + std::to_string(i));
    // All three fields are checked, since moving the targets alone would give the right target
    // order with the wrong sources beside them.
    const RenameEntry entry = batch.list->Entry(i);
    EXPECT_EQ(entry.sourcePath, expected[i].source);
    EXPECT_EQ(entry.targetPath, expected[i].target);
    EXPECT_EQ(entry.ready, expected[i].ready);
  }
  ExpectListSize(batch);
}

// The order is that of the whole paths' bytes, unsigned, wherever the folders part: a folder that
// is the start of another, a name that sorts before a folder's separator, bytes past 0x7F; also
// where the paths part only far beyond their first bytes (a long folder name all of them share
// but for "/").
TEST(SortByTargetTest, OrdersWholePathsByTheirBytesAcrossFolders) {
  const std::string deep = "/p/" + std::string(40, 'l');
  // The bytes around the separator matter: '-' < '.' < '/' < '0'. So "/p/a-b/1.jpg" comes before
  // "/p/a.jpg", which comes before "/p/a/a.jpg", then "/p/a0/1.jpg". Comparing folders first and
  // names second would put "/p/a.jpg" ahead of "/p/a-b/1.jpg".
  std::vector<std::string> targets = {
      "/p/b.jpg",     "/p/a/x.jpg", "/p/a.jpg", "/p/a/a.jpg",  "",           "/p/\xC3\xA9/1.jpg",
      "/p/a-b/1.jpg", "/p/a/",      "/p",       "/q/0.jpg",    "/p/a/x.jpg", "/p/\x7F.jpg",
      "/p/a0/1.jpg",  "/",          "",         "/p/a/x.jpgz",
  };
  // These share the 43 bytes of deep, and differ only after them. The empty tail makes deep itself
  // a file name in "/p/", and "/a.jp", "/a.jpg" and "/a.jpgz" are each the start of the next.
  for (const char* tail : {"/b.jpg", "/a/x.jpg", "/a.jpg", "-b/1.jpg", "/a/", "", "/\xC3\xA9.jpg",
                           "/a/x.jpg", "0/1.jpg", "/a.jpgz", "/a.jp", "/b.jpg"}) {
    targets.push_back(deep + tail);
  }
  RenameBatch batch = BatchOfTargets(targets, kNumeric);
  SortByTarget(batch);
  std::vector<std::string> expected = targets;
  // std::string compares its chars as unsigned bytes, so the plain order serves as the reference.
  // Equal targets look alike in this comparison, so it shows the order but not the stability.
  std::stable_sort(expected.begin(), expected.end());
  EXPECT_EQ(TargetsOf(batch), expected);
  ExpectListSize(batch);
}

// Many targets of nested folders, long shared folder names and names of one second, against a
// plain stable sort of the whole paths.
TEST(SortByTargetTest, ManyTargetsOrderAsAStableSortOfTheirBytes) {
  const std::string deep = "/cards/" + std::string(30, 'x');
  const std::vector<std::string> folders = {"/cards/",      "/cards/a/", "/cards/a-b/", deep + "/",
                                            deep + "/sub/", deep + "y/", "/cards/a/b/"};
  const std::vector<std::string> names = {"20090118_102223.jpg",
                                          "20090118_102223_a.jpg",
                                          "20090118_102224.jpg",
                                          "20090118_1022.jpg",
                                          "20090118_102223.JPG",
                                          "sub",
                                          ""};
  // A fixed seed, with the generator's output used directly instead of through a distribution,
  // gives the same targets on every run and platform.
  std::mt19937 random(20090118);
  std::vector<std::string> targets;
  for (int i = 0; i < 3000; ++i) {
    // Seven folders times seven names, plus one for the empty target, make 50 choices, so 3000
    // draws repeat each about 60 times. Pick 10 is folder 1 and name 3,
    // "/cards/a/20090118_1022.jpg"; pick 49 is the empty target.
    const std::size_t pick = random() % (folders.size() * names.size() + 1);
    targets.push_back(pick == folders.size() * names.size()
                          ? std::string()
                          : folders[pick / names.size()] + names[pick % names.size()]);
  }
  RenameBatch batch = BatchOfTargets(targets, kNumeric);
  SortByTarget(batch);
  std::vector<std::size_t> expected(targets.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
  // Sorts collection indexes instead of the texts, so the expected source is known even among
  // equal targets and a broken tie shows up.
  std::stable_sort(expected.begin(), expected.end(),
                   [&](std::size_t a, std::size_t b) { return targets[a] < targets[b]; });
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(batch.list->SourcePath(i), "/src/" + std::to_string(expected[i]) + ".jpg")
        << "position " << i << ", target " << targets[expected[i]];
  }
  ExpectListSize(batch);
}

TEST(SortByTargetTest, LongRunsKeepCollectionOrder) {
  // Enough entries that a sort which is stable only on short ranges would show it.
  const std::vector<std::string> cycle = {"/p/c.jpg", "/p/b.jpg", "", "/p/a.jpg"};
  std::vector<std::string> targets;
  // Each of the four targets occurs 50 times, spread over the whole batch. The empty ones come
  // from sources 2, 6, 10 and so on, and must keep that order in the first 50 positions.
  for (int i = 0; i < 200; ++i) {
    targets.push_back(cycle[static_cast<std::size_t>(i) % cycle.size()]);
  }
  RenameBatch batch = BatchOfTargets(targets, kNumeric);

  SortByTarget(batch);

  for (std::size_t i = 1; i < targets.size(); ++i) {
    const RenameEntry before = batch.list->Entry(i - 1);
    const RenameEntry entry = batch.list->Entry(i);
    ASSERT_LE(before.targetPath, entry.targetPath) << "position " << i;
    // Within a tie the collection numbers must rise strictly. They are compared as numbers because
    // as text "10" would come before "9"; stoi stops at the dot.
    if (before.targetPath == entry.targetPath) {
      // Sources are "/src/<collection index>.jpg".
      ASSERT_LT(std::stoi(before.sourcePath.substr(5)), std::stoi(entry.sourcePath.substr(5)))
          << "position " << i;
    }
    EXPECT_EQ(entry.ready, !entry.targetPath.empty()) << "position " << i;
  }
  ExpectListSize(batch);
}

TEST(SortByTargetTest, EmptyAndSingleBatchesStayAsTheyAre) {
  RenameBatch none = BatchOfTargets({}, kNumeric);
  SortByTarget(none);
  ExpectListSize(none);

  RenameBatch one = BatchOfTargets({"/p/x.jpg"}, kNumeric);
  SortByTarget(one);
  EXPECT_EQ(TargetsOf(one), std::vector<std::string>{"/p/x.jpg"});
  ExpectListSize(one);

  // StartList is not called here, unlike for the batch with no entries above. Both functions must
  // accept a batch without a list and not create one.
  RenameBatch noList;
  SortByTarget(noList);
  ApplySameTimeSuffixes(noList);
  EXPECT_FALSE(noList.list.has_value());
}

TEST(ApplySameTimeSuffixesTest, RunsInBothModes) {
  struct Row {
    const char* name;
    std::vector<std::string> targets;  // already in sorted order
    std::vector<std::string> alphabetic;
    std::vector<std::string> numeric;
  };
  const std::string a = "/p/20090118_112233.jpg";
  const std::string b = "/p/20090118_112234.jpg";
  // In alphabetic mode the first of a run keeps its bare name and the second takes "_a"; in
  // numeric mode the first already takes "_001". A target that stands alone stays bare in both.
  // Runs need the whole path to be equal: the ".jpgx" row begins with the same bytes as its
  // neighbours but does not join them.
  const std::vector<Row> rows = {
      {"empty batch", {}, {}, {}},
      {"one dated file", {a}, {a}, {a}},
      {"three of one second",
       {a, a, a},
       {a, "/p/20090118_112233_a.jpg", "/p/20090118_112233_b.jpg"},
       {"/p/20090118_112233_001.jpg", "/p/20090118_112233_002.jpg", "/p/20090118_112233_003.jpg"}},
      {"two runs in a row",
       {a, a, b, b},
       {a, "/p/20090118_112233_a.jpg", b, "/p/20090118_112234_a.jpg"},
       {"/p/20090118_112233_001.jpg", "/p/20090118_112233_002.jpg", "/p/20090118_112234_001.jpg",
        "/p/20090118_112234_002.jpg"}},
      {"single between runs",
       {a, a, "/p/20090118_112233.jpgx", b, b},
       {a, "/p/20090118_112233_a.jpg", "/p/20090118_112233.jpgx", b, "/p/20090118_112234_a.jpg"},
       {"/p/20090118_112233_001.jpg", "/p/20090118_112233_002.jpg", "/p/20090118_112233.jpgx",
        "/p/20090118_112234_001.jpg", "/p/20090118_112234_002.jpg"}},
      {"different folders",
       {"/p/20090118_112233.jpg", "/q/20090118_112233.jpg"},
       {"/p/20090118_112233.jpg", "/q/20090118_112233.jpg"},
       {"/p/20090118_112233.jpg", "/q/20090118_112233.jpg"}},
      {"extensions differing in case only",
       {"/p/20090118_112233.JPG", "/p/20090118_112233.jpg"},
       {"/p/20090118_112233.JPG", "/p/20090118_112233.jpg"},
       {"/p/20090118_112233.JPG", "/p/20090118_112233.jpg"}},
      // Entries without a planned name get no suffix: nothing shows after their arrow.
      {"two undated", {"", ""}, {"", ""}, {"", ""}},
      {"the only file undated", {""}, {""}, {""}},
      {"undated before a dated file", {"", a}, {"", a}, {"", a}},
      {"undated run then a dated run",
       {"", "", a, a},
       {"", "", a, "/p/20090118_112233_a.jpg"},
       {"", "", "/p/20090118_112233_001.jpg", "/p/20090118_112233_002.jpg"}},
  };
  for (const Row& row : rows) {
    for (const int32_t mode : {kAlphabetic, kNumeric}) {
      SCOPED_TRACE(std::string(row.name) + (mode == kNumeric ? ", numeric" : ", alphabetic"));
      // Each mode needs a fresh batch, because applying the suffixes rewrites the targets in
      // place.
      RenameBatch batch = BatchOfTargets(row.targets, mode);
      ApplySameTimeSuffixes(batch);
      EXPECT_EQ(TargetsOf(batch), mode == kNumeric ? row.numeric : row.alphabetic);
      ExpectListSize(batch);
    }
  }
}

TEST(ApplySameTimeSuffixesTest, LastSuffixOfEachModeThenTheBareTarget) {
  const std::string bare = "/p/20090118_112233.jpg";
  const std::string next = "/p/20090118_112234.jpg";
  auto suffixed = [](const char* suffix) {
    return "/p/20090118_112233" + std::string(suffix) + ".jpg";
  };
  struct Row {
    int32_t mode;
    std::size_t runLength;
    std::vector<std::pair<std::size_t, std::string>> members;  // member index, expected target
  };
  // Member n uses counter n - 1 in alphabetic mode, as the first stays bare, and counter n in
  // numeric mode. So member 1051 gets counter 1050, "_z999", and member 998 gets "_999". Both runs
  // go two members further, where MakeSuffix gives an empty text and the target remains bare.
  const std::vector<Row> rows = {
      {kAlphabetic,
       1054,
       {{0, bare},
        {1, suffixed("_a")},
        {26, suffixed("_z")},
        {27, suffixed("_za")},
        {52, suffixed("_zz")},
        {53, suffixed("_z1")},
        {1051, suffixed("_z999")},
        {1052, bare},
        {1053, bare}}},
      {kNumeric, 1001, {{0, suffixed("_001")}, {998, suffixed("_999")}, {999, bare}, {1000, bare}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode == kNumeric ? "numeric" : "alphabetic");
    std::vector<std::string> targets(row.runLength, bare);
    // A second run after the long one starts its count again.
    targets.push_back(next);
    // The second copy makes this a run; a single target would get no suffix and could not show the
    // count starting again.
    targets.push_back(next);
    RenameBatch batch = BatchOfTargets(targets, row.mode);
    ApplySameTimeSuffixes(batch);
    const std::vector<std::string> result = TargetsOf(batch);
    for (const auto& [member, expected] : row.members) {
      SCOPED_TRACE("member " + std::to_string(member));
      EXPECT_EQ(result[member], expected);
    }
    // Index runLength is the first entry after the long run. Numeric mode shows the new count as
    // "_001", while alphabetic mode leaves a run's first entry bare.
    const std::string nextFirst = row.mode == kNumeric ? "/p/20090118_112234_001.jpg" : next;
    EXPECT_EQ(result[row.runLength], nextFirst);
  }
}

TEST(ApplySameTimeSuffixesTest, AfterSortingSourcesReadyAndTargetsStayTogether) {
  // Collected: two of one second with an undated file and a later second between them.
  RenameBatch batch = BatchOf(
      {
          {"/p/IMG_2.jpg", "/p/20090118_112233.jpg", true},
          {"/p/broken.jpg", "", false},
          {"/p/IMG_3.jpg", "/p/20090118_112234.jpg", true},
          {"/p/IMG_1.jpg", "/p/20090118_112233.jpg", true},
      },
      kAlphabetic);

  // As collected, the two equal targets are at positions 0 and 3, so without sorting they would
  // not form a run.
  SortByTarget(batch);
  ApplySameTimeSuffixes(batch);

  // IMG_2 was collected before IMG_1, so it stays first and keeps the bare name: collection order
  // breaks the tie, not the source name.
  const std::vector<Planned> expected = {
      {"/p/broken.jpg", "", false},
      {"/p/IMG_2.jpg", "/p/20090118_112233.jpg", true},
      {"/p/IMG_1.jpg", "/p/20090118_112233_a.jpg", true},
      {"/p/IMG_3.jpg", "/p/20090118_112234.jpg", true},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("position " + std::to_string(i));
    const RenameEntry entry = batch.list->Entry(i);
    EXPECT_EQ(entry.sourcePath, expected[i].source);
    EXPECT_EQ(entry.targetPath, expected[i].target);
    EXPECT_EQ(entry.ready, expected[i].ready);
  }
  ExpectListSize(batch);
}

}  // namespace
}  // namespace tokivo
