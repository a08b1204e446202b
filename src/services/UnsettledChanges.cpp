/*
 * Keeps changes of unknown outcome by issue key and rereads those issues until Jira answers.
 * keep() arms a single-shot timer whose timeout runs readBack(), which fetches the keys one after
 * another, takes the settled changes out of the hash and emits them with readBackDone(). A read
 * that fails with anything but a 404 leaves its changes for the next round. m_reading allows one
 * read-back at a time, and m_session lets one that was overtaken by clear() notice it and stop.
 */
#include "UnsettledChanges.h"

#include "APIError.h"
#include "IssueService.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

namespace quillmere {

namespace {
Q_LOGGING_CATEGORY(lcUnsettledChanges, "com.quillmere.UnsettledChanges")
} // namespace

UnsettledChanges::UnsettledChanges(IssueService &issueService, QObject *parent)
    : QObject(parent)
    , m_issueService(issueService)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &UnsettledChanges::startReadBack);
}

void UnsettledChanges::keep(const QString &key, UnsettledChange change)
{
    m_changes[key].append(std::move(change));
    m_schedule.restart();
    // scheduleReadBack() leaves a running timer alone, so without this stop the new change would
    // wait out the old, possibly longer, delay.
    m_timer.stop();
    scheduleReadBack();
}

void UnsettledChanges::clear()
{
    // A read-back suspended in its fetch compares this number when it resumes and leaves its loop,
    // so its answer is not applied to changes kept since.
    ++m_session;
    m_changes.clear();
    m_timer.stop();
}

void UnsettledChanges::scheduleReadBack()
{
    if (!m_reading && !m_timer.isActive() && !m_changes.isEmpty())
        m_timer.start(m_schedule.wait());
}

QCoro::Task<> UnsettledChanges::readBack()
{
    if (m_reading)
        co_return;
    m_reading = true;
    m_timer.stop();
    const quint64 session = m_session;
    // The object can be destroyed while a fetch is suspended or by a receiver of readBackDone(),
    // so this pointer is checked after both before any member is touched.
    QPointer<UnsettledChanges> self(this);
    // A copy, since keep(), drop() and clear() may alter the hash during a fetch. A key dropped
    // before its turn is skipped because it has no changes left.
    const QStringList keys = m_changes.keys();
    for (const QString &key : keys) {
        // Changes kept while the read runs wait for the next one: the read may predate them.
        const qsizetype asked = m_changes.value(key).size();
        if (asked == 0)
            continue;
        std::optional<JiraIssue> read;
        std::exception_ptr failure;
        try {
            read = co_await m_issueService.fetchIssue(key, true);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (m_session != session)
            break;
        const std::optional<APIError> error = APIError::of(failure);
        if (!read && !(error && error->kind() == APIError::Kind::NotFound)) {
            qCInfo(lcUnsettledChanges, "Could not read %s back yet: %s", qUtf8Printable(key),
                   qUtf8Printable(APIError::describe(failure)));
            continue;
        }
        auto kept = m_changes.find(key);
        if (kept == m_changes.end())
            continue;
        // keep() appends, so the changes that predate the fetch come first: with 2 asked about and
        // 1 added meanwhile, the first 2 are settled and the third stays. The minimum keeps the
        // count in range for remove() if the list shrank.
        const qsizetype settled = std::min(asked, kept->size());
        const QList<UnsettledChange> changes = kept->mid(0, settled);
        kept->remove(0, settled);
        if (kept->isEmpty())
            m_changes.erase(kept);
        qCInfo(lcUnsettledChanges, "Read %s back after a change whose outcome was not known",
               qUtf8Printable(key));
        // Told while the changes still hold, so that waiting to quit ends rather than quits.
        if (anyNotMade(read, changes))
            m_issueService.markNotMade();
        emit readBackDone(key, read, changes);
        if (!self)
            co_return;
        if (m_session != session)
            break;
    }
    // Reached after a break too, so that a cleared session does not block the next one's reads.
    // The final scheduling call picks up changes kept during the read, whose own call did nothing
    // while m_reading was set.
    m_reading = false;
    if (m_session == session)
        m_schedule.lookedAgain();
    scheduleReadBack();
}

const UnsettledChange *UnsettledChanges::madeRemoval(const std::optional<JiraIssue> &read,
                                                     const QList<UnsettledChange> &changes)
{
    const auto removal = std::find_if(changes.cbegin(), changes.cend(), [&](const UnsettledChange &change) {
        return change.removesIssue()
            && (read ? change.isMadeIn(*read).value_or(false) : change.isMadeByGoing());
    });
    return removal == changes.cend() ? nullptr : &*removal;
}

bool UnsettledChanges::anyNotMade(const std::optional<JiraIssue> &read, const QList<UnsettledChange> &changes)
{
    // A removal that was made takes the issue with it, so other changes kept beside it are not
    // reported as not made.
    if (madeRemoval(read, changes))
        return false;
    return std::any_of(changes.cbegin(), changes.cend(), [&](const UnsettledChange &change) {
        // A board change gives no verdict and counts as made here. Without an issue, each change
        // the user was told of counts as not made, since a deletion would have returned above.
        return !change.told().isEmpty() && (read ? !change.isMadeIn(*read).value_or(true) : true);
    });
}

} // namespace quillmere
