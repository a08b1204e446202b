#pragma once

#include "APIError.h"
#include "TokenProvider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QTest>

#include <exception>
#include <functional>
#include <optional>

namespace quillmere::test {

// A token provider that counts its calls and can fail or act while it refreshes.
class FakeTokenProvider : public TokenProvider
{
public:
    QString token = QStringLiteral("token-1");
    int refreshCalls = 0;
    int tokenCalls = 0;
    std::function<void()> duringRefresh;
    std::exception_ptr refreshError;
    std::exception_ptr tokenError;

    QCoro::Task<> refreshTokenIfNeeded() override;
    QCoro::Task<QString> currentAccessToken() override;
};

// What a coroutine ended with. QCoro::waitFor never returns for a task that throws, so tests
// wait on run(), which catches.
template<typename T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;

    // The APIError it failed with, if that is how it ended.
    std::optional<APIError> apiError() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const APIError &apiError) {
            return apiError;
        } catch (...) {
        }
        return std::nullopt;
    }

    template<typename E>
    bool failedWith() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const E &) {
            return true;
        } catch (...) {
        }
        return false;
    }
};

template<typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

template<typename T>
Outcome<T> run(QCoro::Task<T> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

// Collects the lines of the "com.quillmere.networking" category, debug lines included.
class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString text;
    };

    LogCapture();
    ~LogCapture();

    QList<Line> lines;
    // The lines as "debug: …", "info: …", "error: …" for comparing with a table.
    QStringList formatted() const;
};

} // namespace quillmere::test
