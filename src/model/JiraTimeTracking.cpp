/*
 * Converts an issue's time tracking to and from JSON, with all six values optional.
 */
#include "JiraTimeTracking.h"

#include "JsonWriter.h"

namespace quillmere {

JiraTimeTracking JiraTimeTracking::fromJson(const JsonReader &json)
{
    // Texts and seconds are read independently; neither is derived from the other or checked
    // against it. For example, "3h 20m" would go with 12000 seconds (3 × 3600 + 20 × 60), but code
    // changing one must update the other itself.
    return {
        .originalEstimate = json.decodeIfPresent<QString>("originalEstimate"),
        .remainingEstimate = json.decodeIfPresent<QString>("remainingEstimate"),
        .timeSpent = json.decodeIfPresent<QString>("timeSpent"),
        .originalEstimateSeconds = json.decodeIfPresent<qint64>("originalEstimateSeconds"),
        .remainingEstimateSeconds = json.decodeIfPresent<qint64>("remainingEstimateSeconds"),
        .timeSpentSeconds = json.decodeIfPresent<qint64>("timeSpentSeconds"),
    };
}

QJsonValue JiraTimeTracking::toJson() const
{
    return JsonObjectWriter()
        .setIfPresent("originalEstimate", originalEstimate)
        .setIfPresent("remainingEstimate", remainingEstimate)
        .setIfPresent("timeSpent", timeSpent)
        .setIfPresent("originalEstimateSeconds", originalEstimateSeconds)
        .setIfPresent("remainingEstimateSeconds", remainingEstimateSeconds)
        .setIfPresent("timeSpentSeconds", timeSpentSeconds);
}

} // namespace quillmere
