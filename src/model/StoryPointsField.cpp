/*
 * Finds which custom field holds story points and reads an issue's estimate from it.
 * storyPointsFieldId ranks the definitions; the id it returns can be handed to storyPointEstimate,
 * which turns to that field when the issue has no story points of its own.
 */
#include "StoryPointsField.h"

namespace quillmere {

namespace {

// How surely a field holds story points: 0 surely, 1 by its name, none not at all.
std::optional<int> storyPointsRank(const JiraField &field)
{
    if (!field.custom || !field.schema || !field.schema->custom)
        return std::nullopt;
    const QString &type = *field.schema->custom;
    if (type == QLatin1String("com.pyxis.greenhopper.jira:jsw-story-points"))
        return 0;
    const bool named = field.name.compare(QLatin1String("Story Points"), Qt::CaseInsensitive) == 0
        || field.name.compare(QLatin1String("Story point estimate"), Qt::CaseInsensitive) == 0;
    // The name counts only together with the number type, so a text field called "Story Points"
    // gets no rank.
    if (named && type == QLatin1String("com.atlassian.jira.plugin.system.customfieldtypes:float"))
        return 1;
    return std::nullopt;
}

} // namespace

std::optional<QString> storyPointsFieldId(const QList<JiraField> &fields)
{
    const JiraField *best = nullptr;
    int bestRank = 0;
    for (const JiraField &field : fields) {
        const std::optional<int> rank = storyPointsRank(field);
        if (!rank)
            continue;
        // A lower rank wins whatever the order: rank 1 "customfield_10016" followed by rank 0
        // "customfield_10030" gives the latter. Ids compare as text, so "customfield_10016" comes
        // before "customfield_9999".
        if (!best || *rank < bestRank || (*rank == bestRank && field.id < best->id)) {
            best = &field;
            bestRank = *rank;
        }
    }
    return best ? std::optional(best->id) : std::nullopt;
}

bool isTimeEstimateField(const QString &fieldId)
{
    return fieldId == QLatin1String("timeoriginalestimate");
}

std::optional<double> storyPointEstimate(const JiraIssue &issue, const std::optional<QString> &fieldId)
{
    if (issue.fields->storyPoints)
        return issue.fields->storyPoints;
    // Checked before the lookup, so that 28800 seconds never come back as 28800 points.
    if (!fieldId || isTimeEstimateField(*fieldId))
        return std::nullopt;
    const auto found = issue.fields->additionalFields.constFind(*fieldId);
    if (found == issue.fields->additionalFields.cend())
        return std::nullopt;
    return found->numberValue();
}

} // namespace quillmere
