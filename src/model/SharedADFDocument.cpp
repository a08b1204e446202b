#include "SharedADFDocument.h"

#include <QThreadPool>

namespace quillmere {

SharedADFDocument shareDocument(const ADFDocument &document)
{
    return SharedADFDocument(new ADFDocument(document), [](const ADFDocument *shared) {
        QThreadPool::globalInstance()->start([shared] { delete shared; });
    });
}

} // namespace quillmere
