/*
 * Carries URLs from a later launch to the running one over a local socket. The message is UTF-8
 * lines, each ended by a newline, and closing the connection marks its end. The sender therefore
 * connects, writes and disconnects, while the receiver collects bytes per connection and emits its
 * signals only after the disconnect.
 */
#include "SingleInstance.h"

#include "Loggers.h"

#include <QLocalSocket>
#include <QStandardPaths>

namespace quillmere {

namespace {
constexpr int connectTimeoutMs = 1000;
// A launch passes a few URLs; anything larger is not ours.
constexpr qint64 maxMessageBytes = 64 * 1024;
} // namespace

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(serverName)
{
    // Takes effect only if set before listen(); it limits the socket to the same user.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting sockets, so the queue is drained
        // until it returns null.
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            receive(socket);
    });
}

QString SingleInstance::defaultServerName()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        + QStringLiteral("/com.quillmere.Quillmere.instance");
}

bool SingleInstance::forwardToRunningInstance(const QStringList &urls)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    // With no URLs nothing is written, yet connecting and disconnecting alone still make the
    // receiver emit activationRequested.
    for (const QString &url : urls)
        socket.write(url.toUtf8() + '\n');
    socket.flush();
    // Blocks until the bytes are out, as no event loop runs here to send them; a failed or
    // timed-out wait ends the loop.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(connectTimeoutMs)) { }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectTimeoutMs);
    qCInfo(lcApp, "Handed %lld URLs to the running instance", qlonglong(urls.size()));
    return true;
}

bool SingleInstance::listen()
{
    // Listening replaces a socket file that is already there, so first make sure no instance
    // answers on it: one that nobody answers on was left behind by a crash.
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(connectTimeoutMs))
        return false;
    QLocalServer::removeServer(m_serverName);
    return m_server.listen(m_serverName);
}

void SingleInstance::receive(QLocalSocket *socket)
{
    socket->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
        buffer->append(socket->readAll());
        if (buffer->size() > maxMessageBytes)
            socket->abort();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
        socket->deleteLater();
        // Picks up bytes not yet read when the connection closed. The size is then checked again,
        // so an oversized message is dropped whole, without even an activation.
        buffer->append(socket->readAll());
        if (buffer->size() > maxMessageBytes)
            return;
        // "a\nb\n" splits into "a", "b" and an empty tail, giving two urlReceived signals and then
        // one activationRequested.
        for (const QByteArray &line : buffer->split('\n')) {
            if (!line.isEmpty())
                emit urlReceived(QString::fromUtf8(line));
        }
        emit activationRequested();
    });
}

} // namespace quillmere
