#pragma once

#include "JsonReader.h"

#include <QJsonValue>

namespace quillmere {

// An issue's watcher count and whether the signed-in user watches it.
struct JiraWatches
{
    qint64 watchCount = 0;
    bool isWatching = false;

    static JiraWatches fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraWatches &) const = default;
};

} // namespace quillmere
