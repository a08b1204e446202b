#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>

namespace quillmere {

// Whether this process's TCP connections to one peer are still delivering what they were given.
// Once Qt has handed a body's last bytes to the kernel it reports no more progress, while the
// send buffer may hold megabytes that a slow uplink takes seconds to carry; the peer
// acknowledging them is the only sign the link still moves. Only connections whose far end is
// the peer count, so another host's traffic never keeps a request alive.
class SendQueueProbe
{
public:
    SendQueueProbe(QList<QHostAddress> peerAddresses, quint16 peerPort);

    // True when a connection to the peer has had bytes acknowledged since the previous look;
    // the first look only notes where each connection stands.
    bool deliveredSinceLastLook();

private:
    // The bytes each connection to the peer has sent and not yet had acknowledged, by the
    // socket's inode: a descriptor's number can be reused by another socket between looks.
    QHash<quint64, qint64> unacknowledgedBytes() const;
    bool isPeer(int descriptor) const;

    QList<QHostAddress> m_peerAddresses;
    quint16 m_peerPort;
    QHash<quint64, qint64> m_lastLook;
};

} // namespace quillmere
