// Batches on real mounts that go wrong as memory cards, network shares and FUSE file systems do
// (a small FUSE pass-through of our own, and an exFAT image where one can be mounted): concurrent
// batches without the no-replace flag, with hard links, with slow hard links and without any
// (whatever the races, no photo's content is lost, nothing is replaced, and every name is a
// file's old name or the date of its own contents; the only thing a race may leave is one extra
// name for a file); an editor saving over a photo while it is renamed; inode numbers that do not
// last; a read that hangs under Ctrl-C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/host_file_system.h"
#include "engine/journal.h"
#include "engine/rename_batch.h"
#include "platform/files.h"
#include "platform/posix/system_calls.h"
#include "tests/faults/fault_support.h"
#include "tests/support/heads_to_read.h"
#include "tests/support/kernel_workers.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::ChildResult;
using test_support::JpegWithDates;
using test_support::MakeFolders;
using test_support::TempFolder;
using test_support::TreeSnapshot;
using test_support::WriteFile;

// The pass-through mounted for as long as it lives; mounted() is false where FUSE is not at hand.
class PassThroughMount {
 public:
  PassThroughMount(const std::string& below, const std::string& mountPoint,
                   const std::vector<std::string>& options)
      : mountPoint_(mountPoint) {
    struct stat device {};
    if (stat("/dev/fuse", &device) != 0) return;
    struct stat before {};
    if (stat(mountPoint.c_str(), &before) != 0) return;
    std::vector<std::string> args = {TOKIVO_FUSE_PASSTHROUGH_PATH};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(below);
    args.push_back(mountPoint);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    helper_ = fork();
    if (helper_ == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // Mounted once the mount point is another device.
    for (int tries = 0; tries < 500 && !mounted_; ++tries) {
      struct stat now {};
      mounted_ = stat(mountPoint.c_str(), &now) == 0 && now.st_dev != before.st_dev;
      if (!mounted_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      int status = 0;
      if (!mounted_ && waitpid(helper_, &status, WNOHANG) == helper_) {
        helper_ = -1;  // the helper gave up: no FUSE here
        return;
      }
    }
  }
  ~PassThroughMount() {
    if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
    if (helper_ > 0) {
      // A helper still hanging in a call it was told to hang in is not waited for.
      int status = 0;
      for (int tries = 0; tries < 200 && waitpid(helper_, &status, WNOHANG) == 0; ++tries) {
        if (!mounted_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (waitpid(helper_, &status, WNOHANG) == 0) {
        kill(helper_, SIGKILL);
        waitpid(helper_, &status, 0);
      }
    }
  }
  PassThroughMount(const PassThroughMount&) = delete;
  PassThroughMount& operator=(const PassThroughMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string mountPoint_;
  pid_t helper_ = -1;
  bool mounted_ = false;
};

// An image of a camera card's file system (exFAT) on a loop device, mounted through exfat-fuse
// for as long as it lives; mounted() is false where that cannot be done here (no root, no
// /dev/fuse, no loop device, or the tools are missing).
class ExfatImageMount {
 public:
  explicit ExfatImageMount(const TempFolder& temp) : mountPoint_(temp.Join("card")) {
    struct stat device {};
    if (geteuid() != 0 || stat("/dev/fuse", &device) != 0) return;
    const std::string image = temp.Join("card.img");
    MakeFolders(mountPoint_);
    WriteFile(image, "");
    if (truncate(image.c_str(), 16 << 20) != 0) return;
    if (!Ran("/usr/sbin/mkfs.exfat", {image}, temp)) return;
    const ChildResult loop =
        test_support::RunChild("/usr/sbin/losetup", {"-f", "--show", image}, temp.path());
    if (!loop.finished || loop.exitStatus != 0) return;
    loopDevice_ = loop.out.substr(0, loop.out.find('\n'));
    mounted_ = Ran("/usr/sbin/mount.exfat-fuse", {loopDevice_, mountPoint_}, temp);
  }
  ~ExfatImageMount() {
    if (mounted_) umount2(mountPoint_.c_str(), 0);
    if (!loopDevice_.empty()) {
      test_support::RunChild("/usr/sbin/losetup", {"-d", loopDevice_}, "/");
    }
  }
  ExfatImageMount(const ExfatImageMount&) = delete;
  ExfatImageMount& operator=(const ExfatImageMount&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& path() const { return mountPoint_; }

 private:
  static bool Ran(const std::string& program, const std::vector<std::string>& args,
                  const TempFolder& temp) {
    struct stat tool {};
    if (stat(program.c_str(), &tool) != 0) return false;
    const ChildResult result = test_support::RunChild(program, args, temp.path());
    return result.finished && result.exitStatus == 0;
  }

  std::string mountPoint_;
  std::string loopDevice_;
  bool mounted_ = false;
};

// On a file system whose inode numbers do not last, photos that did not change are renamed, and
// two photos of one size and time swapped while the confirmation waits are still caught.
void ExpectUnchangedRenamedAndASwapCaught(const std::string& folder) {
  MakeFolders(folder);
  // a and b: one size, one modification time, other dates; c: a photo left alone.
  WriteFile(folder + "/a.jpg", JpegWithDates({"2009:01:18 10:22:23"}, 3000));
  WriteFile(folder + "/b.jpg", JpegWithDates({"2011:11:11 11:11:11"}, 3000));
  WriteFile(folder + "/c.jpg", JpegWithDates({"2020:02:29 23:59:59"}, 3000));
  const struct timespec times[2] = {{1500000000, 0}, {1500000000, 0}};
  for (const char* name : {"/a.jpg", "/b.jpg", "/c.jpg"}) {
    ASSERT_EQ(utimensat(AT_FDCWD, (folder + name).c_str(), times, 0), 0) << name;
  }
  test_support::RecordingHost host;
  host.atConfirm = [&] {
    ASSERT_EQ(rename((folder + "/a.jpg").c_str(), (folder + "/t.jpg").c_str()), 0);
    ASSERT_EQ(rename((folder + "/b.jpg").c_str(), (folder + "/a.jpg").c_str()), 0);
    ASSERT_EQ(rename((folder + "/t.jpg").c_str(), (folder + "/b.jpg").c_str()), 0);
  };
  HostFileSystem files;
  RenameBatch batch;
  Drop drop = MakeDrop({folder});
  RunRenameBatch(batch, host, drop, files, "");
  EXPECT_EQ(batch.renamedCount, 1);
  ASSERT_EQ(batch.notRenamed.size(), 2u);
  for (const NotRenamed& entry : batch.notRenamed) {
    EXPECT_EQ(entry.reason, EntryOutcome::kChanged) << entry.sourcePath;
  }
  EXPECT_EQ(test_support::ListNames(folder),
            (std::vector<std::string>{"20200229_235959.jpg", "a.jpg", "b.jpg"}));
}

TEST(FuseBatches, InodeNumbersThatDoNotLastRefuseNoUnchangedPhoto) {
  TempFolder temp;
  MakeFolders(temp.Join("below"));
  MakeFolders(temp.Join("mnt"));
  const PassThroughMount mount(temp.Join("below"), temp.Join("mnt"), {"--unstable-inodes"});
  if (!mount.mounted()) GTEST_SKIP() << "FUSE cannot be mounted here";
  struct stat first {};
  struct stat second {};
  WriteFile(temp.Join("mnt/probe"), "x");
  ASSERT_EQ(stat(temp.Join("mnt/probe").c_str(), &first), 0);
  ASSERT_EQ(stat(temp.Join("mnt/probe").c_str(), &second), 0);
  ASSERT_NE(first.st_ino, second.st_ino) << "the mount's inode numbers are meant to change";
  ExpectUnchangedRenamedAndASwapCaught(temp.Join("mnt/photos"));
}

// On a FUSE mount the kernel hands every open and read through the ring to a worker thread of its
// own, at more cost than the calls it saves: there the heads are left to be read one file at a
// time, nothing asked of the ring, and a batch reads and renames them so. The same files below the
// mount are read through the ring.
TEST(FuseBatches, HeadsOnAFuseMountAreReadOneFileAtATime) {
  TempFolder temp;
  MakeFolders(temp.Join("below/photos"));
  MakeFolders(temp.Join("mnt"));
  const PassThroughMount mount(temp.Join("below"), temp.Join("mnt"), {});
  if (!mount.mounted()) GTEST_SKIP() << "FUSE cannot be mounted here";
  for (int i = 0; i < 3; ++i) {
    WriteFile(temp.Join("below/photos/" + std::to_string(i) + ".jpg"),
              JpegWithDates({"2009:01:18 10:22:2" + std::to_string(i)}));
  }
  for (const char* where : {"below", "mnt"}) {
    SCOPED_TRACE(where);
    const std::unique_ptr<HeadBatchReader> reader = HeadBatchReader::Make(nullptr);
    if (!reader) GTEST_SKIP() << "the kernel refuses such reads here";
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
      paths.push_back(temp.Join(std::string(where) + "/photos/" + std::to_string(i) + ".jpg"));
    }
    test_support::HeadsToRead claim(paths, 4096);
    const int workersBefore = test_support::KernelWorkerThreads();
    reader->Read(claim.heads, true, test_support::OneRequestOf(4096));
    for (const HeadBatchReader::Head& head : claim.heads) {
      EXPECT_EQ(head.read, std::string(where) == "below") << *head.path;
    }
    // Nothing was asked of the ring for the mount's files: no worker of the kernel's took them.
    EXPECT_LE(test_support::KernelWorkerThreads(), workersBefore);
  }
  // Read one file at a time, the batch on the mount renames every photo after its own date.
  test_support::RecordingHost host;
  HostFileSystem files;
  RenameBatch batch;
  Drop drop = MakeDrop({temp.Join("mnt/photos")});
  RunRenameBatch(batch, host, drop, files, "");
  EXPECT_EQ(batch.renamedCount, 3);
  EXPECT_EQ(test_support::ListNames(temp.Join("below/photos")),
            (std::vector<std::string>{"20090118_102220.jpg", "20090118_102221.jpg",
                                      "20090118_102222.jpg"}));
}

TEST(ExfatBatches, ACameraCardsFileSystemRefusesNoUnchangedPhoto) {
  TempFolder temp;
  const ExfatImageMount card(temp);
  if (!card.mounted()) GTEST_SKIP() << "an exFAT image cannot be mounted here (root, /dev/fuse)";
  ExpectUnchangedRenamedAndASwapCaught(card.path() + "/DCIM");
}

// The rename's system calls on the real mount, with an editor saving over the old name before a
// chosen one: a fallback that links and then unlinks the old name would remove the editor's file.
std::string editorsPath;
std::string editBefore;
int StepWithEditor(const std::string& call) {
  if (call == editBefore) {
    editBefore.clear();
    WriteFile(editorsPath + ".saving", "edited a");
    return rename((editorsPath + ".saving").c_str(), editorsPath.c_str());
  }
  return 0;
}
int EditedRename(const char* from, const char* to) {
  StepWithEditor("rename");
  return ::rename(from, to);
}
int EditedLink(const char* from, const char* to) {
  StepWithEditor("link");
  return ::link(from, to);
}
int EditedUnlink(const char* path) {
  StepWithEditor("unlink");
  return ::unlink(path);
}

TEST(FuseBatches, AnEditorsSaveDuringTheFallbackIsKept) {
  struct Row {
    const char* before;
    RenameOutcome result;
    std::map<std::string, std::string> after;
  };
  const Row rows[] = {
      // The editor's save replaced the photo before it moved: the edit stays, nothing renamed.
      {"rename", RenameOutcome::kChanged, {{"a.jpg", "edited a"}}},
      {"link", RenameOutcome::kRenamed, {{"a.jpg", "edited a"}, {"b.jpg", "photo a"}}},
      {"unlink", RenameOutcome::kRenamed, {{"a.jpg", "edited a"}, {"b.jpg", "photo a"}}},
  };
  TempFolder temp;
  MakeFolders(temp.Join("below"));
  MakeFolders(temp.Join("mnt"));
  const PassThroughMount mount(temp.Join("below"), temp.Join("mnt"), {});
  if (!mount.mounted()) GTEST_SKIP() << "FUSE cannot be mounted here";
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("the editor saves before the ") + row.before);
    const std::string folder = temp.Join(std::string("mnt/") + row.before);
    MakeFolders(folder);
    WriteFile(folder + "/a.jpg", "photo a");
    editorsPath = folder + "/a.jpg";
    editBefore = row.before;
    RenameSystemCalls& calls = RenameCalls();
    calls.rename = EditedRename;
    calls.link = EditedLink;
    calls.unlink = EditedUnlink;
    const RenameOutcome result = RenameNoReplace(folder + "/a.jpg", folder + "/b.jpg");
    RenameCalls() = RealRenameCalls();
    EXPECT_EQ(result, row.result);
    std::map<std::string, std::string> after;
    for (const std::string& name : test_support::ListNames(folder)) {
      after[name] = test_support::ReadFile(folder + "/" + name);
    }
    EXPECT_EQ(after, row.after);
  }
}

// A read that hangs (a failing card, a dead share) does not hold a stop: Ctrl-C a second into the
// scan ends the program at once with 130, nothing renamed.
TEST(FuseBatches, AStopEndsTheBatchWhileAReadHangs) {
  TempFolder temp;
  MakeFolders(temp.Join("below/photos"));
  MakeFolders(temp.Join("mnt"));
  for (const char* name : {"a.jpg", "b.jpg", "hang.jpg", "d.jpg"}) {
    WriteFile(temp.Join(std::string("below/photos/") + name),
              JpegWithDates({"2009:01:18 10:22:23"}));
  }
  const PassThroughMount mount(temp.Join("below"), temp.Join("mnt"), {"--hang-reads"});
  if (!mount.mounted()) GTEST_SKIP() << "FUSE cannot be mounted here";
  const test_support::ChildSignal interrupt{SIGINT, nullptr, 1000};
  // Allowed far less than the read's hang of a minute. A leak check at the end would stop every
  // thread, and the kernel holds the one left in the hanging read until the read returns.
  const ChildResult result =
      test_support::RunChild(TOKIVO_CLI_PATH, {"--yes", "--no-log", temp.Join("mnt/photos")},
                             temp.path(), {"ASAN_OPTIONS=detect_leaks=0"}, 20, &interrupt);
  EXPECT_TRUE(result.finished) << "the stop waited for the hanging read";
  EXPECT_EQ(result.exitStatus, 130);
  EXPECT_EQ(test_support::ListNames(temp.Join("below/photos")),
            (std::vector<std::string>{"a.jpg", "b.jpg", "d.jpg", "hang.jpg"}));
}

// A share behind a network, as the pass-through makes one: every call waits a millisecond, and
// the no-replace flag is refused, so that every rename takes the private-name way. Four folders of
// photos (D the largest), same-second bursts among them, every file name its own across folders.
struct SlowShare {
  explicit SlowShare(const TempFolder& temp)
      : below(temp.Join("below")), mounted(temp.Join("mnt")), work(temp.Join("work")) {
    MakeTree(below + "/photos");
    MakeFolders(mounted);
    MakeFolders(work);
    mount.emplace(below, mounted, std::vector<std::string>{"--delay-ms", "1"});
  }

  static void MakeTree(const std::string& photos) {
    const std::pair<const char*, int> folders[] = {{"a", 6}, {"b", 6}, {"c", 6}, {"d", 16}};
    for (const auto& [folder, count] : folders) {
      for (int i = 0; i < count; ++i) {
        // Two photos a second: suffix runs in every folder.
        const std::string second = std::to_string(10 + i / 2);
        WriteFile(photos + "/" + folder + "/" + folder + std::to_string(i) + ".jpg",
                  JpegWithDates({"2009:01:18 10:22:" + second}, 2048 + i));
      }
    }
  }

  // Runs one batch with the log on over the photos under `root`, its log and journal in `workAt`.
  static void Run(const std::string& root, const std::string& workAt,
                  test_support::RecordingHost& host) {
    host.logCheckBox = 1;
    HostFileSystem files;
    RenameBatch batch;
    Drop drop = MakeDrop({root + "/photos"});
    RunRenameBatch(batch, host, drop, files, workAt);
  }

  // The log's lines with the root taken out and the times cut off.
  static std::vector<std::string> LogLines(const std::string& workAt, const std::string& root) {
    std::vector<std::string> lines;
    for (std::string line : test_support::ReadLines(workAt + "/" + kRenameLogName)) {
      const std::size_t at = line.find(root);
      if (at != std::string::npos) line.erase(at, root.size());
      lines.push_back(line.substr(0, line.rfind(" / ")));
    }
    return lines;
  }

  // Each journal record's outcome, old and new path, the root taken out.
  static std::vector<std::string> Journal(const std::string& workAt, const std::string& root) {
    HostFileSystem files;
    std::vector<std::string> records;
    for (const JournalRecord& record : ReadJournal(files, workAt)) {
      records.push_back(std::to_string(static_cast<int>(record.outcome)) + " " +
                        record.oldPath.substr(root.size()) + " " +
                        record.newPath.substr(root.size()));
    }
    return records;
  }

  // Journal records (as Journal gives them) by the folder of their old path, each folder's in file
  // order: renames done at once in several folders are recorded as they are done, a folder's own
  // in list order.
  static std::map<std::string, std::vector<std::string>> ByFolder(
      const std::vector<std::string>& journal) {
    std::map<std::string, std::vector<std::string>> folders;
    for (const std::string& record : journal) {
      const std::size_t start = record.find(' ') + 1;
      const std::string oldPath = record.substr(start, record.find(' ', start) - start);
      folders[oldPath.substr(0, oldPath.rfind('/'))].push_back(record);
    }
    return folders;
  }

  std::string below;
  std::string mounted;
  std::string work;
  std::optional<PassThroughMount> mount;
};

TEST(FuseBatches, ASlowShareRenamesAsALocalDiskDoes) {
  TempFolder temp;
  SlowShare share(temp);
  if (!share.mount->mounted()) GTEST_SKIP() << "FUSE cannot be mounted here";
  const std::string local = temp.Join("local");
  SlowShare::MakeTree(local + "/photos");
  MakeFolders(temp.Join("local-work"));
  const TreeSnapshot before = test_support::TakeSnapshot(share.below + "/photos");

  test_support::RecordingHost localHost;
  SlowShare::Run(local, temp.Join("local-work"), localHost);
  test_support::RecordingHost shareHost;
  SlowShare::Run(share.mounted, share.work, shareHost);

  EXPECT_EQ(shareHost.reports, localHost.reports);
  EXPECT_EQ(shareHost.listing, localHost.listing);
  EXPECT_EQ(SlowShare::LogLines(share.work, share.mounted),
            SlowShare::LogLines(temp.Join("local-work"), local));
  EXPECT_EQ(SlowShare::ByFolder(SlowShare::Journal(share.work, share.mounted)),
            SlowShare::ByFolder(SlowShare::Journal(temp.Join("local-work"), local)));
  EXPECT_EQ(SlowShare::LogLines(share.work, share.mounted).size(), 34u);
  const TreeSnapshot after = test_support::TakeSnapshot(share.below + "/photos");
  EXPECT_EQ(after.byPath, test_support::TakeSnapshot(local + "/photos").byPath);
  test_support::ExpectNothingLostOrChanged(before, after, 34);
}

TEST(FuseBatches, AStopOnASlowShareKeepsTheLogAndJournalToTheRenamesDone) {
  TempFolder temp;
  SlowShare share(temp);
  if (!share.mount->mounted()) GTEST_SKIP() << "FUSE cannot be mounted here";
  const TreeSnapshot before = test_support::TakeSnapshot(share.below + "/photos");
  test_support::RecordingHost host;
  host.stopWhen = [&] { return host.ProgressCount(BatchStage::kRename) >= 10; };
  SlowShare::Run(share.mounted, share.work, host);

  // The listing in list order: "OLD -> NEW" per entry, the folder the first letter of OLD.
  const TreeSnapshot after = test_support::TakeSnapshot(share.below + "/photos");
  const std::vector<std::string> lines = SlowShare::LogLines(share.work, share.mounted);
  const std::vector<std::string> journal = SlowShare::Journal(share.work, share.mounted);
  std::vector<std::string> expectedLines;
  std::vector<std::string> expectedJournal;
  std::map<char, bool> folderStopped;
  int stopped = 0;
  std::istringstream listing(host.listing);
  for (std::string line; std::getline(listing, line);) {
    const std::string oldName = line.substr(0, line.find(" -> "));
    const std::string newName = line.substr(line.find(" -> ") + 4);
    const std::string folder = std::string("/photos/") + oldName[0] + "/";
    SCOPED_TRACE(oldName);
    const bool renamed = after.paths.count(folder.substr(8) + newName) > 0;
    EXPECT_NE(renamed, after.paths.count(folder.substr(8) + oldName) > 0);
    if (!renamed) {
      folderStopped[oldName[0]] = true;
      ++stopped;
      continue;
    }
    EXPECT_FALSE(folderStopped[oldName[0]]) << "renamed after its folder's renames stopped";
    expectedLines.push_back(folder + oldName + " -> " + newName);
    expectedJournal.push_back(std::to_string(static_cast<int>(EntryOutcome::kRenamed)) + " " +
                              folder + oldName + " " + folder + newName);
  }
  EXPECT_GT(stopped, 0);
  EXPECT_EQ(lines, expectedLines);
  EXPECT_EQ(SlowShare::ByFolder(journal), SlowShare::ByFolder(expectedJournal));
  test_support::ExpectNothingLostOrChanged(before, after, 34 - stopped);
}

// Ctrl-C twice in quick succession while a share's folders are renamed at once, the later folders
// of the list ahead of the first: the second ends tokivo-cli with 130, but only once the renames
// under way have ended and every rename done has its log line and journal record; no file is left
// under a private name of the fallback.
TEST(FuseBatches, ASecondInterruptOnASlowShareLeavesEveryRenameDoneWrittenDown) {
  TempFolder temp;
  const std::string below = temp.Join("below");
  // A day a folder, so that the list takes the folders one after another.
  constexpr int kPerFolder = 12;
  for (const char* folder : {"a", "b", "c", "d"}) {
    for (int i = 0; i < kPerFolder; ++i) {
      WriteFile(below + "/photos/" + folder + "/" + folder + std::to_string(10 + i) + ".jpg",
                JpegWithDates({"2009:01:" + std::to_string(18 + (folder[0] - 'a')) +
                               " 10:22:" + std::to_string(10 + i)}));
    }
  }
  MakeFolders(temp.Join("mnt"));
  MakeFolders(temp.Join("bin"));
  const std::string program = temp.Join("bin/tokivo-cli");  // its work folder beside it
  std::filesystem::copy_file(TOKIVO_CLI_PATH, program);
  const PassThroughMount mount(below, temp.Join("mnt"), {"--delay-ms", "1"});
  if (!mount.mounted()) GTEST_SKIP() << "FUSE cannot be mounted here";
  const TreeSnapshot before = test_support::TakeSnapshot(below + "/photos");
  const auto renamedOnDisk = [&] {
    const TreeSnapshot now = test_support::TakeSnapshot(below + "/photos");
    return std::count_if(now.paths.begin(), now.paths.end(), [](const std::string& path) {
      return path.find("/2009") != std::string::npos;
    });
  };
  // Once the listing is out and the folders' threads have renamed a few (the first eight renames
  // go one at a time), the two interrupts.
  const test_support::ChildSignal interrupts{
      SIGINT,
      [&](const std::string& out) {
        if (std::count(out.begin(), out.end(), '\n') < 4 * kPerFolder) return false;
        for (int tries = 0; tries < 5000 && renamedOnDisk() < 14; ++tries) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
      },
      0, 2, 1};
  const ChildResult result = test_support::RunChild(
      program, {"--yes", "--log", temp.Join("mnt/photos")}, temp.path(), {}, 30, &interrupts);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitStatus, 130);

  const TreeSnapshot after = test_support::TakeSnapshot(below + "/photos");
  for (const std::string& path : after.paths) {
    EXPECT_EQ(path.find("/.tokivo-"), std::string::npos) << "left under a private name: " << path;
  }
  const int done = static_cast<int>(renamedOnDisk());
  EXPECT_GT(done, 8) << "the interrupts came before the folders' threads";
  EXPECT_LT(done, 4 * kPerFolder) << "the interrupts came after the batch";
  test_support::ExpectNothingLostOrChanged(before, after, done);
  // Each rename done: its line in the log, its record in the journal.
  const std::string mounted = temp.Join("mnt");
  std::vector<std::string> lines;
  for (const std::string& line : SlowShare::LogLines(temp.Join("bin/work"), mounted)) {
    if (line.rfind("# Error!", 0) != 0) lines.push_back(line);
  }
  std::vector<std::string> records;
  for (const std::string& record : SlowShare::Journal(temp.Join("bin/work"), mounted)) {
    if (record.rfind(std::to_string(static_cast<int>(EntryOutcome::kRenamed)) + " ", 0) == 0) {
      records.push_back(record);
    }
  }
  EXPECT_EQ(static_cast<int>(lines.size()), done);
  EXPECT_EQ(static_cast<int>(records.size()), done);
  for (const std::string& line : lines) {
    const std::string oldPath = line.substr(0, line.find(" -> "));
    const std::string newPath =
        oldPath.substr(0, oldPath.rfind('/') + 1) + line.substr(line.find(" -> ") + 4);
    EXPECT_EQ(after.paths.count(newPath.substr(std::string("/photos/").size())), 1u) << line;
  }
}

TEST(FuseBatches, ConcurrentBatchesWithoutTheNoReplaceFlagLoseNothing) {
  struct Row {
    const char* name;
    std::vector<std::string> options;
    bool extraNamesAllowed;
  };
  const Row rows[] = {
      {"hard links", {}, true},
      {"slow hard links", {"--slow-links"}, true},
      {"no hard links", {"--no-links"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder temp;
    const std::string below = temp.Join("below");
    const std::string mounted = temp.Join("mnt");
    MakeFolders(below + "/photos");
    MakeFolders(mounted);
    // Bursts of four photos in one second, so that the batches plan the same names.
    for (int i = 0; i < 48; ++i) {
      WriteFile(below + "/photos/p" + std::to_string(100 + i) + ".jpg",
                JpegWithDates({"2009:01:18 10:22:" + std::to_string(10 + i / 4)}, 256 + i));
    }
    const TreeSnapshot before = test_support::TakeSnapshot(below + "/photos");
    MakeFolders(temp.Join("bin"));
    const std::string program = temp.Join("bin/tokivo-cli");
    std::filesystem::copy_file(TOKIVO_CLI_PATH, program);

    {
      const PassThroughMount mount(below, mounted, row.options);
      if (!mount.mounted()) GTEST_SKIP() << "FUSE cannot be mounted here";
      // Three batches at once; their suffix modes differ, so their plans do too.
      std::vector<std::thread> batches;
      std::vector<ChildResult> results(3);
      for (int b = 0; b < 3; ++b) {
        batches.emplace_back([&, b] {
          results[b] = test_support::RunChild(
              program,
              {"--yes", "--no-log", b == 1 ? "--suffix=numeric" : "--suffix=alpha",
               mounted + "/photos"},
              temp.path());
        });
      }
      for (std::thread& batch : batches) batch.join();
      for (const ChildResult& result : results) {
        EXPECT_TRUE(result.finished);
        EXPECT_TRUE(result.exitStatus == 0 || result.exitStatus == 1) << result.err;
      }
    }

    const TreeSnapshot after = test_support::TakeSnapshot(below + "/photos");
    EXPECT_GE(std::count_if(after.paths.begin(), after.paths.end(),
                            [](const std::string& path) { return path.rfind("2009", 0) == 0; }),
              48)
        << "the batches renamed too little to meet the fallbacks";
    // Every content is still there, as often as before; nothing new appeared.
    std::map<std::string, int> counts;
    for (const std::string& content : after.contents) ++counts[content];
    for (const std::string& content : before.contents) {
      EXPECT_GE(counts[content]--, 1) << "a photo's content was lost";
    }
    for (const auto& [content, extra] : counts) {
      EXPECT_GE(extra, 0);
      EXPECT_TRUE(extra == 0 || row.extraNamesAllowed) << "an extra name without hard links";
      EXPECT_TRUE(before.contents.count(content) > 0) << "a new content appeared";
    }
    test_support::ExpectEveryNameMatchesItsContents(before, after);
  }
}

}  // namespace
}  // namespace tokivo
