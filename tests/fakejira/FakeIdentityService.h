#pragma once

#include "FakeJiraServer.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>

namespace quillmere {

// Atlassian's identity service as a FakeJiraServer plays it, with the API gateway's list of
// accessible sites beside it (both live on the same fake server):
//  - GET /authorize checks its query items and consents at once: 302 to the redirect URI with a
//    new code and the request's state;
//  - POST /oauth/token takes the authorization-code grant, checking the PKCE verifier against
//    the S256 challenge the code was issued for, and the refresh-token grant; refresh tokens
//    rotate (each one works once) and a rejected one is answered 403 invalid_grant, as the real
//    service does;
//  - GET /oauth/token/accessible-resources lists the sites for a bearer token it issued.
class FakeIdentityService
{
public:
    static inline const QString kClientId = QStringLiteral("fake-client-id");
    static inline const QString kClientSecret = QStringLiteral("fake-client-secret");
    static inline const QString kRedirectUri = QStringLiteral("quillmere://callback");
    static inline const QString kTokenPath = QStringLiteral("/oauth/token");

    // Starts with the sites of the sample site's site.json.
    explicit FakeIdentityService(FakeJiraServer &server);

    // What the accessible-resources call lists, in this order.
    void setSites(const QJsonArray &sites) { m_sites = sites; }
    void setAccessTokenLifetime(qint64 seconds) { m_accessTokenLifetime = seconds; }
    // The next `count` token requests get `response` whatever they ask.
    void answerTokenRequestsWith(const FakeJiraServer::Response &response, int count = 1);

    // A refresh token the service accepts, as if the user had signed in earlier.
    QString grantRefreshToken();
    bool isRefreshTokenValid(const QString &token) const { return m_refreshTokens.contains(token); }
    bool isAccessTokenValid(const QString &token) const { return m_accessTokens.contains(token); }
    QString lastAccessToken() const { return m_lastAccessToken; }

private:
    struct PendingCode
    {
        QString challenge;
        QString redirectUri;
        QString scope;
    };

    FakeJiraServer::Response authorize(const FakeJiraServer::Request &request);
    FakeJiraServer::Response token(const FakeJiraServer::Request &request);
    FakeJiraServer::Response exchangeCode(const QJsonObject &body);
    FakeJiraServer::Response refresh(const QJsonObject &body);
    FakeJiraServer::Response issueTokens(const QString &scope);
    FakeJiraServer::Response accessibleResources(const FakeJiraServer::Request &request) const;

    FakeJiraServer &m_server;
    QJsonArray m_sites;
    qint64 m_accessTokenLifetime = 3600;
    QHash<QString, PendingCode> m_codes;
    QSet<QString> m_accessTokens;
    QSet<QString> m_refreshTokens;
    QString m_lastAccessToken;
    QList<FakeJiraServer::Response> m_cannedTokenAnswers;
    int m_serial = 0;
};

} // namespace quillmere
