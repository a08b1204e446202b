#pragma once

#include "CloudSite.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// The cases of AuthState, in a namespace of their own so that QML can name them
// (AuthStateKind.LoggedOut): a value type cannot carry enumerations there.
namespace AuthStateKind {
Q_NAMESPACE
QML_ELEMENT
enum class Kind { SelectingSite, Error, LoggedOut, Authenticating, Authenticated };
Q_ENUM_NS(Kind)
} // namespace AuthStateKind

// Where the sign-in stands. Two states are equal when they are of the same kind and carry
// the same message, or the same site ids in the same order.
class AuthState
{
    Q_GADGET
    QML_VALUE_TYPE(authState)
    Q_PROPERTY(quillmere::AuthStateKind::Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QList<quillmere::CloudSite> sites READ sites CONSTANT)

public:
    using Kind = AuthStateKind::Kind;

    AuthState() = default; // logged out
    static AuthState selectingSite(QList<CloudSite> sites);
    // The message is kept as the login screen shows it (see shownMessage).
    static AuthState error(QString message);
    static AuthState loggedOut() { return AuthState(Kind::LoggedOut); }
    static AuthState authenticating() { return AuthState(Kind::Authenticating); }
    static AuthState authenticated() { return AuthState(Kind::Authenticated); }

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QList<CloudSite> sites() const { return m_sites; }

    bool operator==(const AuthState &other) const;

private:
    explicit AuthState(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind = Kind::LoggedOut;
    QString m_message;
    QList<CloudSite> m_sites;
};

} // namespace quillmere
