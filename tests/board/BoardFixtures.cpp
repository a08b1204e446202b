/*
 * Turns short arguments into the issues and columns that board tests work on, and turns lists of
 * them back into strings that compare easily. An IssueBuilder fills one JiraIssue step by step;
 * every setter returns the builder, so calls chain, and converting it copies the issue out. A
 * second call of a setter such as status() replaces the whole earlier value.
 */
#include "BoardFixtures.h"

namespace quillmere::testing {

// Key "A-1" gives id "id-A-1" and, for a null summary, "Summary of A-1". The test is isNull(), so
// an explicit "" stays an empty summary.
IssueBuilder::IssueBuilder(const QString &key, const QString &summary)
{
    m_issue.id = QStringLiteral("id-") + key;
    m_issue.key = key;
    m_issue.fields.edit().summary = summary.isNull() ? QStringLiteral("Summary of ") + key : summary;
}

IssueBuilder &IssueBuilder::status(const QString &id, const QString &categoryKey)
{
    JiraStatus status;
    status.id = id;
    status.name = QStringLiteral("Status ") + id;
    // The category id is 1 whatever the key, so only categoryKey tells categories apart.
    status.statusCategory = JiraStatus::StatusCategory {1, categoryKey, std::nullopt, std::nullopt};
    m_issue.fields.edit().status = status;
    return *this;
}

IssueBuilder &IssueBuilder::assignee(const QString &accountId, const QString &displayName)
{
    JiraUser user;
    user.accountId = accountId;
    user.displayName = displayName.isNull() ? QStringLiteral("User ") + accountId : displayName;
    m_issue.fields.edit().assignee = user;
    return *this;
}

IssueBuilder &IssueBuilder::type(const QString &id, const QString &name, std::optional<qint64> hierarchyLevel)
{
    JiraIssueType type;
    type.id = id;
    type.name = name;
    type.hierarchyLevel = hierarchyLevel;
    m_issue.fields.edit().issuetype = type;
    return *this;
}

IssueBuilder &IssueBuilder::resolved(const QString &dateTime)
{
    m_issue.fields.edit().resolutiondate = dateTime;
    return *this;
}

IssueBuilder &IssueBuilder::updated(const QString &dateTime)
{
    m_issue.fields.edit().updated = dateTime;
    return *this;
}

IssueBuilder &IssueBuilder::epicLink(const std::optional<QString> &key, const std::optional<QString> &name,
                                     const std::optional<QString> &summary,
                                     const std::optional<QString> &colorKey)
{
    JiraEpicLink epic;
    epic.key = key;
    epic.name = name;
    epic.summary = summary;
    // Without a colour key the epic gets no colour object here, rather than one with an empty key.
    if (colorKey)
        epic.color = JiraEpicLink::EpicColor {colorKey};
    m_issue.fields.edit().epic = epic;
    return *this;
}

// hierarchyLevel takes effect only with a typeName, since it is stored in the issue type: type
// name "Epic" gives a type with id "type-Epic" and that level, while a summary alone leaves
// issuetype unset.
IssueBuilder &IssueBuilder::parent(const QString &key, const std::optional<QString> &summary,
                                   const std::optional<QString> &typeName,
                                   std::optional<qint64> hierarchyLevel)
{
    JiraParentIssue parent;
    parent.id = QStringLiteral("id-") + key;
    parent.key = key;
    if (typeName || summary) {
        JiraParentIssue::Fields fields;
        fields.summary = summary;
        if (typeName) {
            JiraIssueType type;
            type.id = QStringLiteral("type-") + *typeName;
            type.name = *typeName;
            type.hierarchyLevel = hierarchyLevel;
            fields.issuetype = type;
        }
        parent.fields = fields;
    }
    m_issue.fields.edit().parent = parent;
    return *this;
}

IssueBuilder &IssueBuilder::storyPoints(double points)
{
    m_issue.fields.edit().storyPoints = points;
    return *this;
}

IssueBuilder &IssueBuilder::field(const QString &id, const AnyCodableValue &value)
{
    m_issue.fields.edit().additionalFields.insert(id, value);
    return *this;
}

// The name doubles as the id, so columns made with equal names also share an id.
BoardColumn makeColumn(const QString &name, const QStringList &statusIds, const QList<JiraIssue> &issues)
{
    return BoardColumn {name, name, statusIds, issues, std::nullopt, std::nullopt};
}

QStringList keysOf(const QList<JiraIssue> &issues)
{
    QStringList keys;
    for (const JiraIssue &issue : issues)
        keys.append(issue.key);
    return keys;
}

QList<JiraIssue> issuesWithKeys(const QString &commaSeparatedKeys)
{
    QList<JiraIssue> issues;
    for (const QString &key : keyList(commaSeparatedKeys))
        issues.append(IssueBuilder(key));
    return issues;
}

QStringList columnNames(const QList<BoardColumn> &columns)
{
    QStringList names;
    for (const BoardColumn &column : columns)
        names.append(column.name);
    return names;
}

// A column without issues still ends in its colon: "Done:".
QStringList describeColumns(const QList<BoardColumn> &columns)
{
    QStringList described;
    for (const BoardColumn &column : columns)
        described.append(column.id + QLatin1Char(':') + keysOf(column.issues).join(QLatin1Char(',')));
    return described;
}

QStringList keyList(const QString &commaSeparated)
{
    // split() on an empty string would give one empty key, hence the check. Keys are not trimmed:
    // "A, B" gives "A" and " B".
    return commaSeparated.isEmpty() ? QStringList() : commaSeparated.split(QLatin1Char(','));
}

} // namespace quillmere::testing
