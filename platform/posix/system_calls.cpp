// The rename's system calls: the real ones, in a table a test may change.
#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace tokivo {

namespace {

int OpenCall(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

}  // namespace

RenameSystemCalls RealRenameCalls() {
  return RenameSystemCalls{::renameat2, ::link, ::unlink, OpenCall, ::rename};
}

RenameSystemCalls& RenameCalls() {
  static RenameSystemCalls calls = RealRenameCalls();
  return calls;
}

}  // namespace tokivo
