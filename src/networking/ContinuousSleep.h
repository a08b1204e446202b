#pragma once

#include "CancellationToken.h"

#include <QCoroTask>

#include <chrono>

namespace quillmere {

using Seconds = std::chrono::duration<double>;

// Waits `wait` on the clock that keeps counting while the computer is suspended, so a retry
// after a 429 is never pushed back by a sleep of the machine. A wait of zero or less ends at
// once; cancelling the token ends the wait at once with CancellationError.
QCoro::Task<> continuousSleep(Seconds wait, CancellationToken cancellation);

} // namespace quillmere
