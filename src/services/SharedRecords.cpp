/*
 * Replaces repeated records in issues by the first equal one seen. The issue overload passes each
 * record to the template, which looks it up by id in the hash for its type. The hashes are kept
 * between calls, so issues shared later reuse records from earlier ones.
 */
#include "SharedRecords.h"

namespace quillmere {

template<typename Record>
void SharedRecords::share(std::optional<Record> &record, QHash<QString, Record> &seen, QString Record::*idOf)
{
    if (!record)
        return;
    const QString &id = (*record).*idOf;
    // The id only finds the candidate: a record that differs from the first one under its id stays
    // as it is, and the first remains in the hash.
    const auto found = seen.constFind(id);
    if (found == seen.cend())
        seen.insert(id, *record);
    else if (*found == *record)
        record = *found;
}

void SharedRecords::share(QList<JiraIssue> &issues)
{
    for (JiraIssue &issue : issues)
        share(issue);
}

void SharedRecords::share(JiraIssue &issue)
{
    JiraIssueFields &fields = issue.fields.edit();
    share(fields.assignee, m_users, &JiraUser::accountId);
    share(fields.reporter, m_users, &JiraUser::accountId);
    share(fields.creator, m_users, &JiraUser::accountId);
    share(fields.status, m_statuses, &JiraStatus::id);
    share(fields.issuetype, m_issueTypes, &JiraIssueType::id);
    share(fields.priority, m_priorities, &JiraPriority::id);
    if (fields.parent && fields.parent->fields) {
        share(fields.parent->fields->status, m_statuses, &JiraStatus::id);
        share(fields.parent->fields->issuetype, m_issueTypes, &JiraIssueType::id);
    }
    // Every issue names the same few dozen fields.
    AnyCodableValue::Object additional;
    for (auto it = fields.additionalFields.cbegin(); it != fields.additionalFields.cend(); ++it) {
        auto id = m_fieldIds.constFind(it.key());
        if (id == m_fieldIds.cend())
            id = m_fieldIds.insert(it.key());
        // The key comes from the set, not from the issue, so equal names share one text. Keys
        // arrive in map order, which makes the end the right hint.
        additional.insert(additional.cend(), *id, it.value());
    }
    fields.additionalFields = std::move(additional);
}

} // namespace quillmere
