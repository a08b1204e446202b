/*
 * Builds sign-in errors and words them for the user. The constructors and factories all end in the
 * private constructor, which composes the message once so that what() can return it without
 * allocating.
 */
#include "OAuthError.h"

namespace quillmere {

// For kinds without an HTTP exchange behind them: the status is 0 and there is no message.
OAuthError::OAuthError(Kind kind)
    : OAuthError(kind, 0, std::nullopt)
{
}

// userMessage() runs while the object is still being built, so the kind, status and message must
// be declared before m_what.
OAuthError::OAuthError(Kind kind, qint64 statusCode, std::optional<QString> message)
    : m_kind(kind)
    , m_statusCode(statusCode)
    , m_message(std::move(message))
    , m_what(userMessage().toUtf8())
{
}

OAuthError OAuthError::tokenExchangeFailed(qint64 statusCode, std::optional<QString> message)
{
    return OAuthError(Kind::TokenExchangeFailed, statusCode, std::move(message));
}

OAuthError OAuthError::tokenRefreshFailed(qint64 statusCode, std::optional<QString> message)
{
    return OAuthError(Kind::TokenRefreshFailed, statusCode, std::move(message));
}

OAuthError OAuthError::sitesFetchFailed(qint64 statusCode)
{
    return OAuthError(Kind::SitesFetchFailed, statusCode, std::nullopt);
}

QString OAuthError::userMessage() const
{
    // The fallback applies only when there is no message; an empty one is kept and leaves nothing
    // after the colon.
    const QString body = m_message.value_or(QStringLiteral("Unknown error"));
    switch (m_kind) {
    case Kind::TokenExchangeFailed:
        // Both values go into one arg() call because the body is the server's text: chained calls
        // would replace a "%1" found inside it.
        return QStringLiteral("Token exchange failed (HTTP %1): %2").arg(QString::number(m_statusCode), body);
    case Kind::TokenRefreshFailed:
        return QStringLiteral("Token refresh failed (HTTP %1): %2").arg(QString::number(m_statusCode), body);
    case Kind::SitesFetchFailed:
        return QStringLiteral("Failed to fetch Jira sites (HTTP %1).").arg(m_statusCode);
    case Kind::NoAuthorizationCode:
        return QStringLiteral("No authorization code received from Jira.");
    case Kind::InvalidResponse:
        return QStringLiteral("Invalid response from authentication server.");
    case Kind::NoSitesAvailable:
        return QStringLiteral("No Jira Cloud sites available for this account.");
    case Kind::AuthenticationCancelled:
        return QStringLiteral("Authentication was cancelled.");
    case Kind::MissingCredentials:
        return QStringLiteral("OAuth credentials not configured.");
    }
    // Reached only by a value outside the enumeration, since each kind returns above.
    return {};
}

} // namespace quillmere
