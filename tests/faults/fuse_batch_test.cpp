// Concurrent batches on a real mount whose file system rejects the no-replace flag (a small FUSE
// pass-through of our own), with hard links, with slow hard links and without any: whatever the
// races, no photo's content is lost, nothing is replaced, and every name is a file's old name or
// the date of its own contents. The only thing a race may leave is one extra name for a file.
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
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/fault_support.h"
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
      if (!mounted_) kill(helper_, SIGKILL);
      int status = 0;
      waitpid(helper_, &status, 0);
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
