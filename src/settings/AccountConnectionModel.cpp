/*
 * Mirrors the site and cloud id of the stored sign-in as QML properties. Setting the app state
 * connects to its auth manager, and each change of sign-in there runs reload(), which reads the
 * token store afresh and signals only when a value differs.
 */
#include "AccountConnectionModel.h"

#include "AppState.h"
#include "OAuthManager.h"
#include "TokenStore.h"

namespace quillmere {

namespace {

QVariant optionalValue(const std::optional<QString> &text)
{
    // A variant holding nullptr reaches QML as null, whereas a default QVariant would arrive as
    // undefined.
    return text ? QVariant(*text) : QVariant::fromValue(nullptr);
}

} // namespace

AccountConnectionModel::AccountConnectionModel(QObject *parent)
    : QObject(parent)
    , m_siteUrl(QVariant::fromValue(nullptr))
    , m_cloudId(QVariant::fromValue(nullptr))
{
}

void AccountConnectionModel::setAppState(AppState *state)
{
    if (state == m_appState)
        return;
    // Done while m_appState still points to the old state; otherwise its auth manager would go on
    // triggering reloads here.
    if (m_appState)
        disconnect(m_appState->authManager(), nullptr, this, nullptr);
    m_appState = state;
    if (m_appState)
        connect(m_appState->authManager(), &OAuthManager::authStateChanged, this,
                &AccountConnectionModel::reload);
    reload();
    emit appStateChanged();
}

void AccountConnectionModel::reload()
{
    TokenStore::AuthData record;
    if (m_appState)
        record = m_appState->authManager()->tokenStore()->loadAuthData();
    const QVariant siteUrl = optionalValue(record.siteUrl);
    const QVariant cloudId = optionalValue(record.cloudId);
    if (siteUrl == m_siteUrl && cloudId == m_cloudId)
        return;
    m_siteUrl = siteUrl;
    m_cloudId = cloudId;
    emit connectionChanged();
}

} // namespace quillmere
