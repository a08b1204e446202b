#pragma once

#include "JiraIssue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quillmere {

// The records that the issues of a board repeat (people, statuses, issue types, priorities,
// the names of their fields), each held once: a record equal to one seen before is replaced by
// that one, so the issues share its texts instead of holding a copy each.
class SharedRecords
{
public:
    void share(QList<JiraIssue> &issues);
    void share(JiraIssue &issue);

private:
    // `idOf` names the member that tells records apart.
    template<typename Record>
    static void share(std::optional<Record> &record, QHash<QString, Record> &seen, QString Record::*idOf);

    QHash<QString, JiraUser> m_users;
    QHash<QString, JiraStatus> m_statuses;
    QHash<QString, JiraIssueType> m_issueTypes;
    QHash<QString, JiraPriority> m_priorities;
    QSet<QString> m_fieldIds;
};

} // namespace quillmere
