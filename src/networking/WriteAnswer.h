#pragma once

#include "APIError.h"

#include <QCoroTask>

#include <optional>

namespace quillmere {

// What a write came to: Jira's answer, or the error that leaves unknown whether Jira made it (a
// lost answer, a server error), which the caller settles before anything is sent again.
template<typename T>
struct WriteAnswer
{
    std::optional<T> value;
    std::optional<APIError> unanswered;
};

// Awaits a write. Any error that says Jira did not make it is thrown as it is.
template<typename T>
QCoro::Task<WriteAnswer<T>> answerOf(QCoro::Task<T> write)
{
    WriteAnswer<T> answer;
    try {
        answer.value = co_await std::move(write);
    } catch (const APIError &error) {
        if (!error.isOutcomeUnknown())
            throw;
        answer.unanswered = error;
    }
    co_return answer;
}

} // namespace quillmere
