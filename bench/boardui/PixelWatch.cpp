#include "PixelWatch.h"

#include <QHash>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <algorithm>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace quillmere {

PixelWatch::PixelWatch(const QRect &area, const QElapsedTimer &clock)
    : m_area(area)
    , m_clock(clock)
    , m_thread([this] { run(); })
{
}

PixelWatch::~PixelWatch()
{
    m_stopping = true;
    m_thread.join();
}

std::optional<PixelWatch::Grab> PixelWatch::grabBegunAfter(double at, int limitMs)
{
    const QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(limitMs);
    for (;;) {
        const auto found = std::find_if(m_grabs.crbegin(), m_grabs.crend(),
                                        [&](const Grab &grab) { return grab.begunAt < at; });
        if (found != m_grabs.crbegin())
            return *std::prev(found);
        if (m_failed || !m_grabbed.wait(&m_mutex, deadline))
            return std::nullopt;
    }
}

std::optional<double> PixelWatch::firstShowing(double from, size_t hash) const
{
    const QMutexLocker lock(&m_mutex);
    for (const Grab &grab : m_grabs) {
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
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    return intervals.at(intervals.size() / 2);
}

QImage PixelWatch::pictureAfter(double at, int limitMs)
{
    const QMutexLocker lock(&m_mutex);
    m_picture = {};
    m_pictureFrom = at;
    QDeadlineTimer deadline(limitMs);
    while (m_picture.isNull() && !m_failed && m_grabbed.wait(&m_mutex, deadline)) { }
    m_pictureFrom = -1;
    return m_picture;
}

void PixelWatch::run()
{
    Display *display = XOpenDisplay(nullptr);
    // Outside the screen, the X server refuses the grab, and Xlib ends the process for it.
    const QRect area = display ? m_area.intersected(QRect(0, 0, DisplayWidth(display, DefaultScreen(display)),
                                                          DisplayHeight(display, DefaultScreen(display))))
                               : QRect();
    XImage *image = nullptr;
    XShmSegmentInfo segment {};
    segment.shmid = -1;
    if (!area.isEmpty() && XShmQueryExtension(display)) {
        const int screen = DefaultScreen(display);
        image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                ZPixmap, nullptr, &segment, area.width(), area.height());
    }
    if (image) {
        segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
        segment.shmaddr = image->data =
            segment.shmid < 0 ? nullptr : static_cast<char *>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        if (segment.shmaddr && XShmAttach(display, &segment))
            XSync(display, False);
        else
            segment.shmaddr = nullptr;
        // Gone once both sides let it go, however this thread ends.
        if (segment.shmid >= 0)
            shmctl(segment.shmid, IPC_RMID, nullptr);
    }
    const bool attached = image && segment.shmaddr;
    const Window root = display ? DefaultRootWindow(display) : 0;
    const size_t bytes = attached ? size_t(image->bytes_per_line) * image->height : 0;
    while (attached && !m_stopping) {
        const double begun = elapsed();
        if (!XShmGetImage(display, root, image, area.x(), area.y(), AllPlanes))
            break;
        const Grab grab {begun, elapsed(), qHashBits(image->data, bytes)};
        const QMutexLocker lock(&m_mutex);
        m_grabs.append(grab);
        if (m_pictureFrom >= 0 && begun >= m_pictureFrom && m_picture.isNull())
            m_picture = QImage(reinterpret_cast<const uchar *>(image->data), image->width, image->height,
                               image->bytes_per_line, QImage::Format_RGB32)
                            .copy();
        m_grabbed.wakeAll();
    }
    {
        const QMutexLocker lock(&m_mutex);
        m_failed = true;
        m_grabbed.wakeAll();
    }
    if (attached)
        XShmDetach(display, &segment);
    if (segment.shmaddr)
        shmdt(segment.shmaddr);
    if (image) {
        image->data = nullptr;
        XDestroyImage(image);
    }
    if (display)
        XCloseDisplay(display);
}

} // namespace quillmere
