#include "UserService.h"

#include "JiraAPIClient.h"
#include "NameSort.h"

#include <QLoggingCategory>

namespace quillmere {

Q_LOGGING_CATEGORY(lcUserService, "com.quillmere.user-service")

UserService::UserService(JiraAPIClient &apiClient, QObject *parent)
    : QObject(parent)
    , m_apiClient(apiClient)
{
}

QCoro::Task<QList<JiraUser>> UserService::searchUsers(QString query)
{
    qCDebug(lcUserService, "Searching users with query: %s", qUtf8Printable(query));
    const JiraEndpoint endpoint = JiraEndpoint::UserSearch {query};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    const auto users = co_await m_apiClient.performWithRetry<QList<JiraUser>>(request);
    qCInfo(lcUserService, "Found %ld users for query '%s'", long(users.size()), qUtf8Printable(query));
    co_return users;
}

QCoro::Task<JiraUser> UserService::fetchCurrentUser()
{
    const JiraEndpoint endpoint = JiraEndpoint::Myself {};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    co_return co_await m_apiClient.performWithRetry<JiraUser>(request);
}

QCoro::Task<QList<JiraUser>> UserService::fetchAssignableUsers(QString projectKey)
{
    qCDebug(lcUserService, "Fetching assignable users for project: %s", qUtf8Printable(projectKey));
    const JiraEndpoint endpoint = JiraEndpoint::AssignableUsers {projectKey};
    const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
    QList<JiraUser> users = co_await m_apiClient.performWithRetry<QList<JiraUser>>(request);
    qCInfo(lcUserService, "Found %ld assignable users for project %s", long(users.size()),
           qUtf8Printable(projectKey));
    sortByName(users, [](const JiraUser &user) { return user.displayName; });
    co_return users;
}

} // namespace quillmere
