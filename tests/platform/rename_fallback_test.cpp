// The no-replace rename where the file system rejects the no-replace flag, and where it has no
// hard links either: the real fallback code runs, with the system calls it makes failing at a
// chosen step and a third party changing the folder between two steps. Whatever fails, no
// photo's content is lost, no name is removed that the rename did not create, and a file the
// rename could not put back is named.
#include <errno.h>
#include <fcntl.h>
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

// What the file system of a case can and cannot do, what goes wrong at which step, and what a
// third party does in between.
struct FileSystemScript {
  bool rejectsLinks = false;      // link() fails with EPERM, as on file systems without links
  bool privateNameStays = false;  // unlink() of the rename's private name fails with EACCES
  int failingRename = 0;          // the nth plain rename fails with EIO (0: none)
  std::function<void()> whileRenameFails;  // what a third party does in that instant
  // Runs before every call: "rename", "link", "unlink" or "open", and how many of that call came
  // before it; what a third party does between two steps.
  std::function<void(const std::string& call, int before)> beforeCall;
};
FileSystemScript script;
std::map<std::string, int> callsMade;

void BeforeCall(const std::string& call) {
  if (script.beforeCall) script.beforeCall(call, callsMade[call]);
  ++callsMade[call];
}

bool IsPrivateName(const char* path) {
  return std::string(path).find("/.tokivo-") != std::string::npos;
}

int NoFlagSupport(int, const char*, int, const char*, unsigned int) {
  errno = EINVAL;
  return -1;
}

int ScriptedLink(const char* from, const char* to) {
  BeforeCall("link");
  if (script.rejectsLinks) {
    errno = EPERM;
    return -1;
  }
  return ::link(from, to);
}

int ScriptedUnlink(const char* path) {
  BeforeCall("unlink");
  if (script.privateNameStays && IsPrivateName(path)) {
    errno = EACCES;
    return -1;
  }
  return ::unlink(path);
}

int ScriptedOpen(const char* path, int flags, mode_t mode) {
  BeforeCall("open");
  return ::open(path, flags, mode);
}

int ScriptedRename(const char* from, const char* to) {
  BeforeCall("rename");
  if (callsMade["rename"] == script.failingRename) {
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
    callsMade.clear();
    RenameSystemCalls& calls = RenameCalls();
    calls.renameat2 = NoFlagSupport;
    calls.link = ScriptedLink;
    calls.unlink = ScriptedUnlink;
    calls.open = ScriptedOpen;
    calls.rename = ScriptedRename;
  }
  ~ScriptedSystemCalls() {
    RenameCalls() = RealRenameCalls();
    script = FileSystemScript{};
  }
};

// Every name in the folder and its bytes; the rename's private names all show as ".tokivo-*".
std::map<std::string, std::string> Contents(const TempFolder& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : test_support::ListNames(folder.path())) {
    contents[name.rfind(".tokivo-", 0) == 0 ? ".tokivo-*" : name] = ReadFile(folder.Join(name));
  }
  return contents;
}

// An editor's save: a new file written beside the name, then renamed over it.
void SaveOver(const std::string& path, const std::string& bytes) {
  WriteFile(path + ".saving", bytes);
  ::rename((path + ".saving").c_str(), path.c_str());
}

TEST(RenameFallbackTest, EveryStepThatFailsLeavesEveryPhotoWhole) {
  struct Row {
    const char* name;
    std::map<std::string, std::string> before;  // b.jpg, when there, is another photo
    std::function<FileSystemScript(const TempFolder&)> scriptFor;
    RenameOutcome result;
    std::map<std::string, std::string> after;
    bool keptAside = false;  // keptAs names a private name
  };
  const std::map<std::string, std::string> one = {{"a.jpg", "photo a"}};
  const std::map<std::string, std::string> two = {{"a.jpg", "photo a"}, {"b.jpg", "photo b"}};
  const auto plain = [](const TempFolder&) { return FileSystemScript{}; };
  // A third party's step before the nth call of a kind (0: the first).
  const auto before = [](std::string call, int nth, std::function<void()> step,
                         bool rejectsLinks = false) {
    FileSystemScript made;
    made.rejectsLinks = rejectsLinks;
    made.beforeCall = [=](const std::string& made_call, int count) {
      if (made_call == call && count == nth) step();
    };
    return made;
  };
  // No hard links; the nth plain rename fails (the first moves the file aside), `during` then.
  const auto noLinks = [](int failingRename = 0, std::function<void()> during = nullptr) {
    FileSystemScript made;
    made.rejectsLinks = true;
    made.failingRename = failingRename;
    made.whileRenameFails = std::move(during);
    return made;
  };
  const Row rows[] = {
      {"moved aside, linked, the private name removed",
       one,
       plain,
       RenameOutcome::kRenamed,
       {{"b.jpg", "photo a"}}},
      {"a taken new name: nothing moves", two, plain, RenameOutcome::kNameTaken, two},
      {"no file at the old name", {}, plain, RenameOutcome::kSourceGone, {}},
      {"the private name cannot go: renamed, and named",
       one,
       [](const TempFolder&) {
         FileSystemScript made;
         made.privateNameStays = true;
         return made;
       },
       RenameOutcome::kNameLeftTwice,
       {{"b.jpg", "photo a"}, {".tokivo-*", "photo a"}},
       true},
      {"an editor saves over the old name after the move: its file stays there",
       one,
       [&](const TempFolder& f) {
         return before("link", 0, [path = f.Join("a.jpg")] { SaveOver(path, "edited a"); });
       },
       RenameOutcome::kRenamed,
       {{"a.jpg", "edited a"}, {"b.jpg", "photo a"}}},
      {"an editor saves over the old name just before the move: put back, not renamed",
       one,
       [&](const TempFolder& f) {
         return before("rename", 0, [path = f.Join("a.jpg")] { SaveOver(path, "edited a"); });
       },
       RenameOutcome::kChanged,
       {{"a.jpg", "edited a"}}},
      {"the new name is taken after the move: put back", one,
       [&](const TempFolder& f) {
         return before("link", 0, [path = f.Join("b.jpg")] { WriteFile(path, "photo b"); });
       },
       RenameOutcome::kNameTaken, two},
      {"the new name and the old are taken after the move: left aside, named",
       one,
       [&](const TempFolder& f) {
         return before("link", 0, [&f] {
           WriteFile(f.Join("b.jpg"), "photo b");
           SaveOver(f.Join("a.jpg"), "edited a");
         });
       },
       RenameOutcome::kKeptAside,
       {{"a.jpg", "edited a"}, {"b.jpg", "photo b"}, {".tokivo-*", "photo a"}},
       true},
      {"no hard links: renamed over a reservation",
       one,
       [&](const TempFolder&) { return noLinks(); },
       RenameOutcome::kRenamed,
       {{"b.jpg", "photo a"}}},
      {"no hard links: a taken new name", two, [&](const TempFolder&) { return noLinks(); },
       RenameOutcome::kNameTaken, two},
      {"no hard links: the new name is taken at the exclusive create: put back", one,
       [&](const TempFolder& f) {
         return before(
             "open", 0, [path = f.Join("b.jpg")] { WriteFile(path, "photo b"); }, true);
       },
       RenameOutcome::kNameTaken, two},
      {"no hard links: the rename fails, the reservation goes, put back", one,
       [&](const TempFolder&) { return noLinks(2, [] {}); }, RenameOutcome::kFailed, one},
      {"no hard links: a file put in place of the reservation stays", one,
       [&](const TempFolder& f) {
         return noLinks(2, [path = f.Join("b.jpg")] {
           ::unlink(path.c_str());
           WriteFile(path, "photo b");
         });
       },
       RenameOutcome::kFailed, two},
      {"no hard links: a reservation that was written to stays", one,
       [&](const TempFolder& f) {
         return noLinks(2, [path = f.Join("b.jpg")] { WriteFile(path, "photo b"); });
       },
       RenameOutcome::kFailed, two},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    for (const auto& [name, bytes] : row.before) WriteFile(folder.Join(name), bytes);
    RenameOutcome result;
    std::string keptAs;
    {
      const ScriptedSystemCalls calls(row.scriptFor(folder));
      result = RenameNoReplace(folder.Join("a.jpg"), folder.Join("b.jpg"), &keptAs);
    }
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(Contents(folder), row.after);
    EXPECT_EQ(keptAs.rfind(folder.Join(".tokivo-"), 0) == 0, row.keptAside) << keptAs;
    if (row.keptAside) {
      EXPECT_TRUE(test_support::FileExists(keptAs)) << keptAs;
    }
  }
}

}  // namespace
}  // namespace tokivo
