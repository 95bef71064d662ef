/*
 * Gives fault cases two groups of tools: one records a folder tree and compares two records of it,
 * the other sets up the conditions a fault needs. A case takes a snapshot before and after a batch
 * and hands both to the comparison, which reports through gtest expectations instead of a return
 * value. Programs run in a forked child whose output goes to files, which the parent reads while
 * polling and again at the end. The capability and mount classes change state outside the
 * process's memory and undo it in their destructors, so the order of their scopes matters.
 */
#include "tests/faults/fault_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/date_stamp.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace tokivo::test_support {

namespace fs = std::filesystem;

namespace {

// For "a/b.jpg" this gives "a"; for "b.jpg" it gives the empty string, the key that stands for the
// root in filesPerFolder.
std::string ParentOf(const std::string& relative) {
  const auto slash = relative.rfind('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

}  // namespace

TreeSnapshot TakeSnapshot(const std::string& root) {
  TreeSnapshot snapshot;
  // The walk does not yield the root itself, so it is entered here; an empty tree then still
  // compares as a root with zero files.
  snapshot.filesPerFolder[""] = 0;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) {
      ADD_FAILURE() << "cannot walk " << root << ": " << error.message();
      break;
    }
    const std::string relative = it->path().lexically_relative(root).string();
    const fs::file_status status = it->symlink_status(error);
    if (fs::is_directory(status)) {
      // Folders are entered even when empty, so a lost or added empty folder also shows in the
      // comparison. Subfolders do not count towards their parent's number.
      snapshot.filesPerFolder.emplace(relative, 0);
      continue;
    }
    ++snapshot.filesPerFolder[ParentOf(relative)];
    snapshot.paths.insert(relative);
    // The prefixes keep the kinds apart: a regular file holding the text "fifo" becomes
    // "file:fifo" and cannot pass for a real fifo.
    std::string content = "other";
    if (fs::is_symlink(status)) {
      content = "link:" + fs::read_symlink(it->path(), error).string();
    } else if (fs::is_regular_file(status)) {
      content = "file:" + ReadFile(it->path().string());
    } else if (fs::is_fifo(status)) {
      content = "fifo";
    }
    // Copied into the multiset before the move below empties the string.
    snapshot.contents.insert(content);
    snapshot.byPath[relative] = std::move(content);
  }
  return snapshot;
}

void ExpectNothingLostOrChanged(const TreeSnapshot& before, const TreeSnapshot& after,
                                int renamed) {
  EXPECT_EQ(after.filesPerFolder, before.filesPerFolder) << "a folder gained or lost a file";
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print the files' bytes on a failure.
  EXPECT_TRUE(after.contents == before.contents) << "a file's bytes changed, or a file was lost";
  std::vector<std::string> gone;
  std::set_difference(before.paths.begin(), before.paths.end(), after.paths.begin(),
                      after.paths.end(), std::back_inserter(gone));
  std::vector<std::string> added;
  std::set_difference(after.paths.begin(), after.paths.end(), before.paths.begin(),
                      before.paths.end(), std::back_inserter(added));
  // A rename may land on a name that an earlier rename freed, or on the name a file already bears.
  EXPECT_EQ(gone.size(), added.size());
  // With a renamed to b after b was renamed to c, two renames leave one name gone (a) and one
  // added (c), so the count is an upper bound.
  EXPECT_LE(gone.size(), static_cast<std::size_t>(renamed));
  ExpectEveryNameMatchesItsContents(before, after);
}

void ExpectEveryNameMatchesItsContents(const TreeSnapshot& before, const TreeSnapshot& after) {
  for (const auto& [path, content] : after.byPath) {
    const auto old = before.byPath.find(path);
    if (old != before.byPath.end() && old->second == content) {
      continue;  // its old name
    }
    // Named after the date of its own bytes, as the scan reads them.
    const std::string_view kFilePrefix = "file:";
    // Stays empty for links, fifos and files without a date stamp; those pass only by the old-name
    // check above.
    std::string stampName;
    if (content.rfind(kFilePrefix, 0) == 0) {
      const std::string_view bytes = std::string_view(content).substr(kFilePrefix.size());
      const std::size_t window = std::min(bytes.size(), kReadWindowBytes);
      DateStamp found[kMaxStampsPerFile];
      const int count = FindDateStamps(bytes.data(), window, found);
      if (count > 0) {
        stampName = PlanTargetPath("x", LatestDateStamp(found, count));
      }
    }
    const std::string fileName =
        path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    // The empty check is needed because every name starts with the empty string. Only the start is
    // compared, so a suffix or extension after the date is accepted.
    EXPECT_TRUE(!stampName.empty() && fileName.rfind(stampName, 0) == 0)
        << path << " holds bytes that are neither its own before nor of date " << stampName;
  }
}

// A last line without a line end still counts, and a final line end adds no empty line: "a\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  const std::string text = ReadFile(path);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workingFolder, const std::vector<std::string>& environment,
                     int secondsAllowed, const ChildSignal* signal) {
  ChildResult result;
  // Files take the output instead of pipes, so the child cannot block on a full pipe and the
  // parent can look at the output at any time.
  const TempFolder outputs;
  const std::string outPath = outputs.Join("out");
  const std::string errPath = outputs.Join("err");

  // argText owns the characters that argv points into, so it must not change once the pointers are
  // taken; envText and envp follow the same rule.
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // This process's environment, an entry of `environment` taking the place of one of its name.
  std::vector<std::string> envText;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    // The name keeps its "=", so a given "LANG=C" replaces LANG but not LANGUAGE.
    const std::string name = text.substr(0, text.find('=') + 1);
    if (std::none_of(environment.begin(), environment.end(),
                     [&](const std::string& given) { return given.rfind(name, 0) == 0; })) {
      envText.push_back(text);
    }
  }
  envText.insert(envText.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // All strings and pointer arrays are built before the fork: cases call this from several threads
  // at once, and a child forked from such a process may make only async-signal-safe calls until it
  // execs.
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return result;
  }
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(workingFolder.c_str()) != 0) {
      // _exit skips the exit handlers and stream buffers copied from the test process. The caller
      // sees a finished child with status 127.
      _exit(127);
    }
    // There is no PATH search, and a relative program path would be resolved from workingFolder,
    // since chdir came first.
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }

  // Polled, so that a child that hangs (on a fifo, say) fails the case instead of the whole run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(secondsAllowed);
  int status = 0;
  const auto started = std::chrono::steady_clock::now();
  int signalsSent = 0;
  std::chrono::steady_clock::time_point lastSignal;
  off_t outSize = 0;  // the output is read again only when it grew
  for (;;) {
    struct stat out {};
    const auto now = std::chrono::steady_clock::now();
    if (signal != nullptr && signalsSent == 0) {
      bool due = false;
      if (!signal->when) {
        due = now - started >= std::chrono::milliseconds(signal->afterMilliseconds);
      } else if (stat(outPath.c_str(), &out) == 0 && out.st_size != outSize) {
        // The predicate is asked only after the size changed, so never on empty output. It runs on
        // this thread, and the time it takes counts against the deadline.
        outSize = out.st_size;
        due = signal->when(ReadFile(outPath));
      }
      if (due) {
        // The child has not been reaped yet at this point, so its process id cannot belong to
        // another process.
        kill(child, signal->signal);
        ++signalsSent;
        lastSignal = now;
      }
    } else if (signal != nullptr && signalsSent < signal->times &&
               now - lastSignal >= std::chrono::milliseconds(signal->apartMilliseconds)) {
      // `times` includes the first signal: with 2, one repeat is sent. One round of the loop sends
      // at most one signal.
      kill(child, signal->signal);
      ++signalsSent;
      lastSignal = now;
    }
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      result.finished = true;
      break;
    }
    // Checked after waitpid, so a child that has already ended counts as finished even when late.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // This wait blocks to reap the killed child; `finished` stays false and exitStatus stays -1.
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(signal != nullptr ? 1 : 10));
  }
  // A child ended by a signal is finished but keeps exitStatus -1.
  if (result.finished && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

// A missing localedef makes the child exit with 127, which gives false here. The slash in the
// output path makes localedef write a folder there instead of adding to the system's archive.
// `folder` should be absolute, because the child also changes into it.
bool BuildShiftJisLocale(const std::string& folder) {
  MakeFolders(folder);
  const ChildResult made = RunChild(
      "/usr/bin/localedef",
      {"--no-warnings=ascii", "-i", "ja_JP", "-f", "SHIFT_JIS", folder + "/ja_JP.SJIS"}, folder);
  return made.finished && made.exitStatus == 0;
}

namespace {

// Version 3 splits the 64 capability bits over two structs, hence the array of two. Process id 0
// in the header means the calling thread.
bool ReadCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool WriteCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

// All three capability numbers are below 32, so their bits lie in data[0].
constexpr unsigned kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

}  // namespace

PermissionBitsEnforced::PermissionBitsEnforced() {
  __user_cap_data_struct data[2] = {};
  if (!ReadCapabilities(data) || (data[0].effective & kOverrides) == 0) return;
  savedEffective_ = data[0].effective;
  // Only the effective set is reduced; the permitted set keeps the bits, which is what lets the
  // destructor raise them again.
  data[0].effective &= ~kOverrides;
  dropped_ = WriteCapabilities(data);
}

// Must run on the thread that ran the constructor, as capabilities belong to a thread. The sets
// are read afresh so that only the effective word is put back.
PermissionBitsEnforced::~PermissionBitsEnforced() {
  if (!dropped_) return;
  __user_cap_data_struct data[2] = {};
  if (ReadCapabilities(data)) {
    data[0].effective = savedEffective_;
    WriteCapabilities(data);
  }
}

bool CanCreateFileIn(const std::string& folder) {
  const std::string probe = folder + "/.probe";
  // O_EXCL makes an existing .probe fail the call instead of being opened and then deleted.
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

bool CanOpenForReading(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a fifo.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool CanOpenForWriting(const std::string& path) {
  // Without O_CREAT or O_TRUNC the probe leaves the file as it was. A fifo that has no reader
  // gives false.
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd < 0) return false;
  close(fd);
  return true;
}

SmallFileSystem::SmallFileSystem(const std::string& folder, std::size_t bytes) : folder_(folder) {
  // Mode 0777 lets users other than the mounting one create files there.
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  mounted_ =
      mount("tokivo-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
  // A detaching unmount succeeds even while a file on it is still open, where a plain one would
  // fail as busy.
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

// Files already there can still grow inside their last block: one of 4056 bytes has 40 left in a
// 4096-byte block, so a 6-byte line fits and a 201-byte one does not.
void SmallFileSystem::Fill() const {
  // One filler file takes every block; a byte at a time fills what a short write left.
  const int fd =
      open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
  }
  while (write(fd, "f", 1) == 1) {
  }
  close(fd);
}

// Neither way relies on permission bits: a folder cannot be opened for writing, and a path cannot
// lead through a plain file.
const WorkFolderBreak kWorkFolderBreaks[2] = {
    {"a folder named like the file",
     [](const std::string& work, const std::string& fileName) {
       // The inner folder keeps the outer one from being empty, so a plain rmdir cannot clear it
       // away.
       MakeFolders(work + "/" + fileName + "/inside");
     }},
    {"the work folder is a file",
     [](const std::string& work, const std::string&) {
       // rmdir needs the work folder to exist and be empty. A failed ASSERT leaves only this
       // function, not the calling test.
       ASSERT_EQ(rmdir(work.c_str()), 0);
       WriteFile(work, "not a folder");
     }},
};

}  // namespace tokivo::test_support
