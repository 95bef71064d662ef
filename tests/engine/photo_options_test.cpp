// The photographers' options over whole batches on real files: the defaults change nothing, and
// each option changes the listing, the names and the log as it says, with the heading that names
// it above the listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rename_batch.h"
#include "platform/host.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::HostLines;
using test_support::JpegWithDates;
using test_support::JpegWithDateTaken;
using test_support::ListNames;
using test_support::MakeFolders;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

// One case: the options set, and what the batch must then show, leave on disk and log.
struct Row {
  const char* name;
  PhotoOptions options;
  const char* listing;  // lines ended by "\n"
  // The whole content of the photos' folder afterwards, in the order ListNames gives, so files
  // left alone stand here under their old names. Its size also gives the expected count of
  // renames.
  std::vector<std::string> namesAfter;
  const char* log;  // "{p}" stands for the photos' folder
};

// Puts the real folder in place of each "{p}/". The slash goes with the mark, so the folder has to
// bring its own separator at the end. The search restarts at the beginning after each replacement
// and ends when no mark is left, so the folder must not contain the mark itself.
std::string Replaced(std::string text, const std::string& folder) {
  for (std::size_t at; (at = text.find("{p}/")) != std::string::npos;) {
    text.replace(at, 4, folder);
  }
  return text;
}

// The times behind the names: 08:00:05 plus 45 minutes is 08:45:05, and 23:30 on 31 December plus
// 45 minutes is 00:15 on 1 January 2024. Minus 19 hours takes 18:30 on the 24th to 23:30 on the
// 23rd, and 23:30 to 04:30 on the same day. The second photo keeps its date text under the
// date-taken rule, having no other date.
TEST(PhotoOptionsBatchTest, EachOptionChangesOnlyWhatItSays) {
  // An edited photo: taken on 24 December, saved again on 2 January (the later date text); a
  // raw file and a sidecar beside it; a photo of New Year's Eve without an Exif structure.
  const Row rows[] = {
      {"defaults",
       PhotoOptions{},
       "IMG_0001.JPG -> 20230102_080005.JPG\n"
       "IMG_0002.jpg -> 20231231_233000.jpg\n",
       {"20230102_080005.JPG", "20231231_233000.jpg", "IMG_0001.CR2", "IMG_0001.JPG.xmp"},
       "{p}/IMG_0001.JPG -> 20230102_080005.JPG / 2026. 5. 4  3: 2: 1\n"
       "{p}/IMG_0002.jpg -> 20231231_233000.jpg / 2026. 5. 4  3: 2: 1\n"},
      {"date taken",
       PhotoOptions{DateRule::kTaken, false, 0},
       "オプション: 撮影日時で\n"
       "\n"
       "IMG_0001.JPG -> 20221224_183000.JPG\n"
       "IMG_0002.jpg -> 20231231_233000.jpg\n",
       {"20221224_183000.JPG", "20231231_233000.jpg", "IMG_0001.CR2", "IMG_0001.JPG.xmp"},
       "{p}/IMG_0001.JPG -> 20221224_183000.JPG / 2026. 5. 4  3: 2: 1\n"
       "{p}/IMG_0002.jpg -> 20231231_233000.jpg / 2026. 5. 4  3: 2: 1\n"},
      {"companions",
       PhotoOptions{DateRule::kLatest, true, 0},
       "オプション: 関連ファイルも\n"
       "\n"
       "IMG_0001.JPG -> 20230102_080005.JPG\n"
       "  IMG_0001.CR2 -> 20230102_080005.CR2\n"
       "  IMG_0001.JPG.xmp -> 20230102_080005.JPG.xmp\n"
       "IMG_0002.jpg -> 20231231_233000.jpg\n",
       {"20230102_080005.CR2", "20230102_080005.JPG", "20230102_080005.JPG.xmp",
        "20231231_233000.jpg"},
       "{p}/IMG_0001.JPG -> 20230102_080005.JPG / 2026. 5. 4  3: 2: 1\n"
       "{p}/IMG_0001.CR2 -> 20230102_080005.CR2 / 2026. 5. 4  3: 2: 1\n"
       "{p}/IMG_0001.JPG.xmp -> 20230102_080005.JPG.xmp / 2026. 5. 4  3: 2: 1\n"
       "{p}/IMG_0002.jpg -> 20231231_233000.jpg / 2026. 5. 4  3: 2: 1\n"},
      {"offset across the year's end",
       PhotoOptions{DateRule::kLatest, false, 45},
       "オプション: 時差 +0:45\n"
       "\n"
       "IMG_0001.JPG -> 20230102_084505.JPG\n"
       "IMG_0002.jpg -> 20240101_001500.jpg\n",
       {"20230102_084505.JPG", "20240101_001500.jpg", "IMG_0001.CR2", "IMG_0001.JPG.xmp"},
       "{p}/IMG_0001.JPG -> 20230102_084505.JPG / 2026. 5. 4  3: 2: 1\n"
       "{p}/IMG_0002.jpg -> 20240101_001500.jpg / 2026. 5. 4  3: 2: 1\n"},
      {"all three, back across midnight",
       PhotoOptions{DateRule::kTaken, true, -19 * 60},
       "オプション: 撮影日時で、関連ファイルも、時差 -19:00\n"
       "\n"
       "IMG_0001.JPG -> 20221223_233000.JPG\n"
       "  IMG_0001.CR2 -> 20221223_233000.CR2\n"
       "  IMG_0001.JPG.xmp -> 20221223_233000.JPG.xmp\n"
       "IMG_0002.jpg -> 20231231_043000.jpg\n",
       {"20221223_233000.CR2", "20221223_233000.JPG", "20221223_233000.JPG.xmp",
        "20231231_043000.jpg"},
       "{p}/IMG_0001.JPG -> 20221223_233000.JPG / 2026. 5. 4  3: 2: 1\n"
       "{p}/IMG_0001.CR2 -> 20221223_233000.CR2 / 2026. 5. 4  3: 2: 1\n"
       "{p}/IMG_0001.JPG.xmp -> 20221223_233000.JPG.xmp / 2026. 5. 4  3: 2: 1\n"
       "{p}/IMG_0002.jpg -> 20231231_043000.jpg / 2026. 5. 4  3: 2: 1\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each case renames real files, so each needs a folder of its own.
    TempFolder temp;
    const std::string photos = temp.Join("p");
    const std::string work = temp.Join("work");
    // The log goes to a folder beside the photos, so it does not turn up among the names listed
    // afterwards.
    MakeFolders(work);
    WriteFile(temp.Join("p/IMG_0001.JPG"),
              JpegWithDateTaken("2022:12:24 18:30:00", true, {"2023:01:02 08:00:05"}));
    // Neither this file nor the sidecar holds a date, so their new names can come from the photo
    // alone. One shares the photo's stem, the other adds to its full name: the two forms of
    // companion.
    WriteFile(temp.Join("p/IMG_0001.CR2"), "raw");
    WriteFile(temp.Join("p/IMG_0001.JPG.xmp"), "<x:xmpmeta/>");
    WriteFile(temp.Join("p/IMG_0002.jpg"), JpegWithDates({"2023:12:31 23:30:00"}));

    test_support::RecordingHost host;
    host.logCheckBox = 1;
    test_support::FaultFileSystem files;
    // The log ends each line with the time; pinned, it reads "2026. 5. 4  3: 2: 1", one-digit
    // fields padded with a blank.
    files.PinTime(LocalTime{2026, 5, 4, 3, 2, 1});
    RenameBatch batch;
    batch.options = row.options;
    Drop drop;
    drop.paths = {photos};
    RunRenameBatch(batch, host, drop, files, work);

    EXPECT_EQ(host.listing, std::string(row.listing));
    EXPECT_EQ(ListNames(photos), row.namesAfter);
    EXPECT_EQ(ReadFile(work + kPathSeparator + kRenameLogName),
              HostLines(Replaced(row.log, photos + kPathSeparator)));
    EXPECT_EQ(batch.failedCount, 0);
    // With companions all four files are renamed and counted, 4 - 0 = 4; without them the raw file
    // and the sidecar keep their names, 4 - 2 = 2.
    EXPECT_EQ(batch.renamedCount,
              static_cast<int32_t>(row.namesAfter.size()) - (row.options.companions ? 0 : 2));
  }
}

}  // namespace
}  // namespace tokivo
