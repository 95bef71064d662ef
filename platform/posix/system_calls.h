// The system calls that the no-replace rename makes, reached through one table so that a test can
// make a chosen call fail and the real fallback code runs under test. Nothing but tests changes
// the table.
#pragma once

#include <sys/types.h>

namespace tokivo {

struct RenameSystemCalls {
  int (*renameat2)(int oldFolder, const char* oldPath, int newFolder, const char* newPath,
                   unsigned int flags);
  int (*link)(const char* oldPath, const char* newPath);
  int (*unlink)(const char* path);
  int (*open)(const char* path, int flags, mode_t mode);  // the exclusive create of a reservation
  int (*rename)(const char* oldPath, const char* newPath);
};

// The table in use; it starts with the real calls.
RenameSystemCalls& RenameCalls();

// The real calls, to put back after a test.
RenameSystemCalls RealRenameCalls();

}  // namespace tokivo
