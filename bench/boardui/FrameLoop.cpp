#include "FrameLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace quillmere {

void turn(QQuickWindow *window)
{
    window->update();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void settle(QQuickWindow *window, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        turn(window);
}

FrameWatch::FrameWatch(QQuickWindow *window, std::function<void()> onFrame)
    : m_connection(QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                    [watching = m_watching, onFrame = std::move(onFrame)] {
                                        if (*watching)
                                            onFrame();
                                    }))
{
}

FrameWatch::~FrameWatch()
{
    *m_watching = false;
    QObject::disconnect(m_connection);
}

double untilFrame(QQuickWindow *window, const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    bool reached = false;
    const FrameWatch watch(window, [&] {
        if (!reached && done())
            reached = true;
    });
    while (!reached && timer.elapsed() < limitMs)
        turn(window);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace quillmere
