#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVersionNumber>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;

namespace quillmere {

// Checks a version feed for a newer release and tells the user; nothing is downloaded or run.
// The feed is a JSON object {"version": "1.2.0", "url": "<release page>"} ("url" optional).
// Without a feed URL checking is unavailable.
class SoftwareUpdater : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The updater belongs to the application")
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    SoftwareUpdater(const QUrl &feedURL, const QVersionNumber &currentVersion, QObject *parent = nullptr);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    Q_INVOKABLE void checkForUpdates();

    // The pure part of a check: what to tell the user about a feed's answer.
    struct Result
    {
        bool updateAvailable = false;
        QString message;
        QUrl releaseURL;
    };
    static Result evaluateFeed(const QByteArray &feed, const QVersionNumber &currentVersion);

signals:
    void canCheckForUpdatesChanged();
    // The outcome of a check, for the user. `releaseURL` is empty when there is nothing to open.
    void checkFinished(bool updateAvailable, const QString &message, const QUrl &releaseURL);

private:
    void setCanCheckForUpdates(bool can);
    void finishCheck(QNetworkReply *reply);

    QUrl m_feedURL;
    QVersionNumber m_currentVersion;
    QNetworkAccessManager m_network;
    bool m_canCheckForUpdates = false;
};

} // namespace quillmere
