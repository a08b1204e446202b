#pragma once

namespace quillmere {

// Hands the heap pages that a board load freed back to the system, on a worker thread.
void releaseFreedHeap();

} // namespace quillmere
