#pragma once

#include "ADFDocument.h"

#include <memory>

namespace quillmere {

// A document that its owner hands to the views as it is, neither copied nor turned into JSON. A
// long description (20,000 paragraphs) takes tens of milliseconds to free, and the last holder
// may be the QML engine's garbage collector on the UI thread: the document is freed on a worker
// thread instead, and the heap pages it held go back to the system. A holder that keeps a copy
// of the document beside its handle lets the copy go first, so that the handle is the last to
// hold the document.
using SharedADFDocument = std::shared_ptr<const ADFDocument>;

SharedADFDocument shareDocument(const ADFDocument &document);

} // namespace quillmere
