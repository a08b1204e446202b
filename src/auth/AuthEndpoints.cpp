/*
 * Decides which servers sign-in talks to and builds the request addresses on them.
 * fromEnvironment() starts from the built-in defaults and replaces each one only with an override
 * that passes the URL checks. The address methods then append fixed paths to whichever base was
 * chosen, so an override may carry a path prefix of its own.
 */
#include "AuthEndpoints.h"

#include "AuthConfigurationError.h"

#include <QHostAddress>

namespace quillmere {

namespace {

// Trailing slashes go first so that the join has exactly one: a base path of "/proxy/" with
// "/authorize" gives "/proxy/authorize", and an empty base path gives "/authorize".
QUrl withPath(QUrl base, const QString &path)
{
    QString basePath = base.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    base.setPath(basePath + path);
    return base;
}

bool isLoopbackHost(const QString &host)
{
    const QHostAddress address(host);
    return host == QLatin1String("localhost") || address == QHostAddress::LocalHost
        || address == QHostAddress::LocalHostIPv6;
}

QUrl overriddenUrl(const QProcessEnvironment &environment, const QString &variable, const QUrl &fallback)
{
    const QString value = environment.value(variable);
    // A variable set to an empty string counts as not set.
    if (value.isEmpty())
        return fallback;
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw AuthConfigurationError(AuthConfigurationError::Kind::InvalidUrl, variable, value);
    // Tokens never travel in the clear, except to this machine.
    if (url.scheme() != QLatin1String("https") && !isLoopbackHost(url.host()))
        throw AuthConfigurationError(AuthConfigurationError::Kind::InsecureUrl, variable, value);
    return url;
}

} // namespace

QUrl AuthEndpoints::authorizeUrl() const
{
    return withPath(identityService, QStringLiteral("/authorize"));
}

QUrl AuthEndpoints::tokenUrl() const
{
    return withPath(identityService, QStringLiteral("/oauth/token"));
}

QUrl AuthEndpoints::accessibleResourcesUrl() const
{
    return withPath(apiGateway, QStringLiteral("/oauth/token/accessible-resources"));
}

QString AuthEndpoints::audience() const
{
    return apiGateway.host();
}

AuthEndpoints AuthEndpoints::fromEnvironment(const QProcessEnvironment &environment)
{
    // The member initialisers supply the defaults, which are passed below as the fallbacks.
    AuthEndpoints endpoints;
    endpoints.identityService =
        overriddenUrl(environment, QStringLiteral("QUILLMERE_AUTH_URL"), endpoints.identityService);
    endpoints.apiGateway =
        overriddenUrl(environment, QStringLiteral("QUILLMERE_API_URL"), endpoints.apiGateway);
    return endpoints;
}

} // namespace quillmere
