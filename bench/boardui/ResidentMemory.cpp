#include "ResidentMemory.h"

#include <QFile>
#include <QList>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillmere {

double residentMegabytes(qint64 pid)
{
    QFile statm(pid > 0 ? QStringLiteral("/proc/%1/statm").arg(pid) : QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // Files under /proc report no size, so they are read whole rather than up to an end.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).simplified().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void resetPeakResidentMemory()
{
    // Writing 5 to clear_refs sets the peak back to the present resident memory.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

double heapInUseMegabytes()
{
#if defined(__GLIBC__)
    // Of every arena: the small blocks handed out and the large ones mapped on their own.
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

} // namespace quillmere
