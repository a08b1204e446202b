#include "FrameProbe.h"

#include <algorithm>
#include <cmath>

namespace quillmere {

FrameProbe::FrameProbe(QQuickWindow *window)
    : m_window(window)
{
    m_clock.start();
    // Each wish is asked for when it falls due, to the millisecond, or as soon after as the
    // window's thread is free. A tick at a fixed interval would ask up to an interval late even
    // for an idle window, after whatever phase its start or the last held-up turn gave it.
    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_tick, &QTimer::timeout, window, [this] {
        m_askedUpTo = elapsed();
        m_window->update();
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
            askWhenDue();
        },
        Qt::QueuedConnection);
    askWhenDue();
}

void FrameProbe::askWhenDue()
{
    m_tick.start(int(std::max(0.0, std::ceil(m_nextDue - elapsed()))));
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
