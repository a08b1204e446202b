#pragma once

#include "JsonReader.h"

#include <QByteArray>
#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>

namespace quillmere {

// Bodies up to this size decode where they arrived; larger ones (a page of a big board) on a
// worker thread, so the window keeps painting meanwhile.
inline constexpr qsizetype backgroundDecodingThreshold = 64 * 1024;

// decodeJson<T>(body), with the same result and the same errors, off the calling thread when
// the body is large.
template<typename T>
QCoro::Task<T> decodeJsonInBackground(QByteArray body)
{
    if (body.size() < backgroundDecodingThreshold)
        co_return decodeJson<T>(body);
    struct Outcome
    {
        std::optional<T> value;
        std::exception_ptr error;
    };
    // A named future: temporaries inside a co_await expression are destroyed twice by this
    // compiler.
    QFuture<Outcome> decoding = QtConcurrent::run([body] {
        Outcome decoded;
        try {
            decoded.value = decodeJson<T>(body);
        } catch (...) {
            decoded.error = std::current_exception();
        }
        return decoded;
    });
    Outcome outcome = co_await decoding;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    T value = std::move(*outcome.value);
    co_return value;
}

} // namespace quillmere
