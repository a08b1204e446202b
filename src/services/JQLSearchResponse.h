#pragma once

#include "JiraIssue.h"
#include "JsonReader.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// One page of the platform API's JQL search.
struct JQLSearchResponse
{
    QList<JiraIssue> issues;
    std::optional<QString> nextPageToken; // absent on the last page
    std::optional<bool> isLast;

    static JQLSearchResponse fromJson(const JsonReader &json);
};

} // namespace quillmere
