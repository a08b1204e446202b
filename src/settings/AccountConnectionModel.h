#pragma once

#include "AppState.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQmlIntegration>

namespace quillmere {

// The account tab's connection rows: the site and cloud id of the stored sign-in, read from the
// token store whenever the sign-in changes or the tab asks.
class AccountConnectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(quillmere::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    // Null when the stored record has none.
    Q_PROPERTY(QVariant siteUrl READ siteUrl NOTIFY connectionChanged)
    Q_PROPERTY(QVariant cloudId READ cloudId NOTIFY connectionChanged)

public:
    explicit AccountConnectionModel(QObject *parent = nullptr);

    AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);
    QVariant siteUrl() const { return m_siteUrl; }
    QVariant cloudId() const { return m_cloudId; }

    Q_INVOKABLE void reload();

signals:
    void appStateChanged();
    void connectionChanged();

private:
    QPointer<AppState> m_appState;
    QVariant m_siteUrl;
    QVariant m_cloudId;
};

} // namespace quillmere
