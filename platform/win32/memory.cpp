// The allocator's set-up on Windows: its heap gives large blocks back on its own.
#include "platform/memory.h"

namespace tokivo {

void KeepLargeBlocksApart() {}

}  // namespace tokivo
