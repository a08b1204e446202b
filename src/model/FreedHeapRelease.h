#pragma once

namespace quillmere {

// Hands the heap pages freed by a large piece of work (a board load, a video played) back to the
// system, on a worker thread.
void releaseFreedHeap();

} // namespace quillmere
