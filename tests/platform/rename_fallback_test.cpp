// The no-replace rename where the file system rejects the no-replace flag: the real fallback code
// runs, with the system calls it makes failing at a chosen step.
#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/system_calls.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::ListNames;
using test_support::ReadFile;
using test_support::TempFolder;
using test_support::WriteFile;

// Puts the real calls back however the test ends.
class SystemCallsRestored {
 public:
  ~SystemCallsRestored() { RenameCalls() = RealRenameCalls(); }
};

int NoFlagSupport(int, const char*, int, const char*, unsigned int) {
  errno = EINVAL;
  return -1;
}

// The one name that unlink refuses to remove; every other name goes as usual.
std::string unremovable;

int UnlinkExceptUnremovable(const char* path) {
  if (unremovable == path) {
    errno = EACCES;
    return -1;
  }
  return ::unlink(path);
}

TEST(RenameFallbackTest, WithoutTheFlagALinkAndAnUnlinkRename) {
  SystemCallsRestored restore;
  RenameCalls().renameat2 = NoFlagSupport;
  TempFolder temp;
  WriteFile(temp.Join("a.jpg"), "photo a");
  WriteFile(temp.Join("taken.jpg"), "another photo");

  EXPECT_FALSE(RenameNoReplace(temp.Join("a.jpg"), temp.Join("taken.jpg")));
  EXPECT_EQ(ReadFile(temp.Join("taken.jpg")), "another photo");
  EXPECT_FALSE(RenameNoReplace(temp.Join("missing.jpg"), temp.Join("b.jpg")));

  EXPECT_TRUE(RenameNoReplace(temp.Join("a.jpg"), temp.Join("b.jpg")));
  EXPECT_EQ(ListNames(temp.path()), (std::vector<std::string>{"b.jpg", "taken.jpg"}));
  EXPECT_EQ(ReadFile(temp.Join("b.jpg")), "photo a");
}

TEST(RenameFallbackTest, AnOldNameThatCannotGoKeepsTheFileUnderOneName) {
  SystemCallsRestored restore;
  RenameCalls().renameat2 = NoFlagSupport;
  RenameCalls().unlink = UnlinkExceptUnremovable;
  TempFolder temp;
  WriteFile(temp.Join("a.jpg"), "photo a");
  unremovable = temp.Join("a.jpg");

  EXPECT_FALSE(RenameNoReplace(temp.Join("a.jpg"), temp.Join("b.jpg")));
  RenameCalls() = RealRenameCalls();
  // The new name was taken back; the file is whole under its old one.
  EXPECT_EQ(ListNames(temp.path()), std::vector<std::string>{"a.jpg"});
  EXPECT_EQ(ReadFile(temp.Join("a.jpg")), "photo a");
}

}  // namespace
}  // namespace tokivo
