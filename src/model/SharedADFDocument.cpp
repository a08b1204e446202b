#include "SharedADFDocument.h"

#include "FreedHeapRelease.h"

#include <QThreadPool>

namespace quillmere {

SharedADFDocument shareDocument(const ADFDocument &document)
{
    return SharedADFDocument(new ADFDocument(document), [](const ADFDocument *shared) {
        QThreadPool::globalInstance()->start([shared] {
            delete shared;
            releaseFreedHeap();
        });
    });
}

} // namespace quillmere
