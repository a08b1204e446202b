#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

namespace quillmere {

// How long the window's thread stays away from its event loop: a timer due every few
// milliseconds notes how late each of its ticks comes. A key typed during a stall waits as long.
// It asks for no frame and does no work of its own beyond the tick.
class StallWatch
{
public:
    // `clock` is the bench's, running, and outlives the watch.
    explicit StallWatch(const QElapsedTimer &clock);

    double elapsed() const { return m_clock.nsecsElapsed() / 1e6; }
    // The longest stall from `from` to `to` (milliseconds on the clock), also one that began by
    // `to` and ended later; waits for the tick that follows `to`.
    double longest(double from, double to) const;

private:
    static constexpr int interval = 5;

    struct Stall
    {
        double endedAt;
        double length;
    };

    const QElapsedTimer &m_clock;
    double m_lastTick;
    QTimer m_tick;
    QList<Stall> m_stalls;
};

} // namespace quillmere
