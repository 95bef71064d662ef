// The file-system layer on real files: folder test, listing, reading a head, appending, renaming
// without replacing, folder creation.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/heads_to_read.h"
#include "tests/support/kernel_workers.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::FileExists;
using test_support::FirstPageThenTheWindow;
using test_support::HeadsToRead;
using test_support::MakeFolders;
using test_support::OneRequestOf;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

TEST(Files, FolderTestFollowsLinksAndCountsTheUnreadableAsFolder) {
  TempFolder temp;
  MakeFolders(temp.Join("dir"));
  WriteFile(temp.Join("file.jpg"), "x");
  ASSERT_EQ(symlink(temp.Join("dir").c_str(), temp.Join("link-to-dir").c_str()), 0);
  ASSERT_EQ(symlink(temp.Join("file.jpg").c_str(), temp.Join("link-to-file").c_str()), 0);
  ASSERT_EQ(symlink(temp.Join("nowhere").c_str(), temp.Join("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(temp.Join("fifo.jpg").c_str(), 0600), 0);

  const std::map<std::string, bool> expected = {
      {"dir", true},      {"file.jpg", false}, {"link-to-dir", true}, {"link-to-file", false},
      {"dangling", true}, {"missing", true},   {"fifo.jpg", false},
  };
  for (const auto& [name, isFolder] : expected) {
    EXPECT_EQ(IsFolderOrUnreadable(temp.Join(name)), isFolder) << name;
  }
}

TEST(Files, ListingGivesEveryEntryWithItsFolderBit) {
  TempFolder temp;
  MakeFolders(temp.Join("d/sub"));
  WriteFile(temp.Join("d/a.jpg"), "x");
  WriteFile(temp.Join("d/.hidden.jpg"), "x");
  ASSERT_EQ(symlink("sub", temp.Join("d/link-to-sub").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", temp.Join("d/dangling.jpg").c_str()), 0);

  std::map<std::string, bool> seen;
  std::vector<std::string> order;
  ASSERT_TRUE(ListFolder(temp.Join("d"), [&](std::string_view name, bool isFolder) {
    seen[std::string(name)] = isFolder;
    order.emplace_back(name);
  }));
  const std::map<std::string, bool> expected = {
      {".", true},
      {"..", true},
      {"sub", true},
      {"a.jpg", false},
      {".hidden.jpg", false},
      {"link-to-sub", true},
      {"dangling.jpg", false},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(order.size(), expected.size());
}

TEST(Files, ListingFailsOnWhatIsNotAFolder) {
  TempFolder temp;
  WriteFile(temp.Join("file"), "x");
  ASSERT_EQ(mkfifo(temp.Join("fifo").c_str(), 0600), 0);
  const auto ignore = [](std::string_view, bool) {};
  EXPECT_FALSE(ListFolder(temp.Join("file"), ignore));
  EXPECT_FALSE(ListFolder(temp.Join("missing"), ignore));
  EXPECT_FALSE(ListFolder(temp.Join("fifo"), ignore));
}

TEST(Files, ReadFileHeadReadsUpToTheSizeAndNeverBlocks) {
  TempFolder temp;
  WriteFile(temp.Join("short"), "abc");
  WriteFile(temp.Join("long"), std::string(100, 'z'));
  WriteFile(temp.Join("empty"), "");
  ASSERT_EQ(mkfifo(temp.Join("fifo").c_str(), 0600), 0);

  char buffer[16];
  EXPECT_EQ(ReadFileHead(temp.Join("short"), buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(ReadFileHead(temp.Join("long"), buffer, sizeof buffer), sizeof buffer);
  EXPECT_EQ(ReadFileHead(temp.Join("empty"), buffer, sizeof buffer), 0u);
  EXPECT_EQ(ReadFileHead(temp.Join("missing"), buffer, sizeof buffer), std::nullopt);
  EXPECT_EQ(ReadFileHead(temp.Join("fifo"), buffer, sizeof buffer), 0u);  // no writer: no wait
  EXPECT_EQ(ReadFileHead(temp.path(), buffer, sizeof buffer), 0u);        // a folder reads empty
}

// One reader goes from file to file and from folder to folder (it keeps the last folder open):
// each file gives its own bytes and identity, read on in steps; a name in a folder it passed
// before, a file replaced since the reader was there, a relative path and a missing file are
// each what they are now.
TEST(Files, AHeadReaderReadsFileAfterFileAcrossFolders) {
  TempFolder temp;
  MakeFolders(temp.Join("a"));
  MakeFolders(temp.Join("b"));
  WriteFile(temp.Join("a/1.jpg"), std::string(5000, '1'));
  WriteFile(temp.Join("a/2.jpg"), "two");
  WriteFile(temp.Join("b/3.jpg"), "");
  FileHeadReader reader;
  const auto read = [&](const std::string& path) -> std::optional<std::string> {
    const std::optional<FileIdentity> identity = reader.Open(path);
    if (!identity) return std::nullopt;
    EXPECT_EQ(identity->index, IdentityOf(path).value_or(FileIdentity{}).index) << path;
    std::string bytes(8192, '\0');
    const std::size_t first = reader.ReadUpTo(bytes.data(), 100);
    EXPECT_EQ(first, std::min<std::size_t>(100, ReadFile(path).size())) << path;
    bytes.resize(reader.ReadUpTo(bytes.data(), bytes.size()));
    return bytes;
  };
  EXPECT_EQ(read(temp.Join("a/1.jpg")), std::string(5000, '1'));
  EXPECT_EQ(read(temp.Join("a/2.jpg")), "two");
  EXPECT_EQ(read(temp.Join("b/3.jpg")), "");
  EXPECT_EQ(read(temp.Join("b/missing.jpg")), std::nullopt);
  WriteFile(temp.Join("a/2.jpg.new"), "new two");
  ASSERT_EQ(rename(temp.Join("a/2.jpg.new").c_str(), temp.Join("a/2.jpg").c_str()), 0);
  EXPECT_EQ(read(temp.Join("a/2.jpg")), "new two");
  EXPECT_EQ(read(temp.Join("a/1.jpg")), std::string(5000, '1'));
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(temp.Join("a"));
  EXPECT_EQ(read("1.jpg"), std::string(5000, '1'));
  std::filesystem::current_path(here);

  // Readers that share their folders: a folder none of them holds any more is opened afresh, so a
  // folder replaced meanwhile is the new one.
  const std::shared_ptr<OpenFolders> folders = NewOpenFolders();
  FileHeadReader first(folders);
  FileHeadReader second(folders);
  char byte = 0;
  ASSERT_TRUE(first.Open(temp.Join("a/1.jpg")));
  ASSERT_TRUE(second.Open(temp.Join("a/2.jpg")));
  ASSERT_TRUE(first.Open(temp.Join("b/3.jpg")));
  ASSERT_TRUE(second.Open(temp.Join("b/3.jpg")));
  ASSERT_EQ(rename(temp.Join("a").c_str(), temp.Join("a.old").c_str()), 0);
  MakeFolders(temp.Join("a"));
  WriteFile(temp.Join("a/1.jpg"), "fresh");
  ASSERT_TRUE(first.Open(temp.Join("a/1.jpg")));
  EXPECT_EQ(first.ReadUpTo(&byte, 1), 1u);
  EXPECT_EQ(byte, 'f');
}

// Whether the kernel has the file's page at `offset` in its page cache.
bool PageCached(const std::string& path, off_t offset) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  void* map = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, offset);
  close(fd);
  if (map == MAP_FAILED) return false;
  unsigned char resident = 0;
  const bool known = mincore(map, 4096, &resident) == 0;
  munmap(map, 4096);
  return known && (resident & 1) != 0;
}

// Writes the file a page at a time, so that the page cache holds it in pages that can be dropped
// one by one (a file written at once may be held in one large block, dropped only whole).
void WriteInPages(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  for (std::size_t at = 0; at < bytes.size(); at += 4096) {
    const std::size_t count = std::min<std::size_t>(4096, bytes.size() - at);
    ASSERT_EQ(write(fd, bytes.data() + at, count), static_cast<ssize_t>(count));
  }
  close(fd);
}

// A head comes whole and the same whether its pages are in the page cache, some of them, or none
// (read from the device, the kernel told not to read ahead), for a reader that meets such a file
// first and for one that has met one before.
TEST(Files, AHeadReadsTheSameBytesFromThePageCacheAndFromTheDevice) {
  struct Case {
    const char* name;
    off_t droppedFrom;  // the pages from here to the end are dropped from the page cache
  };
  const Case cases[] = {
      {"all in the page cache", 40000}, {"none", 0}, {"the first pages only", 8192}};
  TempFolder temp;
  std::string bytes(40000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
  FileHeadReader seasoned;  // reads every case, one after another
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string path = temp.Join(std::string(row.name) + ".jpg");
    WriteInPages(path, bytes);
    // Written out, then dropped: the next read of those pages waits for the device.
    const auto drop = [&] {
      const int fd = open(path.c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(fdatasync(fd), 0);
      EXPECT_EQ(posix_fadvise(fd, row.droppedFrom, 0, POSIX_FADV_DONTNEED), 0);
      close(fd);
    };
    drop();
    if (row.droppedFrom < 40000 && PageCached(path, row.droppedFrom)) {
      GTEST_SKIP() << "this file system keeps its pages in memory: no read waits for a device";
    }
    for (const bool forBytes : {false, true}) {
      SCOPED_TRACE(forBytes ? "opened for its bytes alone" : "opened with its identity");
      FileHeadReader fresh;
      for (FileHeadReader* reader : {&fresh, &seasoned}) {
        drop();
        ASSERT_TRUE(forBytes ? reader->OpenForBytes(path) : reader->Open(path).has_value());
        std::string head(32760, '\0');
        ASSERT_EQ(reader->ReadUpTo(head.data(), 4096), 4096u);
        ASSERT_EQ(reader->ReadUpTo(head.data(), head.size()), head.size());
        EXPECT_EQ(head, bytes.substr(0, head.size()));
      }
    }
  }
}

// Heads read together: a batch reader reads a regular file's head as a head reader would, from the
// page cache or, where its pages are not there, from the device; it leaves for a head reader what
// cannot be opened or is not a regular file's.
TEST(Files, ABatchReaderReadsRegularFilesFromTheCacheOrTheDeviceAndLeavesTheRest) {
  if (!HeadBatchReader::Make(nullptr)) GTEST_SKIP() << "the kernel refuses such reads here";
  TempFolder temp;
  MakeFolders(temp.Join("a"));
  MakeFolders(temp.Join("b"));
  std::string photo(40000, '\0');
  for (std::size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<char>('a' + i * 7 % 26);
  WriteFile(temp.Join("a/1.jpg"), photo.substr(0, 5000));
  WriteFile(temp.Join("a/2.jpg"), "two");
  WriteFile(temp.Join("b/3.jpg"), "");
  WriteFile(temp.Join("b/4.jpg"), photo);
  WriteInPages(temp.Join("b/dropped.jpg"), photo);
  const int fd = open(temp.Join("b/dropped.jpg").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fdatasync(fd), 0);
  EXPECT_EQ(posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
  close(fd);
  ASSERT_EQ(mkfifo(temp.Join("a/fifo.jpg").c_str(), 0600), 0);
  // A fifo whose writer has written nothing: a read that may wait would wait for ever.
  ASSERT_EQ(mkfifo(temp.Join("a/held fifo.jpg").c_str(), 0600), 0);
  const int writer = open(temp.Join("a/held fifo.jpg").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  MakeFolders(temp.Join("a/folder.jpg"));
  const HeadBatchReader::NextRequest next = FirstPageThenTheWindow();
  enum Way { kRead, kLeft, kEither };
  struct Row {
    const char* name;
    std::size_t bytes;  // where read
    Way withIdentity;
    Way forBytes;
  };
  const Row rows[] = {
      {"a/1.jpg", 5000, kRead, kRead},
      {"a/2.jpg", 3, kRead, kRead},
      {"b/3.jpg", 0, kRead, kRead},
      {"b/4.jpg", 32760, kRead, kRead},
      {"a/missing.jpg", 0, kLeft, kLeft},
      {"a/fifo.jpg", 0, kLeft, kEither},  // no writer: it ends at once, or is left
      {"a/held fifo.jpg", 0, kLeft, kLeft},
      {"a/folder.jpg", 0, kLeft, kLeft},
      {"b/dropped.jpg", 32760, kRead, kRead},  // from the device (or the cache, where it kept it)
  };
  for (const bool withIdentity : {true, false}) {
    SCOPED_TRACE(withIdentity ? "with the identity" : "for the bytes alone");
    std::vector<std::string> paths;
    for (const Row& row : rows) paths.push_back(temp.Join(row.name));
    HeadsToRead claim(paths, 32760);
    std::vector<std::string>& windows = claim.windows;
    std::vector<HeadBatchReader::Head>& heads = claim.heads;
    const std::unique_ptr<HeadBatchReader> reader = HeadBatchReader::Make(nullptr);
    ASSERT_TRUE(reader);
    reader->Read(heads, withIdentity, next);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      SCOPED_TRACE(rows[i].name);
      const Way way = withIdentity ? rows[i].withIdentity : rows[i].forBytes;
      if (way != kEither) {
        ASSERT_EQ(heads[i].read, way == kRead);
      }
      if (!heads[i].read) continue;
      EXPECT_EQ(heads[i].bytes, rows[i].bytes);
      EXPECT_EQ(windows[i].substr(0, heads[i].bytes), ReadFile(paths[i]).substr(0, rows[i].bytes));
      if (withIdentity) {
        EXPECT_EQ(heads[i].identity.index, IdentityOf(paths[i])->index);
      }
    }
  }
  close(writer);
}

// After claims that missed the page cache, a batch reader reads its files as from the device, many
// at once: whole and the same, the kernel told to read only the bytes asked for; what is not a
// regular file is still left.
TEST(Files, ABatchReaderThatMissesThePageCacheReadsAsFromTheDevice) {
  if (!HeadBatchReader::Make(nullptr)) GTEST_SKIP() << "the kernel refuses such reads here";
  TempFolder temp;
  std::string photo(60000, '\0');
  for (std::size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<char>('a' + i * 7 % 26);
  const auto cold = [&](const std::string& name) {
    const std::string path = temp.Join(name);
    WriteInPages(path, photo);
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(fdatasync(fd), 0);
    EXPECT_EQ(posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
    close(fd);
    return path;
  };
  std::vector<std::string> paths = {cold("1.jpg"), cold("2.jpg"), cold("3.jpg"), cold("4.jpg")};
  if (PageCached(paths[0], 0)) {
    GTEST_SKIP() << "this file system keeps its pages in memory: no read waits for a device";
  }
  WriteFile(temp.Join("small.jpg"), "two");
  paths.push_back(temp.Join("small.jpg"));
  ASSERT_EQ(mkfifo(temp.Join("fifo.jpg").c_str(), 0600), 0);
  paths.push_back(temp.Join("fifo.jpg"));
  MakeFolders(temp.Join("folder.jpg"));
  paths.push_back(temp.Join("folder.jpg"));
  const HeadBatchReader::NextRequest next = FirstPageThenTheWindow();
  const std::unique_ptr<HeadBatchReader> reader = HeadBatchReader::Make(nullptr);
  HeadsToRead claim(paths, 32760);
  std::vector<std::string>& windows = claim.windows;
  std::vector<HeadBatchReader::Head>& heads = claim.heads;
  // Two claims of a file each that the cache does not hold: read from the device once the cache
  // has said so.
  for (std::size_t i = 0; i < 2; ++i) {
    reader->Read(std::span(heads).subspan(i, 1), false, next);
    ASSERT_TRUE(heads[i].read) << paths[i];
    EXPECT_EQ(heads[i].bytes, 32760u);
    EXPECT_EQ(windows[i], photo.substr(0, 32760));
  }
  for (const bool withIdentity : {false, true}) {
    SCOPED_TRACE(withIdentity ? "with the identity" : "for the bytes alone");
    const std::size_t cold = withIdentity ? 3 : 2;
    std::vector<HeadBatchReader::Head> claim = {heads[cold], heads[4], heads[5], heads[6]};
    reader->Read(claim, withIdentity, next);
    ASSERT_TRUE(claim[0].read);
    EXPECT_EQ(claim[0].bytes, 32760u);
    EXPECT_EQ(windows[cold], photo.substr(0, 32760));
    EXPECT_FALSE(PageCached(paths[cold], 40960)) << "read ahead of the requests";
    if (withIdentity) {
      EXPECT_EQ(claim[0].identity.index, IdentityOf(paths[cold])->index);
    }
    ASSERT_TRUE(claim[1].read);
    EXPECT_EQ(windows[4].substr(0, claim[1].bytes), "two");
    EXPECT_FALSE(claim[2].read);  // the fifo
    EXPECT_FALSE(claim[3].read);  // the folder
  }
}

// A process allowed few descriptors reads its heads one file at a time: no batch reader is made
// for it, and one made before its descriptors ran short leaves a claim it cannot open whole, where
// a head reader, one file open at a time, still reads every head.
// A file system that cannot read from the page cache alone (tmpfs on this kernel) would have its
// heads read through the ring by worker threads of the kernel's, claim after claim: once it has
// refused such a read, a batch reader leaves its heads to be read one file at a time, and starts no
// such thread. It still reads another file system's heads.
TEST(Files, ABatchReaderLeavesAFileSystemThatCannotReadWithoutWaiting) {
  if (!HeadBatchReader::Make(nullptr)) GTEST_SKIP() << "the kernel refuses such reads here";
  TempFolder temp;
  MakeFolders(temp.Join("tmpfs"));
  MakeFolders(temp.Join("disk"));
  if (mount("tmpfs", temp.Join("tmpfs").c_str(), "tmpfs", 0, "size=4m") != 0) {
    GTEST_SKIP() << "tmpfs cannot be mounted here (root)";
  }
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{temp.Join("tmpfs")};
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(temp.Join("tmpfs/" + std::to_string(i) + ".jpg"));
    WriteFile(paths.back(), std::string(6000, static_cast<char>('a' + i)));
  }
  paths.push_back(temp.Join("disk/on the disk.jpg"));
  WriteFile(paths.back(), "on the disk");
  {
    const int fd = open(paths[0].c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char byte = 0;
    iovec vector{&byte, 1};
    const bool refused = preadv2(fd, &vector, 1, 0, RWF_NOWAIT) < 0 && errno == EOPNOTSUPP;
    close(fd);
    if (!refused) GTEST_SKIP() << "tmpfs reads from the page cache alone on this kernel";
  }
  HeadsToRead claim(paths, 4096);
  std::vector<std::string>& windows = claim.windows;
  std::vector<HeadBatchReader::Head>& heads = claim.heads;
  const HeadBatchReader::NextRequest next = OneRequestOf(4096);
  const std::unique_ptr<HeadBatchReader> reader = HeadBatchReader::Make(nullptr);
  const int workersBefore = test_support::KernelWorkerThreads();
  // Claims of two files each: the first meets the refusal, the ones after it (where a reader that
  // twice missed the page cache reads as from the device) are left whole.
  for (std::size_t claim = 0; claim < 3; ++claim) {
    SCOPED_TRACE("claim " + std::to_string(claim));
    const std::span<HeadBatchReader::Head> these = std::span(heads).subspan(2 * claim, 2);
    reader->Read(these, true, next);
    for (const HeadBatchReader::Head& head : these) EXPECT_FALSE(head.read) << *head.path;
  }
  EXPECT_LE(test_support::KernelWorkerThreads(), workersBefore);
  reader->Read(std::span(heads).subspan(6, 1), true, next);
  EXPECT_TRUE(heads[6].read);
  EXPECT_EQ(windows[6].substr(0, heads[6].bytes), "on the disk");
}

TEST(Files, ABatchReaderIsNotUsedWhereDescriptorsRunShort) {
  const std::unique_ptr<HeadBatchReader> reader = HeadBatchReader::Make(nullptr);
  if (!reader) GTEST_SKIP() << "the kernel refuses such reads here";
  TempFolder temp;
  std::vector<std::string> paths;
  std::vector<std::string> contents;
  for (int i = 0; i < 8; ++i) {
    paths.push_back(temp.Join(std::to_string(i) + ".jpg"));
    contents.push_back("photo " + std::to_string(i));
    WriteFile(paths.back(), contents.back());
  }
  HeadsToRead claim(paths, 64);
  std::vector<std::string>& windows = claim.windows;
  std::vector<HeadBatchReader::Head>& heads = claim.heads;
  const HeadBatchReader::NextRequest next = OneRequestOf(64);
  FileHeadReader alone;
  std::vector<std::size_t> readAlone;
  bool madeUnderTheLimit = true;
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  {
    // Room for four files more: the limit is the number above the fourth one free (a limit bounds
    // the numbers, and those inherited may stand far apart). Only the code under test runs under
    // it: the sanitizers' own checks take descriptors too.
    std::vector<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      numbers.push_back(std::stoi(entry.path().filename().string()));
    }
    int limit = 0;
    for (int free = 0; free < 4; ++limit) {
      const bool taken = std::find(numbers.begin(), numbers.end(), limit) != numbers.end() &&
                         fcntl(limit, F_GETFD) != -1;  // not the listing's own, closed by now
      if (!taken) ++free;
    }
    rlimit few = before;
    few.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    struct Restore {
      rlimit limit;
      ~Restore() { setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{before};
    madeUnderTheLimit = HeadBatchReader::Make(nullptr) != nullptr;
    reader->Read(heads, true, next);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      readAlone.push_back(alone.Open(paths[i]) ? alone.ReadUpTo(windows[i].data(), 64) : 0);
    }
  }
  EXPECT_FALSE(madeUnderTheLimit);
  for (const HeadBatchReader::Head& head : heads) EXPECT_FALSE(head.read) << *head.path;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(windows[i].substr(0, readAlone[i]), contents[i]) << paths[i];
  }
}

// A file opened for its bytes alone (its size not asked for) gives the bytes a file opened with
// its identity gives, in the same two requests, whether it ends before, on or after a page's end
// or the window's; a fifo and a folder give nothing, at once.
TEST(Files, AFileOpenedForItsBytesAloneReadsAsOneOpenedWithItsIdentity) {
  TempFolder temp;
  std::vector<std::string> paths;
  for (const std::size_t size : {0, 3, 4095, 4096, 4097, 5000, 8192, 32760, 40000}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('0' + i % 10);
    paths.push_back(temp.Join(std::to_string(size) + ".jpg"));
    WriteFile(paths.back(), bytes);
  }
  paths.push_back(temp.Join("fifo.jpg"));
  ASSERT_EQ(mkfifo(paths.back().c_str(), 0600), 0);
  MakeFolders(temp.Join("folder.jpg"));
  paths.push_back(temp.Join("folder.jpg"));
  FileHeadReader withIdentity;
  FileHeadReader forBytes;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::string expected(32760, '\0');
    std::string got(32760, '\0');
    ASSERT_TRUE(withIdentity.Open(path));
    ASSERT_TRUE(forBytes.OpenForBytes(path));
    EXPECT_EQ(forBytes.ReadUpTo(got.data(), 4096), withIdentity.ReadUpTo(expected.data(), 4096));
    const std::size_t count = withIdentity.ReadUpTo(expected.data(), expected.size());
    EXPECT_EQ(forBytes.ReadUpTo(got.data(), got.size()), count);
    EXPECT_EQ(got.substr(0, count), expected.substr(0, count));
  }
  EXPECT_FALSE(forBytes.OpenForBytes(temp.Join("missing.jpg")));
}

TEST(Files, AppendLineCreatesThenAppends) {
  TempFolder temp;
  const std::string log = temp.Join("log.txt");
  EXPECT_EQ(AppendLine(log, "one\n"), AppendOutcome::kWritten);
  EXPECT_EQ(AppendLine(log, "two\n"), AppendOutcome::kWritten);
  EXPECT_EQ(ReadFile(log), "one\ntwo\n");
  EXPECT_EQ(AppendLine(temp.Join("missing/log.txt"), "x"), AppendOutcome::kCannotOpen);
  ASSERT_EQ(mkfifo(temp.Join("fifo").c_str(), 0600), 0);
  // No reader: refused, not blocked.
  EXPECT_EQ(AppendLine(temp.Join("fifo"), "x"), AppendOutcome::kCannotOpen);
}

TEST(Files, LineAppenderKeepsEachLineWholeAmongOtherWritersAndTheFileItsName) {
  TempFolder temp;
  const std::string path = temp.Join("journal.txt");
  LineAppender appender(path);
  EXPECT_EQ(appender.Append("one\n"), AppendOutcome::kWritten);
  // Another writer between two lines (it waits for the appender's run of lines to let the lock
  // go): its line stands whole between them.
  EXPECT_EQ(AppendLine(path, "other\n"), AppendOutcome::kWritten);
  EXPECT_EQ(appender.Append("two\n"), AppendOutcome::kWritten);
  EXPECT_EQ(ReadFile(path), "one\nother\ntwo\n");
  // The start dropped meanwhile: the next line follows what was kept.
  EXPECT_TRUE(DropFileStart(path, [](std::string_view) { return std::size_t{4}; }));
  EXPECT_EQ(appender.Append("three\n"), AppendOutcome::kWritten);
  EXPECT_EQ(ReadFile(path), "other\ntwo\nthree\n");
  // The file deleted meanwhile: once the run has let the lock go, the next line is not lost with
  // the file but starts a file at the name.
  const int deleted = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(deleted, 0);
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(flock(deleted, LOCK_EX), 0);
  close(deleted);
  EXPECT_EQ(appender.Append("four\n"), AppendOutcome::kWritten);
  EXPECT_EQ(ReadFile(path), "four\n");
  LineAppender nowhere(temp.Join("missing/journal.txt"));
  EXPECT_EQ(nowhere.Append("x\n"), AppendOutcome::kCannotOpen);
}

TEST(Files, ALineNeverStartsGluedToALineCutBefore) {
  // A line cut by a crash or a full disk, or a last line an editor saved without its line end:
  // the next line starts on a line of its own, with a line end of its own kind.
  struct Case {
    std::string before, line, after;
  };
  const std::vector<Case> cases = {
      {"", "new\n", "new\n"},
      {"whole\n", "new\n", "whole\nnew\n"},
      {"cut", "new\n", "cut\nnew\n"},
      {"whole\r\ncut", "new\r\n", "whole\r\ncut\r\nnew\r\n"},
      {"cut\r", "new\r\n", "cut\r\r\nnew\r\n"},
  };
  TempFolder temp;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const std::string byLine = temp.Join("line" + std::to_string(n) + ".txt");
    const std::string byRun = temp.Join("run" + std::to_string(n++) + ".txt");
    if (!c.before.empty()) {
      WriteFile(byLine, c.before);
      WriteFile(byRun, c.before);
    }
    EXPECT_EQ(AppendLine(byLine, c.line), AppendOutcome::kWritten);
    EXPECT_EQ(AppendLine(byLine, c.line), AppendOutcome::kWritten);
    EXPECT_EQ(ReadFile(byLine), c.after + c.line);
    LineAppender appender(byRun);
    EXPECT_EQ(appender.Append(c.line), AppendOutcome::kWritten);
    EXPECT_EQ(appender.Append(c.line), AppendOutcome::kWritten);
    EXPECT_EQ(ReadFile(byRun), c.after + c.line);
  }
}

TEST(Files, LineAppenderLetsAnotherWriterInWhileItsLinesKeepComing) {
  TempFolder temp;
  const std::string path = temp.Join("journal.txt");
  LineAppender appender(path);
  ASSERT_EQ(appender.Append("first\n"), AppendOutcome::kWritten);
  // Another program waits for the lock while the lines go on coming: it gets its turn between
  // two of them, long before they end.
  std::atomic<bool> done{false};
  std::thread other([&] {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX) == 0 && write(fd, "other\n", 6) == 6) done = true;
    flock(fd, LOCK_UN);
    close(fd);
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < limit) {
    ASSERT_EQ(appender.Append("line\n"), AppendOutcome::kWritten);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  other.join();
  EXPECT_TRUE(done);
  ASSERT_EQ(appender.Append("last\n"), AppendOutcome::kWritten);
  // Every line whole, each in its place.
  const std::string text = ReadFile(path);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "first");
  EXPECT_EQ(lines.back(), "last");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "other"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "line"), static_cast<long>(lines.size()) - 3);
}

TEST(Files, ReadFilePartGivesTheBytesAskedForAndTheWholeSize) {
  TempFolder temp;
  const std::string path = temp.Join("journal.txt");
  WriteFile(path, "0123456789");
  struct Row {
    uint64_t offset;
    std::size_t count;
    std::string bytes;
  };
  const Row rows[] = {{0, 4, "0123"}, {6, 100, "6789"}, {10, 5, ""}, {99, 5, ""}, {3, 0, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.offset) + "+" + std::to_string(row.count));
    const std::optional<FilePart> part = ReadFilePart(path, row.offset, row.count);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->bytes, row.bytes);
    EXPECT_EQ(part->fileSize, 10u);
  }
  EXPECT_FALSE(ReadFilePart(temp.Join("missing"), 0, 4));
  EXPECT_FALSE(ReadFilePart(temp.path(), 0, 4));
}

TEST(Files, DropFileStartKeepsTheRestAndAppendsGoOnAfterIt) {
  TempFolder temp;
  const std::string path = temp.Join("journal.txt");
  struct Row {
    const char* name;
    std::size_t drop;
    std::string after;
  };
  const Row rows[] = {
      {"nothing", 0, "one\ntwo\nthree\n"},
      {"the first line", 4, "two\nthree\n"},
      {"more than there is", 99, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(path, "one\ntwo\nthree\n");
    std::string seen;
    EXPECT_TRUE(DropFileStart(path, [&](std::string_view text) {
      seen = text;
      return row.drop;
    }));
    EXPECT_EQ(seen, "one\ntwo\nthree\n");
    EXPECT_EQ(ReadWholeFile(path), std::optional<std::string>(row.after));
    EXPECT_EQ(AppendLine(path, "four\n"), AppendOutcome::kWritten);
    EXPECT_EQ(ReadFile(path), row.after + "four\n");
  }
  EXPECT_FALSE(DropFileStart(temp.Join("missing"), [](std::string_view) { return 1; }));
  EXPECT_FALSE(ReadWholeFile(temp.Join("missing")).has_value());
  EXPECT_FALSE(ReadWholeFile(temp.path()).has_value()) << "a folder";
}

TEST(Files, RenameNeverReplacesAnExistingFile) {
  TempFolder temp;
  WriteFile(temp.Join("a.jpg"), "source bytes");
  WriteFile(temp.Join("taken.jpg"), "precious bytes");

  EXPECT_EQ(RenameNoReplace(temp.Join("a.jpg"), temp.Join("taken.jpg")), RenameOutcome::kNameTaken);
  EXPECT_EQ(ReadFile(temp.Join("taken.jpg")), "precious bytes");
  EXPECT_EQ(ReadFile(temp.Join("a.jpg")), "source bytes");

  // Its own name is taken, by itself.
  EXPECT_EQ(RenameNoReplace(temp.Join("a.jpg"), temp.Join("a.jpg")), RenameOutcome::kNameTaken);
  EXPECT_EQ(RenameNoReplace(temp.Join("missing.jpg"), temp.Join("b.jpg")),
            RenameOutcome::kSourceGone);
  EXPECT_EQ(RenameNoReplace(temp.Join("a.jpg"), temp.Join("no/such/folder.jpg")),
            RenameOutcome::kFailed);

  EXPECT_EQ(RenameNoReplace(temp.Join("a.jpg"), temp.Join("b.jpg")), RenameOutcome::kRenamed);
  EXPECT_FALSE(FileExists(temp.Join("a.jpg")));
  EXPECT_EQ(ReadFile(temp.Join("b.jpg")), "source bytes");
}

TEST(Files, CreateFolderTellsAnExistingNameApart) {
  TempFolder temp;
  WriteFile(temp.Join("plain"), "x");
  EXPECT_EQ(CreateFolder(temp.Join("work")), CreateFolderResult::kCreated);
  EXPECT_EQ(CreateFolder(temp.Join("work")), CreateFolderResult::kAlreadyExists);
  EXPECT_EQ(CreateFolder(temp.Join("plain")), CreateFolderResult::kAlreadyExists);
  EXPECT_EQ(CreateFolder(temp.Join("missing/work")), CreateFolderResult::kFailed);
}

TEST(Files, ExecutablePathNamesThisTest) {
  const auto path = ExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_NE(path->find("platform_tests"), std::string::npos);
}

}  // namespace
}  // namespace tokivo
