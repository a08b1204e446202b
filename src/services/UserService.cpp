/*
 * Looks up Jira users through the API client, each call building an endpoint, turning it into a
 * request and awaiting the decoded answer with retries. Failures are not caught here and reach
 * whoever awaits the task. Only the assignable users are read in pages, then joined without
 * repeats and sorted.
 */
#include "UserService.h"

#include "JiraAPIClient.h"
#include "NameSort.h"
#include "PageProgress.h"

#include <QLoggingCategory>

namespace quillmere {

Q_LOGGING_CATEGORY(lcUserService, "com.quillmere.user-service")

UserService::UserService(JiraAPIClient &apiClient, QObject *parent)
    : QObject(parent)
    , m_apiClient(apiClient)
{
}

// The query is taken by value because the coroutine still uses it after suspending, when a
// caller's reference might be gone.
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
    // Page by page until the service has no more: a page may hold fewer than asked for while
    // more follow, so only an empty page (or one of people already listed) ends the list.
    QList<JiraUser> users;
    // Lives across all pages, so that a person repeated on a later page is recognised and a page
    // of repeats adds nothing, which ends the loop.
    QSet<QString> gatheredIds;
    qint64 startAt = 0;
    for (int pages = 1;; ++pages) {
        const JiraEndpoint endpoint = JiraEndpoint::AssignableUsers {projectKey, startAt, assignablePageSize};
        const HTTPRequest request = co_await m_apiClient.buildRequest(endpoint);
        const auto page = co_await m_apiClient.performWithRetry<QList<JiraUser>>(request);
        const qsizetype added =
            appendNewElements(users, page, gatheredIds, [](const JiraUser &user) { return user.accountId; });
        if (added == 0)
            break;
        // Checked after the page was added, so its users are kept. Reaching the limit gives a
        // shortened list and a warning, not an error.
        if (pages == maxPagesPerRead) {
            qCWarning(lcUserService,
                      "Stopped reading the assignable users of %s after %d pages, with %ld users",
                      qUtf8Printable(projectKey), pages, long(users.size()));
            break;
        }
        // Advances by what the page held, not by the size asked for: after a first page of 30 the
        // next starts at 30, where starting at 50 would skip 20 people. Repeated users count too,
        // as they take up places in the server's list.
        startAt += page.size();
    }
    qCInfo(lcUserService, "Found %ld assignable users for project %s", long(users.size()),
           qUtf8Printable(projectKey));
    sortByName(users, [](const JiraUser &user) { return user.displayName; });
    co_return users;
}

} // namespace quillmere
