#pragma once

namespace quillmere {

// Hands the heap pages freed by a large piece of work (a board load, a video played) back to the
// system, on a worker thread.
void releaseFreedHeap();

// From now on, every block of 128 KiB or more is mapped on its own and unmapped when freed.
// glibc otherwise raises that bar each time such a block is freed, and the later ones are made
// in the heap of the thread that asks, whose free top releaseFreedHeap cannot hand back: the
// player's frames, megabytes each on its own threads, left a few megabytes for good each time a
// video was played.
void mapLargeBlocksApart();

} // namespace quillmere
