/*
 * Splits each frame into two durations by noting three moments: the update request seen by the
 * event filter, the end of synchronisation, and the swap. The signal handlers run directly on
 * whichever thread emits them, because queueing would delay the clock readings; the mutex guards
 * the state they share with the window's thread.
 */
#include "FrameTimings.h"

#include <QEvent>
#include <QMutexLocker>

namespace quillmere {

FrameTimings::FrameTimings(QQuickWindow *window, const QElapsedTimer &clock)
    : m_window(window)
    , m_clock(clock)
{
    window->installEventFilter(this);
    m_connections.append(connect(
        window, &QQuickWindow::afterSynchronizing, this,
        [this] {
            const QMutexLocker lock(&m_mutex);
            m_syncedAt = elapsed();
            // With a request at 100, synchronisation at 104 and the swap at 110, the frame gets 4
            // ms here and 6 ms for rendering. A frame without a noted request gets 0.
            m_windowThreadMs = m_requestedAt < 0 ? 0 : m_syncedAt - m_requestedAt;
            m_requestedAt = -1;
        },
        Qt::DirectConnection));
    m_connections.append(connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            const QMutexLocker lock(&m_mutex);
            if (m_syncedAt < 0)
                return;
            const double now = elapsed();
            m_frames.append({now, m_windowThreadMs, now - m_syncedAt});
            m_syncedAt = -1;
        },
        Qt::DirectConnection));
}

FrameTimings::~FrameTimings()
{
    m_window->removeEventFilter(this);
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
}

bool FrameTimings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::UpdateRequest) {
        const QMutexLocker lock(&m_mutex);
        // Keeps the earliest request, so repeated ones do not shorten the frame's time.
        if (m_requestedAt < 0)
            m_requestedAt = elapsed();
    }
    return false;
}

QList<FrameTimings::Frame> FrameTimings::frames(double from, double to) const
{
    const QMutexLocker lock(&m_mutex);
    QList<Frame> shown;
    for (const Frame &frame : m_frames) {
        if (frame.shownAt >= from && frame.shownAt <= to)
            shown.append(frame);
    }
    return shown;
}

} // namespace quillmere
