/*
 * Answers the read-only project and priority requests from the site's in-memory data. Each handler
 * reads the members when a request arrives, so data changed after registration shows in the next
 * answer. A project named in the path is looked up first, and an unknown one ends in the shared
 * 404 error.
 */
#include "FakeJiraSite.h"

namespace quillmere {

namespace {

FakeJiraServer::Response missingProject(const QString &keyOrId)
{
    return FakeJiraServer::Response::jiraError(
        404, {QStringLiteral("No project could be found with key '%1'.").arg(keyOrId)});
}

} // namespace

void FakeJiraSite::registerProjectRoutes()
{
    platformRoute("GET", QStringLiteral("project"), [this](const Request &) {
        if (m_projectListShape == ProjectListShape::PageObject)
            return Response::json(m_projectPage);
        return Response::json(m_projects);
    });

    platformRoute("GET", QStringLiteral("project/([^/]+)"), [this](const Request &request) {
        const QJsonObject found = project(request.captures.at(0));
        return found.isEmpty() ? missingProject(request.captures.at(0)) : Response::json(found);
    });

    platformRoute("GET", QStringLiteral("project/([^/]+)/versions"), [this](const Request &request) {
        const QJsonObject found = project(request.captures.at(0));
        if (found.isEmpty())
            return missingProject(request.captures.at(0));
        // Looked up by the found project's own key, not by the path text, so a path that names the
        // project by another identifier still reaches the same entry.
        return Response::json(m_projectVersions.value(found.value(QLatin1String("key")).toString()));
    });

    platformRoute("GET", QStringLiteral("project/([^/]+)/statuses"), [this](const Request &request) {
        const QJsonObject found = project(request.captures.at(0));
        if (found.isEmpty())
            return missingProject(request.captures.at(0));
        return Response::json(m_projectStatuses.value(found.value(QLatin1String("key")).toString()));
    });

    platformRoute("GET", QStringLiteral("priority"),
                  [this](const Request &) { return Response::json(m_priorities); });
}

} // namespace quillmere
