#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QQuickWindow>

namespace quillmere {

// Times each frame the window draws, as its render loop reports it, without asking for any:
// the part on the window's thread (from the frame's update request through polishing the items
// to the end of the scene graph's synchronisation, while the window's thread waits for it) and
// the part after it (rendering, and the buffer swap or, with the software renderer, the flush
// to the window), which a threaded render loop does on its own thread.
class FrameTimings : public QObject
{
public:
    struct Frame
    {
        double shownAt; // milliseconds on the clock
        double windowThreadMs;
        double renderMs; // rendering and the swap
    };

    // `clock` is the bench's, running, and outlives the timings.
    FrameTimings(QQuickWindow *window, const QElapsedTimer &clock);
    ~FrameTimings() override;

    double elapsed() const { return m_clock.nsecsElapsed() / 1e6; }
    // The frames shown from `from` to `to` (milliseconds on the clock).
    QList<Frame> frames(double from, double to) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QQuickWindow *m_window;
    const QElapsedTimer &m_clock;
    QList<QMetaObject::Connection> m_connections;
    mutable QMutex m_mutex; // the render loop's signals may come from its own thread
    double m_requestedAt = -1; // the update request of the frame under way
    double m_syncedAt = -1;
    double m_windowThreadMs = 0;
    QList<Frame> m_frames;
};

} // namespace quillmere
