#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

namespace quillmere {

// Quillmere runs once per user profile. A later launch hands the URLs it was opened with to
// the running instance over a local socket and exits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &serverName, QObject *parent = nullptr);

    // A socket in the user's runtime directory, so each profile has its own instance.
    static QString defaultServerName();

    // True when a running instance took the URLs (possibly none).
    bool forwardToRunningInstance(const QStringList &urls);
    // Becomes the running instance; false when another instance already is.
    bool listen();

signals:
    void urlReceived(const QString &url);
    // Another launch asked for the running instance's window.
    void activationRequested();

private:
    void receive(QLocalSocket *socket);

    QString m_serverName;
    QLocalServer m_server;
};

} // namespace quillmere
