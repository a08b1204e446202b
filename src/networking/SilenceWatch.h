#pragma once

#include "SendQueueProbe.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

class QNetworkReply;

namespace quillmere {

// Aborts a reply once its link has moved nothing either way for `limit`: no byte of the body
// handed over, none of the answer received, and none of what the kernel still holds for the
// server delivered. Qt's own transfer timeout knows only the first two, so the seconds a slow
// uplink takes to carry a body's last megabytes out of the send buffer looked like silence.
// Lives as the reply's child.
class SilenceWatch : public QObject
{
    Q_OBJECT

public:
    SilenceWatch(QNetworkReply *reply, std::chrono::milliseconds limit);

private:
    void heard();
    void look();
    void findPeer();

    QNetworkReply *m_reply;
    std::chrono::milliseconds m_limit;
    // Time since the link last moved.
    QElapsedTimer m_quiet;
    QTimer m_nextLook;
    // Set once the server's addresses are known.
    std::optional<SendQueueProbe> m_probe;
    bool m_findingPeer = false;
};

} // namespace quillmere
