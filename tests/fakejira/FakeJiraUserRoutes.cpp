/*
 * Answers the fake site's requests for users and for fields, from JSON the site object already
 * holds. Two functions hand the routes to platformRoute as handlers that capture the site, so each
 * request reads the users, fields and creation data as they stand when it arrives. The lists that
 * come in pages are cut by the same two helpers, startAt and pageSize.
 */
#include "FakeJiraSite.h"

namespace quillmere {

void FakeJiraSite::registerUserRoutes()
{
    platformRoute("GET", QStringLiteral("myself"),
                  [this](const Request &) { return Response::json(m_myself); });

    // Jira matches the start of the display name, of its words and of the e-mail address.
    platformRoute("GET", QStringLiteral("user/search"), [this](const Request &request) {
        // An empty query finds the users with a display name, since every string starts with the
        // empty one.
        const QString query = request.queryValue(QStringLiteral("query")).trimmed();
        QJsonArray found;
        for (const QJsonValue &value : m_users) {
            const QJsonObject candidate = value.toObject();
            QStringList names = candidate.value(QLatin1String("displayName")).toString().split(u' ');
            // The whole name is added beside its words so that a query with a space in it, such as
            // "Ada L", can match too.
            names.append(candidate.value(QLatin1String("displayName")).toString());
            names.append(candidate.value(QLatin1String("emailAddress")).toString());
            if (std::any_of(names.cbegin(), names.cend(),
                            [&](const QString &name) { return name.startsWith(query, Qt::CaseInsensitive); }))
                found.append(candidate);
        }
        return Response::json(found);
    });

    platformRoute("GET", QStringLiteral("user/assignable/search"), [this](const Request &request) {
        const QString key = request.queryValue(QStringLiteral("project"));
        if (key.isEmpty())
            return Response::jiraError(400, {QStringLiteral("The project or issue key must be given.")});
        if (project(key).isEmpty())
            return Response::jiraError(404,
                                       {QStringLiteral("No project could be found with key '%1'.").arg(key)});
        // A bare array, 50 at a time unless asked otherwise, as Jira pages it.
        const int first = startAt(request);
        const int size = pageSize(request, 50, 1000);
        QJsonArray page;
        int index = 0;
        for (const QJsonValue &value : m_users) {
            if (!value.toObject().value(QLatin1String("active")).toBool())
                continue;
            // The index counts active users only, so inactive ones take no place in a page. With
            // users A, B (inactive), C, D and a start of 1, the page begins at C.
            if (index >= first && page.size() < size)
                page.append(value);
            ++index;
        }
        return Response::json(page);
    });
}

void FakeJiraSite::registerFieldRoutes()
{
    platformRoute("GET", QStringLiteral("field"),
                  [this](const Request &) { return Response::json(m_fields); });

    platformRoute(
        "GET", QStringLiteral("issue/createmeta/([^/]+)/issuetypes/([^/]+)"), [this](const Request &request) {
            const QJsonObject found = project(request.captures.at(0));
            // The lookup key joins the key of the project found and the issue type's id: ORB and
            // 10001 give "ORB-10001".
            const QString name = found.value(QLatin1String("key")).toString() + u'-' + request.captures.at(1);
            if (found.isEmpty() || !m_createMeta.contains(name))
                return Response::jiraError(
                    400,
                    {QStringLiteral("Issue type with id '%1' does not exist in project '%2'.")
                         .arg(request.captures.at(1), request.captures.at(0))});
            const QJsonArray all = m_createMeta.value(name);
            const int start = startAt(request);
            const int size = pageSize(request, 50, 200);
            QJsonArray fields;
            // A start past the end gives an empty list, with the total still reported. Of 120
            // fields, start 100 and size 50 give the last 20.
            for (qsizetype i = start; i < all.size() && fields.size() < size; ++i)
                fields.append(all.at(i));
            return Response::json(QJsonObject {
                {QStringLiteral("maxResults"), size},
                {QStringLiteral("startAt"), start},
                {QStringLiteral("total"), all.size()},
                {QStringLiteral("fields"), fields},
            });
        });
}

} // namespace quillmere
