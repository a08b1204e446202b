#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// An issue's estimates and time spent, as duration texts ("3h 20m") and in seconds.
struct JiraTimeTracking
{
    std::optional<QString> originalEstimate;
    std::optional<QString> remainingEstimate;
    std::optional<QString> timeSpent;
    std::optional<qint64> originalEstimateSeconds;
    std::optional<qint64> remainingEstimateSeconds;
    std::optional<qint64> timeSpentSeconds;

    static JiraTimeTracking fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraTimeTracking &) const = default;
};

} // namespace quillmere
