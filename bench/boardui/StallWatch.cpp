#include "StallWatch.h"

#include <QCoreApplication>

#include <algorithm>

namespace quillmere {

StallWatch::StallWatch(const QElapsedTimer &clock)
    : m_clock(clock)
    , m_lastTick(elapsed())
{
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(interval);
    QObject::connect(&m_tick, &QTimer::timeout, [this] {
        const double now = elapsed();
        // Only what goes past a tick's own interval is a stall.
        const double late = now - m_lastTick - interval;
        if (late > 1)
            m_stalls.append({now, late});
        m_lastTick = now;
    });
    m_tick.start();
}

double StallWatch::longest(double from, double to) const
{
    // A stall under way at `to`, such as the frame that shows a change, is known at the next tick.
    while (m_lastTick < to)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    double longest = 0;
    for (const Stall &stall : m_stalls) {
        if (stall.endedAt >= from && stall.endedAt - stall.length <= to)
            longest = std::max(longest, stall.length);
    }
    return longest;
}

} // namespace quillmere
