/*
 * Starts the application already signed in, by writing a token file for it and pointing both of
 * its service addresses at the one fake server.
 */
#include "DemoSession.h"

#include "AuthEndpoints.h"
#include "OAuthManager.h"
#include "TokenStore.h"

namespace quillmere {

DemoSession::DemoSession(const QVariantMap &preferences, const QString &siteDirectory)
    : site(server, siteDirectory)
{
    // An access token that is already due: the start-up refreshes it against the fake service.
    TokenStore store(DemoApplication::tokenDirectory());
    // The store must be filled before start(). Its folder already lies in the temporary profile,
    // because m_application was constructed before this body runs.
    store.saveTokens(QStringLiteral("demo-access-token"), identity.grantRefreshToken(), 0);
    store.saveSite(site.cloudId(), site.siteUrl());
    store.saveScopeHash(OAuthManager::scopeString());

    AuthEndpoints endpoints;
    endpoints.identityService = server.baseUrl();
    endpoints.apiGateway = server.baseUrl();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QUILLMERE_CLIENT_ID"), FakeIdentityService::kClientId);
    environment.insert(QStringLiteral("QUILLMERE_CLIENT_SECRET"), FakeIdentityService::kClientSecret);
    m_application.start(preferences, endpoints, environment);
}

} // namespace quillmere
