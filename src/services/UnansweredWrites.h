#pragma once

#include "APIError.h"
#include "UnsettledWriteError.h"

#include <QCoroTask>
#include <QHash>
#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <optional>

namespace quillmere {

// The writes whose answer was lost, at most one per target (an issue, a project), each kept
// until a look for the record it made settles it. `Write` says what it was with `describe()`
// ("comment", "upload of report.txt"); the finder looks for its record and throws when the
// look cannot run.
template<typename Write, typename Record>
class UnansweredWrites
{
public:
    using Finder = std::function<QCoro::Task<std::optional<Record>>(QString target, Write write)>;

    UnansweredWrites(QMessageLogger::CategoryFunction category, Finder finder)
        : m_category(category)
        , m_finder(std::move(finder))
    {
    }

    bool contains(const QString &target) const { return m_writes.contains(target); }
    // The target's unanswered write, or null; valid until the writes change.
    const Write *find(const QString &target) const
    {
        const auto earlier = m_writes.constFind(target);
        return earlier == m_writes.constEnd() ? nullptr : &earlier->write;
    }

    // The answer to `write` was lost with `unanswered`: the record it made, looked for now. When
    // none is found, or the look cannot run, the write is kept and `unanswered` thrown: it may still
    // arrive, or not show yet, and the next write to the target looks again first.
    QCoro::Task<Record> findAfterLoss(QString target, Write write, APIError unanswered)
    {
        const QString written = write.describe();
        qCWarning(m_category, "The %s on %s went unanswered; looking for it", qUtf8Printable(written),
                  qUtf8Printable(target));
        std::optional<Record> found;
        try {
            found = co_await m_finder(target, write);
        } catch (...) {
            qCWarning(m_category, "Could not look for the %s on %s: %s", qUtf8Printable(written),
                      qUtf8Printable(target), qUtf8Printable(APIError::describe(std::current_exception())));
        }
        if (!found) {
            m_writes.insert(target, {++m_lastTicket, std::move(write)});
            throw unanswered;
        }
        co_return *found;
    }

    // Settles the target's unanswered write, if any: the record it made, or nothing. Throws
    // UnsettledWriteError and keeps the write when the look cannot run.
    QCoro::Task<std::optional<Record>> settle(QString target)
    {
        const auto earlier = m_writes.constFind(target);
        if (earlier == m_writes.constEnd())
            co_return std::nullopt;
        const Entry entry = *earlier;
        std::optional<Record> found;
        std::optional<QString> failure;
        try {
            found = co_await m_finder(target, entry.write);
        } catch (...) {
            failure = APIError::describe(std::current_exception());
        }
        const QString written = entry.write.describe();
        if (failure) {
            qCWarning(m_category, "The unanswered %s on %s is still not settled: %s", qUtf8Printable(written),
                      qUtf8Printable(target), qUtf8Printable(*failure));
            throw UnsettledWriteError(written, *failure);
        }
        // Another write may have settled it meanwhile and left one of its own; only this one is dropped.
        if (m_writes.value(target).ticket == entry.ticket)
            m_writes.remove(target);
        qCInfo(m_category, "The unanswered %s on %s %s", qUtf8Printable(written), qUtf8Printable(target),
               found ? "was made" : "was not made");
        co_return found;
    }

private:
    struct Entry
    {
        quint64 ticket = 0;
        Write write;
    };

    QMessageLogger::CategoryFunction m_category;
    Finder m_finder;
    QHash<QString, Entry> m_writes; // by target
    quint64 m_lastTicket = 0;
};

} // namespace quillmere
