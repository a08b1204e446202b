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

double untilFrame(QQuickWindow *window, const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    bool reached = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!reached && done())
            reached = true;
    });
    while (!reached && timer.elapsed() < limitMs)
        turn(window);
    QObject::disconnect(connection);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace quillmere
