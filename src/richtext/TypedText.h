#pragma once

#include "ADFDocument.h"

#include <QStringView>

#include <optional>

namespace quillmere {

// `document` with `typed` typed at its end, as the editor page takes keys there: "\n" starts a
// paragraph, "\b" deletes the character or inline node before the caret, or the empty paragraph
// it stands in; text joins the last paragraph, or starts one after any other block. None when
// nothing is left.
std::optional<ADFDocument> typedAtEnd(const std::optional<ADFDocument> &document, QStringView typed);

} // namespace quillmere
