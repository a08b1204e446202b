/*
 * Builds a JSON object from an issue field by field, passes the whole of it through shownJson and
 * returns it as a variant map. Apart from the summary, a field the issue lacks gets no key at all
 * rather than a null, so whoever reads the map has to expect missing keys.
 */
#include "IssueCardData.h"

#include "ShownName.h"

#include <QJsonArray>
#include <QJsonObject>

namespace quillmere {

namespace {

template<typename T>
void insertRecord(QJsonObject &fields, const char *name, const std::optional<T> &record)
{
    if (record)
        fields.insert(QLatin1String(name), record->toJson());
}

} // namespace

QVariantMap issueCardData(const JiraIssue &issue)
{
    const JiraIssueFields &source = *issue.fields;
    QJsonObject fields {{QStringLiteral("summary"), source.summary}};
    insertRecord(fields, "status", source.status);
    insertRecord(fields, "issuetype", source.issuetype);
    insertRecord(fields, "priority", source.priority);
    insertRecord(fields, "assignee", source.assignee);
    insertRecord(fields, "epic", source.epic);
    if (source.duedate)
        fields.insert(QStringLiteral("duedate"), *source.duedate);
    // A list that is present but empty still gets its key, with an empty array; only an absent
    // list leaves the key out.
    if (source.labels)
        fields.insert(QStringLiteral("labels"), QJsonArray::fromStringList(*source.labels));
    if (source.fixVersions) {
        QJsonArray versions;
        for (const JiraFixVersion &version : *source.fixVersions)
            versions.append(
                QJsonObject {{QStringLiteral("id"), version.id}, {QStringLiteral("name"), version.name}});
        fields.insert(QStringLiteral("fixVersions"), versions);
    }
    const QJsonObject card {{QStringLiteral("id"), issue.id},
                            {QStringLiteral("key"), issue.key},
                            {QStringLiteral("fields"), fields}};
    // Converted last and in one go, so a text added to the card above is covered without a call of
    // its own.
    return shownJson(card).toObject().toVariantMap();
}

} // namespace quillmere
