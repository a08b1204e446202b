#pragma once

#include "JiraIssue.h"

#include <QString>

#include <optional>

namespace quillmere {

// The issue's estimate: its story points, else the number in the board's estimation field
// (real sites keep the estimate in a custom field such as "customfield_10016").
std::optional<double> storyPointEstimate(const JiraIssue &issue,
                                         const std::optional<QString> &estimationFieldId);

// An estimate as the card shows it, with at most one decimal: "3 pts", "2.5 pts", "0.5 pts".
QString storyPointsLabel(double points);

} // namespace quillmere
