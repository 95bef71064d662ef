// The allocator's set-up on POSIX hosts.
#include "platform/memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tokivo {

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
  // glibc raises its threshold for blocks of their own each time such a block is freed, up to
  // 32 MiB, after which a list's arrays of tens of megabytes come from the heap and stay there
  // once freed: a batch of a million files peaked some 25 MiB higher. A fixed threshold (the
  // default's starting value) keeps every large block apart.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace tokivo
