#pragma once

#include "APIError.h"
#include "JiraAPIClient.h"
#include "RelookSchedule.h"
#include "UnsettledWriteError.h"
#include "WriteSettlement.h"

#include <QCoroTask>
#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace quillmere {

// The writes whose answer was lost, at most one per target (an issue, a project), each kept
// until a look for the record it made settles it, and held meanwhile as a change whose outcome is
// not known (JiraAPIClient::holdChange): quitting asks first. `Write` says what it was with
// `describe()` ("comment", "upload of report.txt") and names the change with
// `changeName(target)`; the finder looks for its record and throws when the look cannot run.
// Until a write settles one, a kept write is looked for again on a schedule, so that it settles
// once Jira answers again even when nothing more is written to its target (RelookSchedule). A
// look that Jira answers 404 finds the target gone: the write is settled as not made. The
// session's end forgets every kept write untold, and a look under way then settles nothing.
template<typename Write, typename Record>
class UnansweredWrites
{
public:
    using Finder = std::function<QCoro::Task<std::optional<Record>>(QString target, Write write)>;
    // A kept write settled by a later look. Made, its record is kept for takeMade(); `reason` is
    // the failure the user was told of it, or the look's 404 when its target is gone.
    using Settled = std::function<void(const QString &target, const Write &write, WriteSettlement settlement,
                                       std::exception_ptr reason)>;

    UnansweredWrites(QMessageLogger::CategoryFunction category, JiraAPIClient &client, Finder finder)
        : m_category(category)
        , m_client(client)
        , m_finder(std::move(finder))
        , m_relook(std::make_unique<QTimer>())
    {
        m_relook->setSingleShot(true);
        QObject::connect(m_relook.get(), &QTimer::timeout, m_relook.get(), [this] { relook(); });
        QObject::connect(&m_client, &JiraAPIClient::sessionEnded, m_relook.get(), [this] { forget(); });
    }
    UnansweredWrites(const UnansweredWrites &) = delete;
    UnansweredWrites &operator=(const UnansweredWrites &) = delete;

    void onSettled(Settled settled) { m_settled = std::move(settled); }

    bool contains(const QString &target) const { return m_writes.contains(target); }

    // The answer to `write` was lost with `unanswered`: the record it made, looked for now. When
    // none is found, or the look cannot run, the write is kept and `unanswered` thrown: it may still
    // arrive, or not show yet, and the next write to the target looks again first. A target gone
    // keeps nothing: the look's 404 is thrown.
    QCoro::Task<Record> findAfterLoss(QString target, Write write, APIError unanswered)
    {
        const QString written = write.describe();
        qCWarning(m_category, "The %s on %s went unanswered; looking for it", qUtf8Printable(written),
                  qUtf8Printable(target));
        const std::weak_ptr<int> alive = m_alive;
        std::optional<Record> found;
        std::exception_ptr gone;
        std::optional<QString> failure;
        try {
            found = co_await find(target, write);
        } catch (...) {
            if (isTargetGone(std::current_exception()))
                gone = std::current_exception();
            else
                failure = APIError::describe(std::current_exception());
        }
        // The look may outlive these writes' owner, and what is kept here with it.
        if (alive.expired())
            throw CancellationError();
        if (failure)
            qCWarning(m_category, "Could not look for the %s on %s: %s", qUtf8Printable(written),
                      qUtf8Printable(target), qUtf8Printable(*failure));
        if (gone) {
            qCWarning(m_category, "The %s on %s was not made: %s is gone", qUtf8Printable(written),
                      qUtf8Printable(target), qUtf8Printable(target));
            std::rethrow_exception(gone);
        }
        if (!found) {
            // Members set one by one: g++ 12 destroys a braced aggregate in a coroutine frame twice.
            Entry entry;
            entry.ticket = ++m_lastTicket;
            entry.held = m_client.holdChange(write.changeName(target));
            m_client.markOutcomeUnknown(entry.held);
            entry.write = std::move(write);
            entry.unanswered = std::make_exception_ptr(unanswered);
            if (m_writes.isEmpty())
                m_relookSchedule.restart();
            m_writes.insert(target, entry);
            scheduleRelook();
            throw unanswered;
        }
        co_return *found;
    }

    // Settles the target's unanswered write, if any. The record it made is returned when `isSame`
    // says the caller's write is that one again; a record of another write is kept for takeMade(),
    // since the user was told that write failed, and another write is told as a later look tells
    // it. Throws UnsettledWriteError and keeps the write when the look cannot run. A target gone
    // settles it as not made.
    QCoro::Task<std::optional<Record>> settle(QString target, std::function<bool(const Write &)> isSame)
    {
        const auto earlier = m_writes.constFind(target);
        if (earlier == m_writes.constEnd())
            co_return std::nullopt;
        const Entry entry = *earlier;
        const std::weak_ptr<int> alive = m_alive;
        std::optional<Record> found;
        std::optional<QString> failure;
        std::exception_ptr gone;
        try {
            found = co_await find(target, entry.write);
        } catch (...) {
            if (isTargetGone(std::current_exception()))
                gone = std::current_exception();
            else
                failure = APIError::describe(std::current_exception());
        }
        if (alive.expired())
            throw CancellationError();
        const QString written = entry.write.describe();
        if (failure) {
            qCWarning(m_category, "The unanswered %s on %s is still not settled: %s", qUtf8Printable(written),
                      qUtf8Printable(target), qUtf8Printable(*failure));
            throw UnsettledWriteError(written, *failure);
        }
        // Another write may have settled it meanwhile, told it, and left one of its own; only
        // this one is dropped.
        const bool settledHere = m_writes.value(target).ticket == entry.ticket;
        if (settledHere)
            m_writes.remove(target);
        qCInfo(m_category, "The unanswered %s on %s %s", qUtf8Printable(written), qUtf8Printable(target),
               found ? "was made" : "was not made");
        if (isSame(entry.write))
            co_return found;
        if (found)
            m_made[target].append({entry.write, *found});
        if (settledHere)
            tell(target, entry, found.has_value(), gone);
        co_return std::nullopt;
    }

    // The record an unanswered write to the target made, found by a later write's settle, for the
    // first such write `matches` takes; handed over once.
    std::optional<Record> takeMade(const QString &target, const std::function<bool(const Write &)> &matches)
    {
        const auto made = m_made.find(target);
        if (made == m_made.end())
            return std::nullopt;
        const auto found =
            std::find_if(made->begin(), made->end(), [&](const Made &entry) { return matches(entry.write); });
        if (found == made->end())
            return std::nullopt;
        const Record record = found->record;
        made->erase(found);
        return record;
    }
    // Keeps the record `write` made, settled by a later write as its own, for takeAllMade().
    void keepMade(const QString &target, Write write, Record record)
    {
        m_made[target].append({std::move(write), std::move(record)});
    }
    // Every such record of the target, in the order the writes went out; handed over once.
    QList<Record> takeAllMade(const QString &target)
    {
        QList<Record> records;
        for (const Made &entry : m_made.take(target))
            records.append(entry.record);
        return records;
    }

private:
    // What the session kept goes with it; the looks under way find themselves no longer alive.
    void forget()
    {
        m_writes.clear();
        m_made.clear();
        m_relook->stop();
        m_relooking = false;
        m_relookSchedule.restart();
        m_alive = std::make_shared<int>(0);
    }

    struct Entry
    {
        quint64 ticket = 0;
        Write write;
        JiraAPIClient::ChangeHold held;
        std::exception_ptr unanswered;
    };

    void scheduleRelook()
    {
        if (!m_relooking && !m_relook->isActive() && !m_writes.isEmpty())
            m_relook->start(m_relookSchedule.wait());
    }

    // Looks for every kept write once; those whose look cannot run are looked for again later,
    // each time after a longer wait.
    QCoro::Task<> relook()
    {
        const std::weak_ptr<int> alive = m_alive;
        m_relooking = true;
        const QStringList targets = m_writes.keys();
        for (const QString &target : targets) {
            const auto kept = m_writes.constFind(target);
            if (kept == m_writes.constEnd())
                continue;
            const Entry entry = *kept;
            const QString written = entry.write.describe();
            std::optional<Record> found;
            bool looked = false;
            std::exception_ptr gone;
            try {
                found = co_await find(target, entry.write);
                looked = true;
            } catch (...) {
                if (isTargetGone(std::current_exception()))
                    gone = std::current_exception();
                else if (!alive.expired())
                    qCDebug(m_category, "Could not look for the %s on %s yet: %s", qUtf8Printable(written),
                            qUtf8Printable(target),
                            qUtf8Printable(APIError::describe(std::current_exception())));
            }
            if (alive.expired())
                co_return;
            // A write to the target may have settled it meanwhile.
            if ((!looked && !gone) || m_writes.value(target).ticket != entry.ticket)
                continue;
            qCInfo(m_category, "The unanswered %s on %s %s", qUtf8Printable(written), qUtf8Printable(target),
                   gone        ? "was not made: its target is gone"
                       : found ? "was made"
                               : "was not made");
            m_writes.remove(target);
            if (found)
                m_made[target].append({entry.write, *found});
            tell(target, entry, found.has_value(), gone);
        }
        m_relooking = false;
        m_relookSchedule.lookedAgain();
        scheduleRelook();
    }

    // The outcome of a kept write, once a look settled it.
    void tell(const QString &target, const Entry &entry, bool made, const std::exception_ptr &gone)
    {
        // Told while the entry still holds the change, so that waiting to quit ends rather than
        // quits when it was not made.
        if (!made)
            m_client.markNotMade();
        const WriteSettlement settlement = gone ? WriteSettlement::TargetGone
            : made                              ? WriteSettlement::Made
                                                : WriteSettlement::NotMade;
        if (m_settled)
            m_settled(target, entry.write, settlement, gone ? gone : entry.unanswered);
    }

    // Jira answers 404 for a target it no longer has, or one the user can no longer see.
    static bool isTargetGone(const std::exception_ptr &failure)
    {
        const std::optional<APIError> error = APIError::of(failure);
        return error && error->kind() == APIError::Kind::NotFound;
    }

    QCoro::Task<std::optional<Record>> find(QString target, Write write)
    {
        const JiraAPIClient::ChangeHold lookup = m_client.holdOutcomeLookup();
        co_return co_await m_finder(std::move(target), std::move(write));
    }

    struct Made
    {
        Write write;
        Record record;
    };

    QMessageLogger::CategoryFunction m_category;
    JiraAPIClient &m_client;
    Finder m_finder;
    Settled m_settled;
    std::unique_ptr<QTimer> m_relook;
    RelookSchedule m_relookSchedule;
    bool m_relooking = false;
    // Gone with this object or its session: a look that ends after it touches nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    QHash<QString, Entry> m_writes; // by target
    QHash<QString, QList<Made>> m_made; // by target, until taken
    quint64 m_lastTicket = 0;
};

} // namespace quillmere
