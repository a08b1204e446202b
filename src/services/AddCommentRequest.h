#pragma once

#include "ADFDocument.h"
#include "JsonReader.h"
#include "WriteMarker.h"

#include <QJsonValue>

#include <optional>

namespace quillmere {

// Body of adding a comment: {"body": <the document>}, and the marker as a comment property.
struct AddCommentRequest
{
    ADFDocument body;
    std::optional<WriteMarker> marker;

    static AddCommentRequest fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
