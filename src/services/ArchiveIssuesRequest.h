#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QList>
#include <QString>

namespace quillmere {

// Body of archiving issues: {"issueIdsOrKeys": [...]}.
struct ArchiveIssuesRequest
{
    QList<QString> issueIdsOrKeys;

    static ArchiveIssuesRequest fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
