#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

namespace quillmere {

// Where the identity service and the API gateway live. Tests and the demo point both at the
// fake Jira Cloud through QUILLMERE_AUTH_URL and QUILLMERE_API_URL.
struct AuthEndpoints
{
    QUrl identityService = QUrl(QStringLiteral("https://auth.atlassian.com"));
    QUrl apiGateway = QUrl(QStringLiteral("https://api.atlassian.com"));

    QUrl authorizeUrl() const;
    QUrl tokenUrl() const;
    QUrl accessibleResourcesUrl() const;
    // The authorization's "audience": the gateway's host name.
    QString audience() const;

    // The defaults, or the environment's overrides. Throws AuthConfigurationError for an
    // override that is not https, unless it names a loopback host.
    static AuthEndpoints fromEnvironment(const QProcessEnvironment &environment);
};
} // namespace quillmere
