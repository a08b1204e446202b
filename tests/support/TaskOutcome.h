#pragma once

#include "APIError.h"

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace quillmere::test {

// What a coroutine ended with: its value (std::monostate for a task without one) or its
// exception. QCoro::waitFor never returns for a task that throws, so tests wait on run(),
// which catches.
template<typename T>
struct Outcome
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Value> value;
    std::exception_ptr error;

    // The exception as E, or nothing when it ended otherwise.
    template<typename E>
    std::optional<E> errorOf() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const E &matching) {
            return matching;
        } catch (...) {
        }
        return std::nullopt;
    }

    template<typename E>
    bool failedWith() const
    {
        return errorOf<E>().has_value();
    }

    std::optional<APIError> apiError() const { return errorOf<APIError>(); }
};

template<typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value = std::monostate {};
        } else {
            outcome.value = co_await std::move(task);
        }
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

} // namespace quillmere::test
