#include "SlowLink.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace quillmere::test {

namespace {

constexpr int tickMs = 20;
} // namespace

SlowLink::SlowLink(QUrl server, qint64 bytesPerSecond, std::optional<qint64> silentAfter)
    : m_server(std::move(server))
    , m_bytesPerTick(std::max<qint64>(1, bytesPerSecond * tickMs / 1000))
    , m_silentAfter(silentAfter)
{
    m_listener.listen(QHostAddress::LocalHost, 0);
    // As over a real line, not the loopback: Ethernet's segments instead of 64 KB ones, and a
    // fixed, small window. Both are agreed on as each connection opens; with them the relay's
    // side keeps some kilobytes of the body, while the client's send buffer grows to megabytes
    // as it does over a real line.
    const int segment = 1460;
    const int window = 64 * 1024;
    const int listener = int(m_listener.socketDescriptor());
    setsockopt(listener, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    connect(&m_listener, &QTcpServer::newConnection, this, &SlowLink::accept);
    connect(&m_ticks, &QTimer::timeout, this, &SlowLink::tick);
    m_ticks.start(tickMs);
}

QUrl SlowLink::url() const
{
    QUrl url = m_server;
    url.setPort(m_listener.serverPort());
    return url;
}

void SlowLink::accept()
{
    while (QTcpSocket *client = m_listener.nextPendingConnection()) {
        // One tick's worth is taken from the client's socket at a time; the rest waits there.
        client->setReadBufferSize(m_bytesPerTick);
        auto pipe = std::make_shared<Pipe>(Pipe {client, new QTcpSocket(client)});
        pipe->server->connectToHost(QHostAddress::LocalHost, quint16(m_server.port()));
        connect(pipe->server, &QTcpSocket::readyRead, this, [this, pipe] {
            if (m_silentAfter && m_passedUp >= *m_silentAfter)
                return;
            if (pipe->client)
                pipe->client->write(pipe->server->readAll());
        });
        connect(pipe->server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        m_pipes.append(pipe);
    }
}

void SlowLink::tick()
{
    m_pipes.removeIf([](const std::shared_ptr<Pipe> &pipe) { return !pipe->client; });
    for (const std::shared_ptr<Pipe> &pipe : std::as_const(m_pipes)) {
        if (pipe->server->state() != QAbstractSocket::ConnectedState)
            continue;
        qint64 allowed = m_bytesPerTick;
        if (m_silentAfter)
            allowed = std::min(allowed, *m_silentAfter - m_passedUp);
        const QByteArray bytes = pipe->client->read(std::max<qint64>(0, allowed));
        m_passedUp += bytes.size();
        pipe->server->write(bytes);
    }
}

} // namespace quillmere::test
