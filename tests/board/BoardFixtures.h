#pragma once

#include "AnyCodableValue.h"
#include "BoardColumn.h"
#include "JiraIssue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmere::testing {

// Builds small issues for table tests: only what a case sets is present.
class IssueBuilder
{
public:
    explicit IssueBuilder(const QString &key, const QString &summary = QString());

    IssueBuilder &status(const QString &id, const QString &categoryKey = QStringLiteral("indeterminate"));
    IssueBuilder &assignee(const QString &accountId, const QString &displayName = QString());
    IssueBuilder &type(const QString &id, const QString &name = QStringLiteral("Story"),
                       std::optional<qint64> hierarchyLevel = std::nullopt);
    IssueBuilder &resolved(const QString &dateTime);
    IssueBuilder &updated(const QString &dateTime);
    IssueBuilder &epicLink(const std::optional<QString> &key,
                           const std::optional<QString> &name = std::nullopt,
                           const std::optional<QString> &summary = std::nullopt,
                           const std::optional<QString> &colorKey = std::nullopt);
    // A parent with neither summary nor type name carries no fields at all.
    IssueBuilder &parent(const QString &key, const std::optional<QString> &summary = std::nullopt,
                         const std::optional<QString> &typeName = std::nullopt,
                         std::optional<qint64> hierarchyLevel = std::nullopt);
    IssueBuilder &storyPoints(double points);
    IssueBuilder &field(const QString &id, const AnyCodableValue &value);

    operator JiraIssue() const { return m_issue; }
    JiraIssue build() const { return m_issue; }

private:
    JiraIssue m_issue;
};

BoardColumn makeColumn(const QString &name, const QStringList &statusIds,
                       const QList<JiraIssue> &issues = {});

// Plain issues with these keys, in order: "A,B" gives A and B.
QList<JiraIssue> issuesWithKeys(const QString &commaSeparatedKeys);

QStringList keysOf(const QList<JiraIssue> &issues);
QStringList columnNames(const QList<BoardColumn> &columns);
// "To Do:A,B" for every column: its id and its issue keys.
QStringList describeColumns(const QList<BoardColumn> &columns);
// "A,B,C" → the keys, for compact tables; the empty text gives no keys.
QStringList keyList(const QString &commaSeparated);

} // namespace quillmere::testing
