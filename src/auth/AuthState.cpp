/*
 * Builds the sign-in states that carry data and decides when two states count as the same.
 * OAuthManager::setAuthState() relies on that comparison to choose whether to announce a change.
 */
#include "AuthState.h"

#include "ShownName.h"

#include <algorithm>

namespace quillmere {

AuthState AuthState::selectingSite(QList<CloudSite> sites)
{
    AuthState state(Kind::SelectingSite);
    state.m_sites = std::move(sites);
    return state;
}

AuthState AuthState::error(QString message)
{
    AuthState state(Kind::Error);
    // The message may quote the identity service's own answer.
    state.m_message = *shownMessage(message);
    return state;
}

bool AuthState::operator==(const AuthState &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::SelectingSite:
        // Only ids are compared, so a renamed site still gives an equal state. Passing both ends
        // makes lists of different length unequal.
        return std::equal(m_sites.cbegin(), m_sites.cend(), other.m_sites.cbegin(), other.m_sites.cend(),
                          [](const CloudSite &a, const CloudSite &b) { return a.id == b.id; });
    case Kind::Error:
        return m_message == other.m_message;
    case Kind::LoggedOut:
    case Kind::Authenticating:
    case Kind::Authenticated:
        return true;
    }
    return false;
}

} // namespace quillmere
