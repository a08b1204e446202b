/*
 * Turns a sign-in setup problem into a sentence the user can act on. The message is composed once
 * during construction and kept as UTF-8, so what() can hand out a plain pointer while
 * userMessage() builds the same text again on request.
 */
#include "AuthConfigurationError.h"

namespace quillmere {

// m_what is built by userMessage(), which reads the other three members, so it must stay declared
// last in the class.
AuthConfigurationError::AuthConfigurationError(Kind kind, QString variable, QString value)
    : m_kind(kind)
    , m_variable(std::move(variable))
    , m_value(std::move(value))
    , m_what(userMessage().toUtf8())
{
}

AuthConfigurationError AuthConfigurationError::clientRejected()
{
    return AuthConfigurationError(Kind::ClientRejected, {}, {});
}

QString AuthConfigurationError::userMessage() const
{
    switch (m_kind) {
    case Kind::InvalidUrl:
        // The two-argument arg() fills both places in one pass, so a "%1" inside the quoted value
        // is left as it is.
        return QStringLiteral("%1 is not a valid http or https URL: %2").arg(m_variable, m_value);
    case Kind::InsecureUrl:
        return QStringLiteral("%1 must be an https URL (plain http is accepted only for 127.0.0.1, ::1 "
                              "or localhost): %2")
            .arg(m_variable, m_value);
    case Kind::ClientRejected:
        return QStringLiteral("The identity service refused Quillmere's OAuth client (HTTP 401). Check the "
                              "client ID and secret: QUILLMERE_CLIENT_ID and QUILLMERE_CLIENT_SECRET, or "
                              "oauth.clientId and oauth.clientSecret in the settings file.");
    }
    return {};
}

} // namespace quillmere
