#pragma once

#include <QtGlobal>

namespace quillmere {

// The resident memory of a process (this one when `pid` is 0), in megabytes; 0 if unknown.
double residentMegabytes(qint64 pid = 0);

// The highest resident memory of this process since the last reset (or its start), in megabytes.
double peakResidentMegabytes();
void resetPeakResidentMemory();

// The memory this process holds allocated on its heap, in megabytes: what it has not freed,
// unlike the resident memory, which also counts freed pages the allocator kept.
double heapInUseMegabytes();

} // namespace quillmere
