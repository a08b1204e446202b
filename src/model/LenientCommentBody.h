#pragma once

#include "ADFDocument.h"
#include "JsonReader.h"

#include <QString>

#include <optional>

namespace quillmere {

// The text of a comment as the service sent it: an ADF document, or else a plain string
// (older and agile answers), or neither. Reading it never fails, so an unexpected text
// shape costs only that text and never the comment, or the issue, that holds it.
struct LenientCommentBody
{
    std::optional<ADFDocument> document;
    std::optional<QString> plainText;

    // Reads the member `key` of the object `json`.
    static LenientCommentBody decode(const JsonReader &json, const char *key);
};

} // namespace quillmere
