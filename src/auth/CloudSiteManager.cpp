/*
 * Fetches the list of reachable sites with one authorised GET. The token is used for that request
 * alone, and failures leave as exceptions for the awaiting caller to turn into a state.
 */
#include "CloudSiteManager.h"

#include "AuthHttp.h"
#include "AuthLogging.h"
#include "OAuthError.h"

namespace quillmere {

CloudSiteManager::CloudSiteManager(QUrl accessibleResourcesUrl, QObject *parent)
    : QObject(parent)
    , m_url(std::move(accessibleResourcesUrl))
{
    // The request carries a bearer token: it must never follow a redirect to another origin.
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

// The token is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could dangle once the caller has moved on.
QCoro::Task<QList<CloudSite>> CloudSiteManager::fetchAccessibleSites(QString accessToken)
{
    QNetworkRequest request = makeAuthRequest(m_url);
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    request.setRawHeader("Accept", "application/json");
    qCDebug(lcAuth, "Fetching accessible resources");

    const AuthHttpAnswer answer = co_await sendAuthRequest(m_network, request, "GET");
    // The body of a refused request is dropped; only the status reaches the log and the error.
    if (answer.statusCode != 200) {
        qCCritical(lcAuth, "Failed to fetch sites: HTTP %ld", long(answer.statusCode));
        throw OAuthError::sitesFetchFailed(answer.statusCode);
    }
    const QList<CloudSite> sites = decodeJson<QList<CloudSite>>(answer.body);
    qCInfo(lcAuth, "Found %ld accessible Jira Cloud sites", long(sites.size()));
    co_return sites;
}

} // namespace quillmere
