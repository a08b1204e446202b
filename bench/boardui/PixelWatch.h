#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

struct _XDisplay;
struct _XImage;

namespace quillmere {

// What the screen shows in one area, grabbed as fast as the X server gives it, on a thread and
// an X connection of its own: for each grab, when it began and ended and a hash of its pixels.
// A change of view is complete at the first grab after its input that shows the picture it
// settles on. The watch runs in the process it measures, so its thread allocates nothing: the
// connection, the shared memory and room for its grabs are made before it starts.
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
    // `limitMs`; none when the screen cannot be grabbed, or the room for grabs ran out.
    std::optional<Grab> grabBegunAfter(double at, int limitMs);
    // When the first grab that ended after `from` showed the pixels hashed as `hash`.
    std::optional<double> firstShowing(double from, size_t hash) const;
    // The median time between the starts of two grabs: the resolution of the times.
    double interval() const;
    // The pixels of the first grab begun at `at` or later, waited for up to `limitMs`.
    QImage pictureAfter(double at, int limitMs);

private:
    // At a grab a millisecond, room for the longest change the bench waits for.
    static constexpr qsizetype room = 60000;

    void run();
    double elapsed() const { return m_clock.nsecsElapsed() / 1e6; }

    const QElapsedTimer &m_clock;
    QRect m_area; // within the screen
    _XDisplay *m_display = nullptr;
    _XImage *m_image = nullptr;
    struct Segment;
    std::unique_ptr<Segment> m_segment;
    std::atomic<bool> m_stopping = false;
    mutable QMutex m_mutex;
    QWaitCondition m_grabbed;
    QList<Grab> m_grabs;
    bool m_ended = false;
    double m_pictureFrom = -1; // a picture is wanted from a grab begun then or later
    bool m_pictureTaken = false;
    uchar *m_picture = nullptr; // the rows of the picture wanted
    qsizetype m_pictureStride = 0;
    std::thread m_thread;
};

} // namespace quillmere
