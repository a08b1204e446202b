/*
 * Grabs a screen area in a loop on a background thread through X shared memory and keeps the times
 * and pixel hash of each grab. The constructor sets up everything the thread uses and starts it
 * only if every step worked; otherwise the queries find no grabs and return empty results. Queries
 * and the thread share the list under one mutex, and a condition variable wakes waiting callers
 * after each grab and when the thread ends.
 */
#include "PixelWatch.h"

#include <QHash>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <algorithm>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace quillmere {

struct PixelWatch::Segment
{
    XShmSegmentInfo info {};
    bool attached = false;
};

PixelWatch::PixelWatch(const QRect &area, const QElapsedTimer &clock)
    : m_clock(clock)
    , m_display(XOpenDisplay(nullptr))
    , m_segment(std::make_unique<Segment>())
{
    // The loop stops when this capacity is used up, so the list never grows and reallocates while
    // grabbing.
    m_grabs.reserve(room);
    m_segment->info.shmid = -1;
    if (!m_display || !XShmQueryExtension(m_display))
        return;
    const int screen = DefaultScreen(m_display);
    // Outside the screen, the X server refuses the grab, and Xlib ends the process for it.
    m_area = area.intersected(QRect(0, 0, DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)));
    if (m_area.isEmpty())
        return;
    m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen), DefaultDepth(m_display, screen),
                              ZPixmap, nullptr, &m_segment->info, m_area.width(), m_area.height());
    if (!m_image)
        return;
    XShmSegmentInfo &info = m_segment->info;
    info.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * m_image->height, IPC_CREAT | 0600);
    if (info.shmid < 0)
        return;
    void *memory = shmat(info.shmid, nullptr, 0);
    // shmat() reports failure as -1, not null, so it is turned into null for the checks here and
    // in the destructor.
    info.shmaddr = m_image->data =
        memory == reinterpret_cast<void *>(-1) ? nullptr : static_cast<char *>(memory);
    info.readOnly = False;
    m_segment->attached = info.shmaddr && XShmAttach(m_display, &info);
    // Makes the server process the attach request before the segment is marked for removal below;
    // a segment already removed could not be attached.
    XSync(m_display, False);
    // Gone once both sides let it go.
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (m_segment->attached)
        m_thread = std::thread([this] { run(); });
}

PixelWatch::~PixelWatch()
{
    // The thread uses the display, the image and the shared memory, so it must have ended before
    // any of them is released.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_segment->attached)
        XShmDetach(m_display, &m_segment->info);
    if (m_segment->info.shmaddr)
        shmdt(m_segment->info.shmaddr);
    if (m_image) {
        // The pixels belong to the shared segment, and XDestroyImage() would otherwise try to free
        // them.
        m_image->data = nullptr;
        XDestroyImage(m_image);
    }
    if (m_display)
        XCloseDisplay(m_display);
}

std::optional<PixelWatch::Grab> PixelWatch::grabBegunAfter(double at, int limitMs)
{
    const QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(limitMs);
    for (;;) {
        // Searches backwards for the last grab begun before `at`; the one after it is the answer.
        // With grabs begun at 10, 20 and 30 and `at` 15, it finds 10 and returns 20. If the newest
        // grab is itself too early, or there is none, the loop waits for another.
        const auto found = std::find_if(m_grabs.crbegin(), m_grabs.crend(),
                                        [&](const Grab &grab) { return grab.begunAt < at; });
        if (found != m_grabs.crbegin())
            return *std::prev(found);
        if (!m_thread.joinable() || m_ended || !m_grabbed.wait(&m_mutex, deadline))
            return std::nullopt;
    }
}

std::optional<double> PixelWatch::firstShowing(double from, size_t hash) const
{
    const QMutexLocker lock(&m_mutex);
    for (const Grab &grab : m_grabs) {
        // A grab begun before `from` counts too if it ended at or after it.
        if (grab.endedAt >= from && grab.hash == hash)
            return grab.endedAt;
    }
    return std::nullopt;
}

double PixelWatch::interval() const
{
    const QMutexLocker lock(&m_mutex);
    QList<double> intervals;
    for (qsizetype i = 1; i < m_grabs.size(); ++i)
        intervals.append(m_grabs.at(i).begunAt - m_grabs.at(i - 1).begunAt);
    if (intervals.isEmpty())
        return 0;
    // Only the middle element needs its sorted place, so a full sort is not needed.
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    return intervals.at(intervals.size() / 2);
}

QImage PixelWatch::pictureAfter(double at, int limitMs)
{
    QImage picture(m_area.size(), QImage::Format_RGB32);
    const QMutexLocker lock(&m_mutex);
    // The thread writes straight into this image, so the request is set up under the lock and
    // holds one picture at a time.
    m_picture = picture.bits();
    m_pictureStride = picture.bytesPerLine();
    m_pictureTaken = false;
    m_pictureFrom = at;
    QDeadlineTimer deadline(limitMs);
    while (!m_pictureTaken && m_thread.joinable() && !m_ended && m_grabbed.wait(&m_mutex, deadline)) { }
    // The wait returns with the mutex held, so the request is withdrawn before the thread can look
    // again. After a timeout it therefore cannot write into an image that is gone.
    m_pictureFrom = -1;
    m_picture = nullptr;
    return m_pictureTaken ? picture : QImage();
}

void PixelWatch::run()
{
    const Window root = DefaultRootWindow(m_display);
    const size_t bytes = size_t(m_image->bytes_per_line) * m_image->height;
    while (!m_stopping) {
        const double begun = elapsed();
        const bool grabbed = XShmGetImage(m_display, root, m_image, m_area.x(), m_area.y(), AllPlanes);
        // Grabbing and hashing happen before the lock is taken, so callers are not held up by
        // them.
        const Grab grab {begun, elapsed(), qHashBits(m_image->data, bytes)};
        const QMutexLocker lock(&m_mutex);
        if (!grabbed || m_grabs.size() == m_grabs.capacity())
            break;
        m_grabs.append(grab);
        if (m_pictureFrom >= 0 && begun >= m_pictureFrom && !m_pictureTaken) {
            // The picture's memory is the asking thread's; this one only copies into it.
            for (int row = 0; row < m_image->height; ++row)
                std::memcpy(m_picture + row * m_pictureStride,
                            m_image->data + qsizetype(row) * m_image->bytes_per_line,
                            size_t(m_image->width) * 4);
            m_pictureTaken = true;
        }
        m_grabbed.wakeAll();
    }
    // Leaving the loop released the lock taken inside it, so it can be taken again here. Setting
    // the flag under it keeps a caller from missing the wake and waiting out its full limit.
    const QMutexLocker lock(&m_mutex);
    m_ended = true;
    m_grabbed.wakeAll();
}

} // namespace quillmere
