#pragma once

#include "ADFDocument.h"
#include "JsonReader.h"

#include <QJsonValue>

namespace quillmere {

// Body of adding a comment: {"body": <the document>}.
struct AddCommentRequest
{
    ADFDocument body;

    static AddCommentRequest fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
