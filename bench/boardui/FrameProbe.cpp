#include "FrameProbe.h"

#include <cmath>

namespace quillmere {

FrameProbe::FrameProbe(QQuickWindow *window)
    : m_window(window)
{
    m_clock.start();
    m_tick.setInterval(int(interval));
    QObject::connect(&m_tick, &QTimer::timeout, window, [this] {
        const double now = elapsed();
        if (m_askedUpTo < 0 && now >= m_nextDue) {
            m_askedUpTo = now;
            m_window->update();
        }
    });
    // Frames are told on the window's thread: a threaded render loop's signal is queued there.
    m_shown = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [this] {
            ++m_drawn;
            if (m_askedUpTo < 0)
                return;
            const double now = elapsed();
            m_frames.append({now, now - m_nextDue});
            m_nextDue = (std::floor(m_askedUpTo / interval) + 1) * interval;
            m_askedUpTo = -1;
        },
        Qt::QueuedConnection);
    m_tick.start();
}

FrameProbe::~FrameProbe()
{
    QObject::disconnect(m_shown);
}

double FrameProbe::longestWait(double from, double to) const
{
    double longest = 0;
    for (const Frame &frame : m_frames) {
        if (frame.shownAt >= from && frame.shownAt <= to)
            longest = std::max(longest, frame.waited);
    }
    return longest;
}

} // namespace quillmere
