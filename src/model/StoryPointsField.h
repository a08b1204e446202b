#pragma once

#include "JiraField.h"
#include "JiraIssue.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// The site's story-points field among its field definitions: Jira Software's story-points
// field, else a number field named "Story Points" or "Story point estimate"; none when the site
// has neither. Of several of a kind, the lowest id.
std::optional<QString> storyPointsFieldId(const QList<JiraField> &fields);

// Whether a board's estimation field is Jira's Original Time Estimate: a duration in seconds,
// set through time tracking ("1w 1d"), never a number of story points.
bool isTimeEstimateField(const QString &fieldId);

// The issue's estimate: its story points, else the number in the field where the site keeps
// them (real sites keep the estimate in a custom field such as "customfield_10016"); never the
// seconds of a time estimate.
std::optional<double> storyPointEstimate(const JiraIssue &issue, const std::optional<QString> &fieldId);

} // namespace quillmere
