#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quillmere {

// Why sign-in cannot work as configured: the endpoints, or the app's OAuth client.
class AuthConfigurationError : public std::exception
{
public:
    enum class Kind { InvalidUrl, InsecureUrl, ClientRejected };

    AuthConfigurationError(Kind kind, QString variable, QString value);
    // The token endpoint refused the client id and secret themselves (HTTP 401).
    static AuthConfigurationError clientRejected();

    Kind kind() const { return m_kind; }
    QString userMessage() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_variable;
    QString m_value;
    QByteArray m_what;
};

} // namespace quillmere
