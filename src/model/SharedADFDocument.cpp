#include "SharedADFDocument.h"

#include "FreedHeapRelease.h"

#include <QThreadPool>

namespace quillmere {

SharedADFDocument shareDocument(const ADFDocument &document)
{
    return SharedADFDocument(new ADFDocument(document), [](const ADFDocument *shared) {
        // A handle let go as the program ends, after the pool, is freed where it is.
        QThreadPool *pool = QThreadPool::globalInstance();
        if (!pool) {
            delete shared;
            return;
        }
        pool->start([shared] {
            delete shared;
            releaseFreedHeap();
        });
    });
}

} // namespace quillmere
