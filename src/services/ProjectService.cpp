/*
 * Reads projects, versions and priorities from Jira through the shared API client. Each method is
 * a coroutine that builds a request from an endpoint, awaits the decoded answer and returns it. No
 * method catches anything, so a failure of either await reaches whoever awaits the task. The
 * client is held by reference and must outlive this service and its running tasks.
 */
#include "ProjectService.h"

#include "JiraAPIClient.h"
#include "JiraProjectsResponse.h"
#include "NameSort.h"

#include <QLoggingCategory>

namespace quillmere {

Q_LOGGING_CATEGORY(lcProjectService, "com.quillmere.project-service")

// Every service names its endpoint and body before awaiting the request: g++ 12 can destroy a
// temporary of a co_await expression twice (seen with a JQL search endpoint in a paging loop).

ProjectService::ProjectService(JiraAPIClient &apiClient, QObject *parent)
    : QObject(parent)
    , m_apiClient(apiClient)
{
}

// Awaits two steps in turn, the request and then its answer, and sorts the list only once it is
// complete.
QCoro::Task<QList<JiraProject>> ProjectService::fetchProjects()
{
    qCDebug(lcProjectService, "Fetching projects");
    const JiraEndpoint endpoint = JiraEndpoint::Projects {};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    const auto response = co_await m_apiClient.performWithRetry<JiraProjectsResponse>(request);
    // An answer without a list of values counts as no projects, not as a failure.
    QList<JiraProject> projects = response.values.value_or(QList<JiraProject>());
    qCInfo(lcProjectService, "Fetched %ld projects", long(projects.size()));
    sortByName(projects, [](const JiraProject &project) { return project.name; });
    co_return projects;
}

// The key is taken by value so that the coroutine frame owns its copy; a reference could dangle
// once the task is suspended.
QCoro::Task<JiraProject> ProjectService::fetchProject(QString key)
{
    qCDebug(lcProjectService, "Fetching project: %s", qUtf8Printable(key));
    const JiraEndpoint endpoint = JiraEndpoint::Project {key};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    co_return co_await m_apiClient.performWithRetry<JiraProject>(request);
}

QCoro::Task<QList<JiraFixVersion>> ProjectService::fetchVersions(QString projectKey)
{
    qCDebug(lcProjectService, "Fetching versions for project: %s", qUtf8Printable(projectKey));
    const JiraEndpoint endpoint = JiraEndpoint::ProjectVersions {projectKey};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    // The answer is decoded directly as a list, without the wrapper type that fetchProjects
    // unpacks.
    const auto versions = co_await m_apiClient.performWithRetry<QList<JiraFixVersion>>(request);
    qCInfo(lcProjectService, "Fetched %ld versions for project %s", long(versions.size()),
           qUtf8Printable(projectKey));
    co_return versions;
}

QCoro::Task<QList<JiraPriority>> ProjectService::fetchPriorities()
{
    qCDebug(lcProjectService, "Fetching priorities");
    const JiraEndpoint endpoint = JiraEndpoint::Priorities {};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    const auto priorities = co_await m_apiClient.performWithRetry<QList<JiraPriority>>(request);
    qCInfo(lcProjectService, "Fetched %ld priorities", long(priorities.size()));
    co_return priorities;
}

} // namespace quillmere
