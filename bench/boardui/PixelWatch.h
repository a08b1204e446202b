#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QWaitCondition>

#include <atomic>
#include <optional>
#include <thread>

namespace quillmere {

// What the screen shows in one area, grabbed as fast as the X server gives it, on a thread and
// an X connection of its own: for each grab, when it began and ended and a hash of its pixels.
// A change of view is complete at the first grab after its input that shows the picture it
// settles on.
class PixelWatch
{
public:
    struct Grab
    {
        double begunAt; // milliseconds on the clock
        double endedAt;
        size_t hash;
    };

    // `area` on the screen of the X display in DISPLAY; `clock` is the bench's, running, and
    // outlives the watch.
    PixelWatch(const QRect &area, const QElapsedTimer &clock);
    ~PixelWatch();
    PixelWatch(const PixelWatch &) = delete;
    PixelWatch &operator=(const PixelWatch &) = delete;

    // The first grab begun at `at` (milliseconds on the clock) or later, waited for up to
    // `limitMs`; none when the screen cannot be grabbed.
    std::optional<Grab> grabBegunAfter(double at, int limitMs);
    // When the first grab that ended after `from` showed the pixels hashed as `hash`.
    std::optional<double> firstShowing(double from, size_t hash) const;
    // The median time between the starts of two grabs: the resolution of the times.
    double interval() const;
    // The pixels of the first grab begun at `at` or later, waited for up to `limitMs`.
    QImage pictureAfter(double at, int limitMs);

private:
    void run();
    double elapsed() const { return m_clock.nsecsElapsed() / 1e6; }

    const QRect m_area;
    const QElapsedTimer &m_clock;
    std::atomic<bool> m_stopping = false;
    mutable QMutex m_mutex;
    QWaitCondition m_grabbed;
    QList<Grab> m_grabs;
    bool m_failed = false;
    double m_pictureFrom = -1; // a picture is wanted from a grab begun then or later
    QImage m_picture;
    std::thread m_thread;
};

} // namespace quillmere
