/*
 * Drives the event loop for the benches in two styles: one keeps asking for frames, the other
 * sleeps until events come and lets the window decide when to draw. Both also carry out deferred
 * deletions. Waiting for a visible state combines the second style with a frame watch, which tests
 * the condition only after a swap.
 */
#include "FrameLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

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
                                        // The lambda holds its own share of the flag, so reading
                                        // it stays valid after the watch is destroyed.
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

namespace {

// Waits for events until `over` holds or `limitMs` passed; deletes what was let go meanwhile.
void waitForEvents(const std::function<bool()> &over, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    // Without this timer, waiting for more events could block past the limit when nothing else
    // happens.
    wake.start(limitMs);
    while (!over() && timer.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

void idle(int ms)
{
    waitForEvents([] { return false; }, ms);
}

void until(const std::function<bool()> &done, int limitMs)
{
    waitForEvents(done, limitMs);
}

double untilShown(QQuickWindow *window, const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    bool reached = false;
    const FrameWatch watch(window, [&] {
        // Once reached, the condition is not asked again, so a later frame cannot undo it.
        if (!reached && done())
            reached = true;
    });
    waitForEvents([&] { return reached; }, limitMs);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace quillmere
