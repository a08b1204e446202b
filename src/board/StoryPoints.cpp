#include "StoryPoints.h"

#include <cmath>

namespace quillmere {

std::optional<double> storyPointEstimate(const JiraIssue &issue,
                                         const std::optional<QString> &estimationFieldId)
{
    if (issue.fields.storyPoints)
        return issue.fields.storyPoints;
    if (!estimationFieldId)
        return std::nullopt;
    const auto found = issue.fields.additionalFields.constFind(*estimationFieldId);
    if (found == issue.fields.additionalFields.cend())
        return std::nullopt;
    return found->numberValue();
}

QString storyPointsLabel(double points)
{
    const double tenths = std::round(points * 10) / 10;
    QString number = QString::number(tenths, 'f', 1);
    if (number.endsWith(QLatin1String(".0")))
        number.chop(2);
    if (number == QLatin1String("-0"))
        number = QStringLiteral("0");
    return number + QStringLiteral(" pts");
}

} // namespace quillmere
