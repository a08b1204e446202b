#pragma once

#include "CancellationToken.h"
#include "JsonReader.h"

#include <QByteArray>
#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>

namespace quillmere {

// Bodies up to this size decode where they arrived; larger ones (a page of a big board) on a
// worker thread, so the window keeps painting meanwhile.
inline constexpr qsizetype backgroundDecodingThreshold = 64 * 1024;

// decodeJson<T>(body), with the same result and the same errors, off the calling thread when
// the body is large. A worker's decoding resumes the caller even when the caller's owner went
// meanwhile: cancelled by then, `lifetime` ends it with CancellationError instead.
template<typename T>
QCoro::Task<T> decodeJsonInBackground(QByteArray body, CancellationToken lifetime = {})
{
    if (body.size() < backgroundDecodingThreshold)
        co_return decodeJson<T>(body);
    struct Outcome
    {
        std::optional<T> value;
        std::exception_ptr error;
    };
    // The worker leaves its outcome here rather than as the future's result: a future hands out
    // copies of its result and keeps its own until it is gone, so the caller's first change to a
    // decoded list or record would copy it whole, on the caller's thread.
    const auto outcome = std::make_shared<Outcome>();
    // A named future: temporaries inside a co_await expression are destroyed twice by this
    // compiler.
    QFuture<void> decoding = QtConcurrent::run([body, outcome] {
        try {
            outcome->value = decodeJson<T>(body);
        } catch (...) {
            outcome->error = std::current_exception();
        }
    });
    co_await decoding;
    if (lifetime.isCancelled())
        throw CancellationError();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    T value = std::move(*outcome->value);
    co_return value;
}

} // namespace quillmere
