// How the engine reads a file's head on the host's file system: the first request, a request as far
// as the dates reach where the first bytes tell, and the rest only when it is needed; many heads
// at once as one at a time.
#include "engine/file_system.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <optional>
#include <string>
#include <vector>

#include "app/host_file_system.h"
#include "engine/date_text.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::DatesLayout;
using test_support::JpegWithLaidOutDates;
using test_support::MakeFolders;
using test_support::TempFolder;
using test_support::WriteFile;

// With a judge of the first bytes: the rest is read only when the file goes on and the judge says
// the first bytes do not suffice; the judge sees exactly the first request's bytes.
TEST(FileSystem, ReadFileHeadReadsTheRestOnlyWhenTheFirstBytesDoNotSuffice) {
  TempFolder temp;
  HostFileSystem files;
  std::string bytes(10000, 'a');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  WriteFile(temp.Join("long"), bytes);
  WriteFile(temp.Join("first"), bytes.substr(0, kFirstRequestBytes));
  WriteFile(temp.Join("short"), "abc");
  static std::size_t judged;
  static bool suffices;
  const EnoughBytes judge = [](const char* read, std::size_t count) {
    judged = count;
    return suffices && read[count - 1] == static_cast<char>('a' + (count - 1) % 26);
  };
  struct Row {
    const char* name;
    bool suffices;
    std::size_t read;
    std::size_t judged;  // 0: not asked
  };
  const Row rows[] = {
      {"long", true, kFirstRequestBytes, kFirstRequestBytes},
      {"long", false, 8192, kFirstRequestBytes},
      {"first", false, kFirstRequestBytes, kFirstRequestBytes},
      {"short", false, 3, 0},
  };
  std::vector<char> buffer(8192);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.suffices ? " sufficing" : ""));
    judged = 0;
    suffices = row.suffices;
    EXPECT_EQ(files.ReadFileHead(temp.Join(row.name), buffer.data(), buffer.size(), judge)->bytes,
              row.read);
    EXPECT_EQ(judged, row.judged);
    EXPECT_EQ(std::string(buffer.data(), row.read), bytes.substr(0, row.read));
  }
}

// A photo whose dates lie past the first request is read as far as they reach, in whole pages, and
// no further when its three dates are there; where they are not, the whole window. Either way the
// scan of the bytes read finds what the scan of the whole window finds.
TEST(FileSystem, ReadFileHeadReadsAsFarAsThePhotosDatesReach) {
  TempFolder temp;
  HostFileSystem files;
  const std::string dateTime = "2021:05:01 10:00:00", taken = "2021:05:01 09:00:00";
  struct Row {
    const char* name;
    DatesLayout layout;
    std::string digitized;
    std::size_t read;
  };
  const Row rows[] = {
      {"the dates in the first page", {}, taken, 4096},
      {"a maker note before the dates (they end at 9140)", {.gapBeforeValues = 9000}, taken, 12288},
      {"a preview segment before the Exif one (read to a page past it, 13098)",
       {.segmentBefore = 9000},
       taken,
       16384},
      {"an XMP packet before the Exif IFD (read to a page past it, 13146)",
       {.gapBeforeExifIfd = 9000},
       taken,
       16384},
      {"two dates where the directories point", {.gapBeforeValues = 9000}, "", kReadWindowBytes},
      {"past the window", {.gapBeforeValues = 40000}, taken, kReadWindowBytes},
  };
  std::vector<char> buffer(kReadWindowBytes);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string bytes = JpegWithLaidOutDates(row.layout, dateTime, taken, row.digitized,
                                                   2 * kReadWindowBytes + 40000);
    WriteFile(temp.Join("photo.jpg"), bytes);
    const std::optional<FileHead> head =
        files.ReadFileHead(temp.Join("photo.jpg"), buffer.data(), buffer.size(), &ThreeStampsFound);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->bytes, row.read);
    ASSERT_EQ(std::string(buffer.data(), head->bytes), bytes.substr(0, head->bytes));
    DateStamp inRead[kMaxStampsPerFile], inWindow[kMaxStampsPerFile];
    const int countInRead = FindDateStamps(buffer.data(), head->bytes, inRead);
    const int countInWindow = FindDateStamps(bytes.data(), kReadWindowBytes, inWindow);
    ASSERT_EQ(countInRead, countInWindow);
    EXPECT_EQ(CompareDateStamps(LatestDateStamp(inRead, countInRead),
                                LatestDateStamp(inWindow, countInWindow)),
              0);
  }
}

// Many heads read together come as each comes alone: the same bytes, as far as the dates require,
// and the same identity, or none where the file cannot be opened; whatever the file is, and in
// whichever folder, with or without the identity, read first and read again.
TEST(FileSystem, HeadsReadTogetherComeAsEachReadAlone) {
  TempFolder temp;
  MakeFolders(temp.Join("a"));
  MakeFolders(temp.Join("b"));
  const std::string dateTime = "2021:05:01 10:00:00", taken = "2021:05:01 09:00:00";
  const std::size_t photoSize = 2 * kReadWindowBytes;
  std::vector<std::string> paths;
  const auto add = [&](const std::string& path, const std::string& bytes) {
    WriteFile(path, bytes);
    paths.push_back(path);
  };
  add(temp.Join("a/first page.jpg"), JpegWithLaidOutDates({}, dateTime, taken, taken, photoSize));
  add(temp.Join("a/maker note.jpg"),
      JpegWithLaidOutDates({.gapBeforeValues = 9000}, dateTime, taken, taken, photoSize));
  add(temp.Join("b/preview.jpg"),
      JpegWithLaidOutDates({.segmentBefore = 9000}, dateTime, taken, taken, photoSize));
  add(temp.Join("b/two dates.jpg"),
      JpegWithLaidOutDates({.gapBeforeValues = 9000}, dateTime, taken, "", photoSize));
  add(temp.Join("a/past the window.jpg"),
      JpegWithLaidOutDates({.gapBeforeValues = 40000}, dateTime, taken, taken, photoSize));
  for (const std::size_t size : {0, 3, 4096, 5000}) {
    add(temp.Join("b/" + std::to_string(size) + ".jpg"), std::string(size, 'x'));
  }
  paths.push_back(temp.Join("a/missing.jpg"));
#ifndef _WIN32
  paths.push_back(temp.Join("a/fifo.jpg"));
  ASSERT_EQ(mkfifo(paths.back().c_str(), 0600), 0);
#endif
  paths.push_back(temp.Join("b/folder.jpg"));
  MakeFolders(paths.back());
  paths.push_back(temp.Join("a/first page.jpg"));  // once more, after the others

  HostFileSystem files;
  const std::unique_ptr<FileSystem::HeadReader> together = files.NewHeadReader();
  const std::unique_ptr<FileSystem::HeadReader> alone = files.NewHeadReader();
  std::vector<char> windows(paths.size() * kReadWindowBytes);
  std::vector<char> window(kReadWindowBytes);
  for (const bool withIdentity : {true, false, true}) {
    SCOPED_TRACE(withIdentity ? "with the identity" : "for the bytes alone");
    std::vector<HeadRead> heads(paths.size());
    together->ReadHeads(paths, windows.data(), kReadWindowBytes, &ThreeStampsFound, withIdentity,
                        heads);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(paths[i]);
      const std::optional<FileHead> expected = ReadFileHead(
          *alone, paths[i], window.data(), window.size(), &ThreeStampsFound, withIdentity);
      EXPECT_FALSE(heads[i].error);
      ASSERT_EQ(heads[i].head.has_value(), expected.has_value());
      if (!expected) continue;
      EXPECT_EQ(heads[i].head->identity, expected->identity);
      ASSERT_EQ(heads[i].head->bytes, expected->bytes);
      EXPECT_EQ(std::string(windows.data() + i * kReadWindowBytes, expected->bytes),
                std::string(window.data(), expected->bytes));
    }
  }
}

}  // namespace
}  // namespace tokivo
