#pragma once

#include "JiraField.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>

namespace quillmere {

// The site's field definitions. The service sends them as a bare array, and so they are
// written: there is no enclosing object and no page shape.
struct JiraFieldsResponse
{
    QList<JiraField> fields;

    static JiraFieldsResponse fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
