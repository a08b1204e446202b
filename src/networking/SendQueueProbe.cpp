/*
 * Finds this process's TCP sockets to one peer through /proc/self/fd and asks the kernel how many
 * bytes each has still unacknowledged. Every look is compared with the one before it, kept in
 * m_lastLook: a queue that became shorter means that the peer took bytes.
 */
#include "SendQueueProbe.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace quillmere {

namespace {

int socketOption(int descriptor, int option)
{
    int value = -1;
    socklen_t length = sizeof value;
    // A descriptor that is not a socket fails here; -1 equals none of the constants isTcp()
    // compares with.
    if (getsockopt(descriptor, SOL_SOCKET, option, &value, &length) != 0)
        return -1;
    return value;
}

bool isTcp(int descriptor)
{
    const int domain = socketOption(descriptor, SO_DOMAIN);
    return (domain == AF_INET || domain == AF_INET6) && socketOption(descriptor, SO_TYPE) == SOCK_STREAM
        && socketOption(descriptor, SO_PROTOCOL) == IPPROTO_TCP;
}

} // namespace

SendQueueProbe::SendQueueProbe(QList<QHostAddress> peerAddresses, quint16 peerPort)
    : m_peerAddresses(std::move(peerAddresses))
    , m_peerPort(peerPort)
{
}

bool SendQueueProbe::deliveredSinceLastLook()
{
    const QHash<quint64, qint64> look = unacknowledgedBytes();
    bool delivered = false;
    // A queue going from 5000 to 3000 bytes counts as delivery, from 3000 to 4000 does not. A
    // socket missing from the last look is compared with 0, so it cannot count yet.
    for (auto it = look.cbegin(); it != look.cend() && !delivered; ++it)
        delivered = it.value() < m_lastLook.value(it.key(), 0);
    m_lastLook = look;
    return delivered;
}

QHash<quint64, qint64> SendQueueProbe::unacknowledgedBytes() const
{
    QHash<quint64, qint64> queues;
    DIR *descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return queues;
    while (const dirent *entry = readdir(descriptors)) {
        char *end = nullptr;
        const int descriptor = int(std::strtol(entry->d_name, &end, 10));
        // Passes over "." and "..", which are not numbers, and the descriptor that this listing
        // itself holds open.
        if (end == entry->d_name || *end != '\0' || descriptor == dirfd(descriptors))
            continue;
        int queued = 0;
        struct stat status = {};
        // isTcp() comes first, so that the queue is asked only of TCP sockets.
        if (isTcp(descriptor) && isPeer(descriptor) && ioctl(descriptor, SIOCOUTQ, &queued) == 0
            && fstat(descriptor, &status) == 0)
            queues.insert(quint64(status.st_ino), queued);
    }
    closedir(descriptors);
    return queues;
}

bool SendQueueProbe::isPeer(int descriptor) const
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (getpeername(descriptor, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    const QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    const quint16 port = address.ss_family == AF_INET6
        ? ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port)
        : ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port);
    if (port != m_peerPort)
        return false;
    return std::any_of(m_peerAddresses.cbegin(), m_peerAddresses.cend(), [&peer](const QHostAddress &known) {
        // An IPv6 socket may report an IPv4 peer as a mapped address; the tolerant comparison
        // matches it with the plain IPv4 one.
        return known.isEqual(peer, QHostAddress::TolerantConversion);
    });
}

} // namespace quillmere
