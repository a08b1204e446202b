#include "ContinuousSleep.h"

#include <QCoroTimer>
#include <QTimer>

#include <time.h>

namespace quillmere {

namespace {

Seconds bootTime()
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return Seconds(double(now.tv_sec) + double(now.tv_nsec) / 1e9);
}

// The event loop's timers run on a clock that stops during suspend: wake at least this often
// to look at the continuous clock again.
constexpr Seconds longestTimerStep {1.0};

} // namespace

QCoro::Task<> continuousSleep(Seconds wait, CancellationToken cancellation)
{
    const Seconds deadline = bootTime() + wait;
    QTimer timer;
    timer.setSingleShot(true);
    // A stopped timer would leave the awaiting coroutine suspended for good: fire it instead.
    QObject::connect(cancellation.notifier(), &CancellationNotifier::cancelled, &timer,
                     [&timer] { timer.start(0); });
    while (!cancellation.isCancelled()) {
        const Seconds remaining = deadline - bootTime();
        if (!(remaining.count() > 0))
            co_return;
        timer.start(
            int(std::chrono::ceil<std::chrono::milliseconds>(std::min(remaining, longestTimerStep)).count()));
        co_await timer;
    }
    throw CancellationError();
}

} // namespace quillmere
