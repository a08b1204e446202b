#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

namespace quillmere::test {

// A link to a server whose uplink is slow: a relay on 127.0.0.1 that passes what the client
// sends at most `bytesPerSecond` a second, and the answers at once. With `silentAfter` it passes
// that many bytes up and nothing more either way, as a dead link. The client's own socket
// buffers fill quickly, so the client's sending keeps pace with the link.
class SlowLink : public QObject
{
    Q_OBJECT

public:
    SlowLink(QUrl server, qint64 bytesPerSecond, std::optional<qint64> silentAfter = std::nullopt);

    // The server's URL as the client reaches it through the link.
    QUrl url() const;
    qint64 bytesPassedUp() const { return m_passedUp; }

private:
    struct Pipe
    {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
    };

    void accept();
    void tick();

    QUrl m_server;
    qint64 m_bytesPerTick;
    std::optional<qint64> m_silentAfter;
    qint64 m_passedUp = 0;
    QTcpServer m_listener;
    QTimer m_ticks;
    QList<std::shared_ptr<Pipe>> m_pipes;
};

} // namespace quillmere::test
