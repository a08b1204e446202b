#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quillmere {

// Why the sign-in endpoints cannot be used as configured.
class AuthConfigurationError : public std::exception
{
public:
    enum class Kind { InvalidUrl, InsecureUrl };

    AuthConfigurationError(Kind kind, QString variable, QString value);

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
