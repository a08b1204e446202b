/*
 * Handles the creation of an issue in stages: find the project and its create screen, check the
 * given fields against that screen, work out the next key and id, then build the issue and add it.
 * Field errors are gathered and sent back together. Default values are laid down first and the
 * given ones applied over them by applyFieldUpdate, which has checks of its own and can still
 * refuse. The issue joins the list last, after every step that may refuse, so a failed request
 * adds none.
 */
#include "FakeJiraSite.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace quillmere {

namespace {

// A value that isn't an object, or lacks the member, gives an empty string, so callers need no
// check of their own.
QString memberText(const QJsonValue &value, const char *member)
{
    return value.toObject().value(QLatin1String(member)).toString();
}

// A missing field counts as blank, as do null, a string of spaces and an empty array. An empty
// object, false and 0 don't.
bool isBlank(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() || (value.isString() && value.toString().trimmed().isEmpty())
        || (value.isArray() && value.toArray().isEmpty());
}

} // namespace

// POST issue: Jira checks every field against the create screen of the project and type, then
// creates the issue in its type's first status, reported by the signed-in user unless a reporter
// is given.
void FakeJiraSite::registerCreateRoutes()
{
    platformRoute("POST", QStringLiteral("issue"), [this](const Request &request) {
        const QJsonValue fieldsValue = request.json().toObject().value(QLatin1String("fields"));
        if (!fieldsValue.isObject())
            return Response::jiraError(400, {QStringLiteral("Can not deserialize the request body.")});
        // Not const, because project and parent are taken out further down.
        QJsonObject given = fieldsValue.toObject();
        const QJsonObject projectRecord = project(memberText(given.value(QLatin1String("project")), "key"));
        if (projectRecord.isEmpty())
            return Response::jiraError(
                400, {}, {{QStringLiteral("project"), QStringLiteral("valid project is required")}});
        const QString projectKey = projectRecord.value(QLatin1String("key")).toString();
        const QString typeId = memberText(given.value(QLatin1String("issuetype")), "id");
        // Screens are kept under project key and type id, so project ABC and type 7 are found as
        // "ABC-7". A missing or unknown type finds no screen and is refused below.
        const QJsonArray screen = m_createMeta.value(projectKey + u'-' + typeId);
        if (screen.isEmpty())
            return Response::jiraError(
                400, {}, {{QStringLiteral("issuetype"), QStringLiteral("Specify an issue type")}});

        // Holds one message per field; a later insert for the same field replaces the earlier one.
        QJsonObject errors;
        QHash<QString, QJsonObject> screenFields;
        for (const QJsonValue &value : screen) {
            const QJsonObject field = value.toObject();
            const QString id = field.value(QLatin1String("fieldId")).toString();
            screenFields.insert(id, field);
            // The reporter may be left out even when the screen requires it, as the signed-in user
            // is filled in below.
            if (field.value(QLatin1String("required")).toBool() && id != QLatin1String("reporter")
                && isBlank(given.value(id)))
                errors.insert(
                    id, field.value(QLatin1String("name")).toString() + QStringLiteral(" is required."));
        }
        // A blank summary is refused above, as the screen requires it.
        if (const QJsonValue summary = given.value(QLatin1String("summary")); !isBlank(summary))
            if (const QString refusal = summaryRefusal(summary); !refusal.isEmpty())
                errors.insert(QStringLiteral("summary"), refusal);
        // Covers all that was sent, including project and issuetype, so the screen has to list
        // those two as well.
        for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
            const QString &id = it.key();
            if (!screenFields.contains(id)) {
                errors.insert(id,
                              QStringLiteral("Field '%1' cannot be set. It is not on the appropriate screen, "
                                             "or unknown.")
                                  .arg(id));
                continue;
            }
            const QJsonObject schema = screenFields.value(id).value(QLatin1String("schema")).toObject();
            const QString type = schema.value(QLatin1String("type")).toString();
            // The date must exist in the calendar: 2024-02-29 passes, 2024-02-30 doesn't. A null
            // also fails, since it reads as an empty string.
            if (type == QLatin1String("date")
                && !QDate::fromString(it.value().toString(), QStringLiteral("yyyy-MM-dd")).isValid())
                errors.insert(id, QStringLiteral("Error parsing date string: %1").arg(it.value().toString()));
            // Wants milliseconds and an offset without a colon: 2024-03-05T09:30:00.000+0000
            // passes, while an ending of Z or +00:00 doesn't.
            if (type == QLatin1String("datetime")
                && !QRegularExpression(
                        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d{4}$"))
                        .match(it.value().toString())
                        .hasMatch())
                errors.insert(
                    id, QStringLiteral("Error parsing date-time string: %1").arg(it.value().toString()));
            // The v3 API takes multi-line text as a document.
            const bool takesDocument =
                schema.value(QLatin1String("system")).toString() == QLatin1String("environment")
                || schema.value(QLatin1String("custom")).toString().endsWith(QLatin1String(":textarea"));
            // A plain string has no type member, so it is refused here too.
            if (takesDocument
                && it.value().toObject().value(QLatin1String("type")).toString() != QLatin1String("doc"))
                errors.insert(
                    id,
                    QStringLiteral("Operation value must be an Atlassian Document (see the Atlassian "
                                   "Document Format)"));
            if (type == QLatin1String("array")
                && schema.value(QLatin1String("items")).toString() == QLatin1String("string")) {
                // If several labels contain whitespace, the last of them is the one reported.
                for (const QJsonValue &label : it.value().toArray()) {
                    if (label.toString().contains(QRegularExpression(QStringLiteral("\\s"))))
                        errors.insert(id,
                                      QStringLiteral("The label '%1' contains spaces which is invalid.")
                                          .arg(label.toString()));
                }
            }
        }
        if (!errors.isEmpty())
            return Response::jiraError(400, {}, errors);

        // The new number is one above the highest in the project. The dash in the prefix keeps
        // similar keys apart: with AB-3, AB-12 and ABC-40, the next key for AB is AB-13. A project
        // with no issues starts at 1.
        int number = 0;
        for (const QJsonObject &existing : m_issues) {
            const QString key = existing.value(QLatin1String("key")).toString();
            if (key.startsWith(projectKey + u'-'))
                number = std::max(number, key.mid(projectKey.size() + 1).toInt());
        }
        // Ids are counted over all projects, unlike the numbers in the keys.
        int id = 0;
        for (const QJsonObject &existing : m_issues)
            id = std::max(id, existing.value(QLatin1String("id")).toString().toInt());
        const QString key = projectKey + u'-' + QString::number(number + 1);
        const QString issueId = QString::number(id + 1);

        // Stays an empty object if the project lists no statuses for this type.
        QJsonObject status;
        for (const QJsonValue &type : m_projectStatuses.value(projectKey)) {
            const QJsonArray statuses = type.toObject().value(QLatin1String("statuses")).toArray();
            if (type.toObject().value(QLatin1String("id")).toString() == typeId && !statuses.isEmpty())
                status = statuses.first().toObject();
        }
        // The full project record goes into the fields below. Left in, the short form that was
        // sent would overwrite it in applyFieldUpdate.
        given.remove(QStringLiteral("project"));
        // Taken out for the same reason: the issue holds a summary of its parent, not just the key
        // that was sent. If no parent is found, the field is left out.
        const QJsonObject parent = issue(memberText(given.take(QStringLiteral("parent")), "key"));
        const QString now =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz+0000"));
        // The project must be in place before applyFieldUpdate runs, which reads its key from here
        // to find the known versions and components. The reporter and the empty lists are defaults
        // that given values replace.
        QJsonObject fields {
            {QStringLiteral("project"), projectRecord},
            {QStringLiteral("status"), status},
            {QStringLiteral("created"), now},
            {QStringLiteral("statuscategorychangedate"), now},
            {QStringLiteral("creator"), m_myself},
            {QStringLiteral("reporter"), m_myself},
            {QStringLiteral("labels"), QJsonArray()},
            {QStringLiteral("components"), QJsonArray()},
            {QStringLiteral("fixVersions"), QJsonArray()},
            {QStringLiteral("subtasks"), QJsonArray()},
            {QStringLiteral("issuelinks"), QJsonArray()},
            {QStringLiteral("attachment"), QJsonArray()},
        };
        if (!parent.isEmpty()) {
            const QJsonObject parentFields = parent.value(QLatin1String("fields")).toObject();
            fields.insert(
                QStringLiteral("parent"),
                QJsonObject {
                    {QStringLiteral("id"), parent.value(QLatin1String("id"))},
                    {QStringLiteral("key"), parent.value(QLatin1String("key"))},
                    {QStringLiteral("fields"),
                     QJsonObject {
                         {QStringLiteral("summary"), parentFields.value(QLatin1String("summary"))},
                         {QStringLiteral("status"), parentFields.value(QLatin1String("status"))},
                         {QStringLiteral("issuetype"), parentFields.value(QLatin1String("issuetype"))}}}});
        }
        QJsonObject created {
            {QStringLiteral("id"), issueId},
            {QStringLiteral("key"), key},
            {QStringLiteral("self"), m_siteUrl + QStringLiteral("/rest/agile/1.0/issue/") + issueId},
            {QStringLiteral("fields"), fields},
        };
        // Replaces the bare ids that were sent, such as that of the issue type, with the full
        // records, and refuses those it can't find.
        if (const auto refused = applyFieldUpdate(created, given))
            return *refused;
        // Comes before addIssue, so that refused properties don't leave an issue behind.
        if (const auto refused = storeProperties(QStringLiteral("issue:") + issueId,
                                                 request.json()[QLatin1String("properties")]))
            return *refused;
        addIssue(created);
        if (m_searchLag > 0)
            m_searchMisses.insert(key, m_searchLag);
        return Response::json(
            QJsonObject {
                {QStringLiteral("id"), issueId},
                {QStringLiteral("key"), key},
                {QStringLiteral("self"), m_siteUrl + QStringLiteral("/rest/api/3/issue/") + issueId},
            },
            201);
    });
}

} // namespace quillmere
