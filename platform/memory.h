// How the program's memory allocator is set up.
#pragma once

namespace tokivo {

// Sets the allocator up for batches of a million entries, once at start-up: a large block (a
// list's array, a sort's positions) is taken from the system and given back whole when freed,
// rather than left in the heap, where it would stay counted against the program.
void KeepLargeBlocksApart();

}  // namespace tokivo
