#include "FreedHeapRelease.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillmere {

void releaseFreedHeap()
{
    // Under AddressSanitizer the heap is the sanitizer's own: glibc's holds nothing of ours to
    // hand back, and trimming it from several threads at once crashed in glibc.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // glibc keeps the freed pages of the worker arenas (board decoding, video decoding threads);
    // give them back.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

void mapLargeBlocksApart()
{
#if defined(__GLIBC__)
    // glibc's own starting values; setting them keeps them from moving.
    constexpr int largeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, largeBlock);
    mallopt(M_TRIM_THRESHOLD, largeBlock);
#endif
}

} // namespace quillmere
