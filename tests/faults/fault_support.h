// What every fault case checks after a batch, and the tools to set the faults up: a snapshot of a
// folder tree (files per folder and every file's bytes), a host that can change the disk between
// the scan and the renames, and a child-process runner that never waits forever.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tokivo::test_support {

// A folder tree as the user would count it. Symbolic links are not followed: a link counts as a
// file holding its target text; a fifo or a device counts by its kind and is never opened.
struct TreeSnapshot {
  std::map<std::string, int> filesPerFolder;  // relative folder ("" for the root) -> entries
  std::multiset<std::string> contents;        // one per non-folder entry: kind and bytes
  std::set<std::string> paths;                // relative paths of the non-folder entries
  std::map<std::string, std::string> byPath;  // relative path -> kind and bytes
};

TreeSnapshot TakeSnapshot(const std::string& root);

// Nothing lost, nothing overwritten, nothing misnamed: every folder holds as many entries as
// before, the bytes of the entries are the same multiset, no more than `renamed` names changed,
// and every file bears its old name or the date of its own contents.
void ExpectNothingLostOrChanged(const TreeSnapshot& before, const TreeSnapshot& after, int renamed);

// Every name holds the bytes it held before, or is named after the date of its own bytes
// (YYYYMMDD_HHMMSS at the start of its file name).
void ExpectEveryNameMatchesItsContents(const TreeSnapshot& before, const TreeSnapshot& after);

// The lines of a text file, without their line ends; none when the file is missing.
std::vector<std::string> ReadLines(const std::string& path);

struct ChildResult {
  bool finished = false;  // false: still running after the time allowed, and killed
  int exitStatus = -1;    // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// A signal sent to a running child once its standard output so far satisfies `when` (with no
// `when`, once `afterMilliseconds` have passed), and sent again `times - 1` more times,
// `apartMilliseconds` apart.
struct ChildSignal {
  int signal = 0;
  std::function<bool(const std::string& outSoFar)> when;
  int afterMilliseconds = 0;
  int times = 1;
  int apartMilliseconds = 0;
};

// Runs a program with standard input from /dev/null and its output captured. `environment`
// entries ("NAME=value") are added to this process's environment, in place of its own of a name.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workingFolder,
                     const std::vector<std::string>& environment = {}, int secondsAllowed = 60,
                     const ChildSignal* signal = nullptr);

// Builds a Shift_JIS locale named ja_JP.SJIS into `folder` (for LOCPATH); false when the host
// has no locale compiler or no ja_JP source.
bool BuildShiftJisLocale(const std::string& folder);

// While it lives, permission bits bind this thread even when it runs as root: the capabilities
// that override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) leave the effective set
// and come back at the end. Without such capabilities it changes nothing.
class PermissionBitsEnforced {
 public:
  PermissionBitsEnforced();
  ~PermissionBitsEnforced();
  PermissionBitsEnforced(const PermissionBitsEnforced&) = delete;
  PermissionBitsEnforced& operator=(const PermissionBitsEnforced&) = delete;

 private:
  bool dropped_ = false;
  unsigned savedEffective_ = 0;
};

// True when this process can create a file in the folder, or open the file, despite the
// permission bits: permission cases are then not enforced here.
bool CanCreateFileIn(const std::string& folder);
bool CanOpenForReading(const std::string& path);
bool CanOpenForWriting(const std::string& path);

// A small file system of its own (tmpfs of `bytes` bytes) mounted on an existing empty folder for
// as long as it lives; mounting needs the privilege to, and is skipped without it (mounted()).
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, std::size_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  // Writes filler files until the file system has no block left.
  void Fill() const;

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Skips a permission case where the bits do not bind this process (`bypassed`), naming the case
// that shows the same for everyone.
#define SKIP_WHERE_PERMISSIONS_DO_NOT_BIND(bypassed, caseForEveryone) \
  if (bypassed) GTEST_SKIP() << "permissions are not enforced for this user; see " caseForEveryone

// Ways to make a file of the work folder impossible to open for writing, for root as well: a
// folder stands at the file's name, or the work folder itself is a plain file.
struct WorkFolderBreak {
  const char* name;
  void (*apply)(const std::string& work, const std::string& fileName);
};
extern const WorkFolderBreak kWorkFolderBreaks[2];

}  // namespace tokivo::test_support
