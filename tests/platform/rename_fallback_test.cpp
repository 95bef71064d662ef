// The no-replace rename where the file system rejects the no-replace flag, and where it has no
// hard links either: the real fallback code runs, with the system calls it makes failing at a
// chosen step. Whatever fails, no photo's content is lost and no name is removed that the rename
// did not create.
#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/system_calls.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

// What the file system of a case can and cannot do, and what goes wrong at which step.
struct FileSystemScript {
  bool rejectsLinks = false;  // link() fails with EPERM, as on file systems without hard links
  std::string unremovable;    // unlink() of this name fails with EACCES
  bool renameFails = false;   // the plain rename over a reservation fails with EIO
  std::function<void()> whileRenameFails;  // what a third party does in that instant
};
FileSystemScript script;

int NoFlagSupport(int, const char*, int, const char*, unsigned int) {
  errno = EINVAL;
  return -1;
}

int ScriptedLink(const char* from, const char* to) {
  if (script.rejectsLinks) {
    errno = EPERM;
    return -1;
  }
  return ::link(from, to);
}

int ScriptedUnlink(const char* path) {
  if (script.unremovable == path) {
    errno = EACCES;
    return -1;
  }
  return ::unlink(path);
}

int ScriptedRename(const char* from, const char* to) {
  if (script.renameFails) {
    if (script.whileRenameFails) script.whileRenameFails();
    errno = EIO;
    return -1;
  }
  return ::rename(from, to);
}

// The calls of a file system without the no-replace flag, as the script says; the real calls come
// back however the case ends.
class ScriptedSystemCalls {
 public:
  explicit ScriptedSystemCalls(FileSystemScript caseScript) {
    script = std::move(caseScript);
    RenameSystemCalls& calls = RenameCalls();
    calls.renameat2 = NoFlagSupport;
    calls.link = ScriptedLink;
    calls.unlink = ScriptedUnlink;
    calls.rename = ScriptedRename;
  }
  ~ScriptedSystemCalls() {
    RenameCalls() = RealRenameCalls();
    script = FileSystemScript{};
  }
};

// Every name in the folder and its bytes.
std::map<std::string, std::string> Contents(const TempFolder& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : test_support::ListNames(folder.path())) {
    contents[name] = ReadFile(folder.Join(name));
  }
  return contents;
}

TEST(RenameFallbackTest, EveryStepThatFailsLeavesEveryPhotoWhole) {
  struct Row {
    const char* name;
    std::map<std::string, std::string> before;  // b.jpg, when there, is another photo
    std::function<FileSystemScript(const TempFolder&)> scriptFor;
    RenameResult result;
    std::map<std::string, std::string> after;
  };
  const std::map<std::string, std::string> one = {{"a.jpg", "photo a"}};
  const std::map<std::string, std::string> two = {{"a.jpg", "photo a"}, {"b.jpg", "photo b"}};
  const auto plain = [](const TempFolder&) { return FileSystemScript{}; };
  // No hard links; the rename over the reservation fails when `during` is given, which runs then.
  const auto noLinks = [](std::function<void()> during = nullptr, bool renameFails = false) {
    FileSystemScript made;
    made.rejectsLinks = true;
    made.renameFails = renameFails;
    made.whileRenameFails = std::move(during);
    return made;
  };
  const Row rows[] = {
      {"link, then unlink", one, plain, RenameResult::kRenamed, {{"b.jpg", "photo a"}}},
      {"link onto a taken name", two, plain, RenameResult::kNameTaken, two},
      {"no file at the old name", {}, plain, RenameResult::kSourceGone, {}},
      {"the old name cannot go: both names stay, the new one is never removed",
       one,
       [](const TempFolder& f) {
         FileSystemScript made;
         made.unremovable = f.Join("a.jpg");
         return made;
       },
       RenameResult::kNameLeftTwice,
       {{"a.jpg", "photo a"}, {"b.jpg", "photo a"}}},
      {"no hard links: renamed over a reservation",
       one,
       [&](const TempFolder&) { return noLinks(); },
       RenameResult::kRenamed,
       {{"b.jpg", "photo a"}}},
      {"no hard links: the exclusive create meets a taken name", two,
       [&](const TempFolder&) { return noLinks(); }, RenameResult::kNameTaken, two},
      {"no hard links: the rename fails and the reservation goes", one,
       [&](const TempFolder&) { return noLinks([] {}, true); }, RenameResult::kFailed, one},
      {"no hard links: a file put in place of the reservation stays", one,
       [&](const TempFolder& f) {
         return noLinks(
             [path = f.Join("b.jpg")] {
               ::unlink(path.c_str());
               WriteFile(path, "photo b");
             },
             true);
       },
       RenameResult::kFailed, two},
      {"no hard links: a reservation that was written to stays", one,
       [&](const TempFolder& f) {
         return noLinks([path = f.Join("b.jpg")] { WriteFile(path, "photo b"); }, true);
       },
       RenameResult::kFailed, two},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    for (const auto& [name, bytes] : row.before) WriteFile(folder.Join(name), bytes);
    RenameResult result;
    {
      const ScriptedSystemCalls calls(row.scriptFor(folder));
      result = RenameNoReplace(folder.Join("a.jpg"), folder.Join("b.jpg"));
    }
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(Contents(folder), row.after);
  }
}

}  // namespace
}  // namespace tokivo
