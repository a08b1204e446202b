/*
 * Gives sign-in failures one exception type, told apart by kind and carrying an HTTP status and
 * server text where there are any.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace quillmere {

// The errors of signing in and keeping the session.
class OAuthError : public std::exception
{
public:
    // A new kind also needs its sentence in userMessage(), which otherwise returns an empty
    // string.
    enum class Kind {
        TokenExchangeFailed,
        TokenRefreshFailed,
        SitesFetchFailed,
        NoAuthorizationCode,
        InvalidResponse,
        NoSitesAvailable,
        AuthenticationCancelled,
        MissingCredentials,
    };

    explicit OAuthError(Kind kind);
    static OAuthError tokenExchangeFailed(qint64 statusCode, std::optional<QString> message);
    static OAuthError tokenRefreshFailed(qint64 statusCode, std::optional<QString> message);
    static OAuthError sitesFetchFailed(qint64 statusCode);

    Kind kind() const { return m_kind; }
    qint64 statusCode() const { return m_statusCode; }
    const std::optional<QString> &message() const { return m_message; }

    QString userMessage() const;
    // The pointer refers to m_what and is valid only as long as this error object lives.
    const char *what() const noexcept override { return m_what.constData(); }

private:
    OAuthError(Kind kind, qint64 statusCode, std::optional<QString> message);

    Kind m_kind;
    // Stays 0 for errors that were built from a kind alone.
    qint64 m_statusCode = 0;
    std::optional<QString> m_message;
    QByteArray m_what;
};

} // namespace quillmere
