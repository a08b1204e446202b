/*
 * Reads, edits, deletes, moves and archives issues held in m_issues. Edits go through
 * applyFieldUpdate, which the create route uses as well: it checks a set of fields against the
 * site's known values and changes the issue only if all of them pass. The handlers that edit or
 * move an issue work on a copy and put it back at the end, so a refused request leaves the stored
 * issue as it was. Archiving differs in that it accepts part of a request and reports the rest.
 */
#include "FakeJiraSite.h"

namespace quillmere {

namespace {

// Returns the first match, or an empty object, which callers take to mean that the value is
// unknown. Members are compared as strings, so an id stored as a number isn't found.
QJsonObject findIn(const QJsonArray &list, const char *member, const QString &value)
{
    for (const QJsonValue &element : list) {
        if (element.toObject().value(QLatin1String(member)).toString() == value)
            return element.toObject();
    }
    return {};
}

QString fieldError(const QString &field)
{
    return QStringLiteral("Field '%1' cannot be set. It is not on the appropriate screen, or unknown.")
        .arg(field);
}

} // namespace

// Applies the update to a copy of the fields and returns nothing on success, or the 400 answer
// that lists every refused field. The issue itself is written only after the last check, so the
// caller's object is unchanged on refusal.
std::optional<FakeJiraServer::Response> FakeJiraSite::applyFieldUpdate(QJsonObject &issue,
                                                                       const QJsonObject &update) const
{
    QJsonObject fields = issue.value(QLatin1String("fields")).toObject();
    const QString projectKey =
        fields.value(QLatin1String("project")).toObject().value(QLatin1String("key")).toString();
    QJsonObject errors;
    for (auto it = update.constBegin(); it != update.constEnd(); ++it) {
        const QString &name = it.key();
        const QJsonValue &value = it.value();
        // The name must be that of a field the site knows, custom fields included.
        if (findIn(m_fields, "id", name).isEmpty()) {
            errors.insert(name, fieldError(name));
            continue;
        }
        // Used for values sent as an object with an id. For other kinds of value it is empty and
        // plays no part.
        const QString id = value.toObject().value(QLatin1String("id")).toString();
        // Only a refused summary enters this branch. A good one falls through to the last branch,
        // which stores it as sent.
        if (name == QLatin1String("summary") && !summaryRefusal(value).isEmpty()) {
            errors.insert(name, summaryRefusal(value));
        } else if (name == QLatin1String("priority")) {
            // The caller sends just an id, and the whole record from the site's list is stored. On
            // a failed lookup an empty object goes into the copy, which is thrown away with the
            // errors below.
            const QJsonObject priority = findIn(m_priorities, "id", id);
            if (priority.isEmpty())
                errors.insert(name, QStringLiteral("Specify a valid priority."));
            fields.insert(name, priority);
        } else if (name == QLatin1String("issuetype")) {
            const QJsonObject type = findIn(m_issueTypes, "id", id);
            if (type.isEmpty())
                errors.insert(name, QStringLiteral("Specify a valid issue type."));
            fields.insert(name, type);
        } else if (name == QLatin1String("assignee") || name == QLatin1String("reporter")) {
            const QJsonObject person = user(value.toObject().value(QLatin1String("accountId")).toString());
            // Null is a valid value here and clears the person, while an account that isn't known
            // is an error.
            if (!value.isNull() && person.isEmpty())
                errors.insert(name, QStringLiteral("Specify a valid user."));
            fields.insert(name, value.isNull() ? QJsonValue() : QJsonValue(person));
        } else if (name == QLatin1String("fixVersions") || name == QLatin1String("versions")
                   || name == QLatin1String("components")) {
            // Versions and components belong to a project, so ids are looked up in the lists of
            // the issue's own project. Both version fields share one list.
            const QJsonArray &known = name == QLatin1String("components")
                ? m_projectComponents.value(projectKey)
                : m_projectVersions.value(projectKey);
            // The new list replaces the old one rather than adding to it, so an empty array clears
            // the field.
            QJsonArray chosen;
            for (const QJsonValue &element : value.toArray()) {
                const QJsonObject found =
                    findIn(known, "id", element.toObject().value(QLatin1String("id")).toString());
                if (found.isEmpty())
                    errors.insert(name, QStringLiteral("Specify a valid value for %1.").arg(name));
                chosen.append(found);
            }
            fields.insert(name, chosen);
        } else {
            fields.insert(name, value);
        }
    }
    if (!errors.isEmpty())
        return Response::jiraError(400, {}, errors);
    touch(fields);
    issue.insert(QStringLiteral("fields"), fields);
    // What was kept rendered no longer matches the fields.
    issue.remove(QLatin1String("renderedFields"));
    return std::nullopt;
}

void FakeJiraSite::registerIssueRoutes()
{
    // An issue may keep the rendered fields Jira would send (its pictures' attachment URLs);
    // otherwise they are rendered roughly. Only an issue asked for them carries them.
    platformRoute("GET", QStringLiteral("issue/([^/]+)"), [this](const Request &request) {
        const qsizetype index = indexOfIssue(request.captures.at(0));
        if (index < 0)
            return missingIssue();
        // A copy in the form the platform API shows, so removing or adding members below leaves
        // the stored issue alone.
        QJsonObject shown = platformIssue(m_issues.at(index));
        const bool rendered = request.queryValue(QStringLiteral("expand"))
                                  .split(u',')
                                  .contains(QLatin1String("renderedFields"));
        // The fields are removed even when they are stored, unless the request expands them.
        if (!rendered) {
            shown.remove(QLatin1String("renderedFields"));
        } else if (!shown.contains(QLatin1String("renderedFields"))) {
            // A description that isn't a document, for instance null or absent, is rendered as
            // null.
            const QJsonValue description =
                shown.value(QLatin1String("fields")).toObject().value(QLatin1String("description"));
            shown.insert(
                QStringLiteral("renderedFields"),
                QJsonObject {{QStringLiteral("description"),
                              description.isObject() ? QJsonValue(renderedHtml(description.toObject()))
                                                     : QJsonValue()}});
        }
        return Response::json(shown);
    });

    platformRoute("PUT", QStringLiteral("issue/([^/]+)"), [this](const Request &request) {
        const qsizetype index = indexOfIssue(request.captures.at(0));
        if (index < 0)
            return missingIssue();
        const QJsonValue fields = request.json().toObject().value(QLatin1String("fields"));
        if (!fields.isObject())
            return Response::jiraError(400, {QStringLiteral("Can not deserialize the request body.")});
        // Edits a copy that replaces the stored issue only once applyFieldUpdate has accepted it.
        QJsonObject edited = m_issues.at(index);
        if (const auto refused = applyFieldUpdate(edited, fields.toObject()))
            return *refused;
        m_issues[index] = edited;
        return Response::empty(204);
    });

    platformRoute("DELETE", QStringLiteral("issue/([^/]+)"), [this](const Request &request) {
        const qsizetype index = indexOfIssue(request.captures.at(0));
        if (index < 0)
            return missingIssue();
        // Refers to the element in the list, not to a copy, so it must not be used after removeAt.
        const QJsonObject &doomed = m_issues.at(index);
        const bool hasSubtasks = !doomed.value(QLatin1String("fields"))
                                      .toObject()
                                      .value(QLatin1String("subtasks"))
                                      .toArray()
                                      .isEmpty();
        // Only the exact text "true" lets the request through; leaving the parameter out or
        // sending "1" gets the 400.
        if (hasSubtasks && request.queryValue(QStringLiteral("deleteSubtasks")) != QLatin1String("true"))
            return Response::jiraError(
                400,
                {QStringLiteral(
                    "The issue has subtasks; set deleteSubtasks to true to delete them with it.")});
        // The key is still needed here, so the comments go before the issue. Keys are numbered
        // from the highest one left, so a later issue can get this key again and would otherwise
        // take over the old comments.
        m_comments.remove(doomed.value(QLatin1String("key")).toString());
        m_issues.removeAt(index);
        return Response::empty(204);
    });

    platformRoute("GET", QStringLiteral("issue/([^/]+)/transitions"), [this](const Request &request) {
        const qsizetype index = indexOfIssue(request.captures.at(0));
        if (index < 0)
            return missingIssue();
        const QString status = m_issues.at(index)
                                   .value(QLatin1String("fields"))
                                   .toObject()
                                   .value(QLatin1String("status"))
                                   .toObject()
                                   .value(QLatin1String("id"))
                                   .toString();
        // Transitions are kept by the id of the status they start from. A status with none gives
        // an empty list, not an error.
        return Response::json(QJsonObject {{QStringLiteral("expand"), QStringLiteral("transitions")},
                                           {QStringLiteral("transitions"), m_transitions.value(status)}});
    });

    platformRoute("POST", QStringLiteral("issue/([^/]+)/transitions"), [this](const Request &request) {
        const qsizetype index = indexOfIssue(request.captures.at(0));
        if (index < 0)
            return missingIssue();
        const QJsonValue id = request.json()
                                  .toObject()
                                  .value(QLatin1String("transition"))
                                  .toObject()
                                  .value(QLatin1String("id"));
        // The id must be a JSON string: "31" is accepted, the number 31 is refused as missing.
        if (!id.isString())
            return Response::jiraError(400, {QStringLiteral("Missing 'transition' identifier")});
        QJsonObject issue = m_issues.at(index);
        QJsonObject fields = issue.value(QLatin1String("fields")).toObject();
        const QString status =
            fields.value(QLatin1String("status")).toObject().value(QLatin1String("id")).toString();
        // Searches only the transitions that leave the current status, so an id that is valid from
        // another status is refused.
        const QJsonObject transition = findIn(m_transitions.value(status), "id", id.toString());
        if (transition.isEmpty())
            return Response::jiraError(
                400, {QStringLiteral("Transition id '%1' is not valid for this issue.").arg(id.toString())});
        fields.insert(QStringLiteral("status"), transition.value(QLatin1String("to")));
        touch(fields);
        // Copied after touch, so that both fields carry the same time.
        fields.insert(QStringLiteral("statuscategorychangedate"), fields.value(QLatin1String("updated")));
        issue.insert(QStringLiteral("fields"), fields);
        m_issues[index] = issue;
        return Response::empty(204);
    });

    // After "issue/{key}": the later route wins for the literal path.
    platformRoute("PUT", QStringLiteral("issue/archive"), [this](const Request &request) {
        QStringList archived;
        QHash<QString, QStringList> refused; // error kind -> keys
        // Holds the ids or keys as the caller wrote them, while archived holds the keys of the
        // issues found.
        for (const QJsonValue &value :
             request.json().toObject().value(QLatin1String("issueIdsOrKeys")).toArray()) {
            const QJsonObject found = issue(value.toString());
            const QString key = found.value(QLatin1String("key")).toString();
            // An issue that is already archived is reported as not found, the same as one that
            // doesn't exist.
            if (found.isEmpty() || m_archived.contains(key))
                refused[QStringLiteral("issuesNotFound")].append(value.toString());
            else if (found.value(QLatin1String("fields"))
                         .toObject()
                         .value(QLatin1String("issuetype"))
                         .toObject()
                         .value(QLatin1String("subtask"))
                         .toBool())
                refused[QStringLiteral("issueIsSubtask")].append(value.toString());
            else
                archived.append(key);
        }
        // Up to this point nothing has been changed. One valid issue is enough to go on, and the
        // others are then reported beside it.
        if (archived.isEmpty())
            return Response::jiraError(
                400, {QStringLiteral("No valid issue to archive or unarchive. Bad request.")});
        for (const QString &key : archived) {
            m_archived.insert(key);
            // Jira still shows an archived issue, with the day it was archived.
            QJsonObject &stored = m_issues[indexOfIssue(key)];
            QJsonObject fields = stored.value(QLatin1String("fields")).toObject();
            fields.insert(
                QStringLiteral("archiveddate"),
                QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz+0000")));
            stored.insert(QStringLiteral("fields"), fields);
        }
        // Gives each kind of refusal its own entry with a count. For one valid issue, one unknown
        // key and one subtask, the answer says 1 updated and has two entries with a count of 1
        // each.
        QJsonObject errors;
        for (auto it = refused.cbegin(); it != refused.cend(); ++it) {
            const QString message = it.key() == QLatin1String("issueIsSubtask")
                ? QStringLiteral("Issue is subtask.")
                : QStringLiteral("Issue not found.");
            errors.insert(
                it.key(),
                QJsonObject {{QStringLiteral("count"), it.value().size()},
                             {QStringLiteral("issueIdsOrKeys"), QJsonArray::fromStringList(it.value())},
                             {QStringLiteral("message"), message}});
        }
        QJsonObject answer {{QStringLiteral("numberOfIssuesUpdated"), archived.size()}};
        // The member is left out when every issue was archived.
        if (!errors.isEmpty())
            answer.insert(QStringLiteral("errors"), errors);
        return Response::json(answer);
    });
}

} // namespace quillmere
