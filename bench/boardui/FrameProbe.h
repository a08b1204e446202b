#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QQuickWindow>
#include <QTimer>

namespace quillmere {

// Asks the window for a frame every 50 ms, as a user typing a key every 50 ms would, and notes
// how long each wish took to reach the screen. A wish falls due on the clock, whether or not the
// window's thread is free to hear it: a thread held up for a second leaves its wishes waiting
// that second, as keys typed meanwhile wait.
class FrameProbe
{
public:
    struct Frame
    {
        double shownAt; // milliseconds since the probe began
        double waited; // from the oldest wish it answers to the screen, in milliseconds
    };

    explicit FrameProbe(QQuickWindow *window);
    ~FrameProbe();
    FrameProbe(const FrameProbe &) = delete;
    FrameProbe &operator=(const FrameProbe &) = delete;

    double elapsed() const { return m_clock.nsecsElapsed() / 1e6; }
    const QList<Frame> &frames() const { return m_frames; }
    // Every frame the window drew, wished for or not.
    int framesDrawn() const { return m_drawn; }
    // The longest wait of the frames shown from `from` to `to` (milliseconds since the probe began).
    double longestWait(double from, double to) const;

private:
    static constexpr double interval = 50;

    // Arms the tick for the oldest wish not yet answered.
    void askWhenDue();

    QQuickWindow *m_window;
    QElapsedTimer m_clock;
    QTimer m_tick;
    QMetaObject::Connection m_shown;
    double m_nextDue = interval; // the oldest wish not yet answered
    double m_askedUpTo = -1; // wishes up to here are asked for; -1 when none waits
    int m_drawn = 0;
    QList<Frame> m_frames;
};

} // namespace quillmere
