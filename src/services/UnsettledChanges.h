#pragma once

#include "JiraIssue.h"
#include "RelookSchedule.h"
#include "UnsettledChange.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace quillmere {

class IssueService;

// The session's changes to issues whose outcome is not known, by issue key, whichever view made
// them. Each is held meanwhile (quitting and signing out ask first) and read back on the schedule
// of the lookups for lost writes (RelookSchedule), whatever is shown and whether the board
// refreshes or not, until Jira answers: the issue read, or its 404, settles every change kept for
// it. Whoever shows the user the issue, or tells them over the main window, hears of it.
class UnsettledChanges : public QObject
{
    Q_OBJECT

public:
    explicit UnsettledChanges(IssueService &issueService, QObject *parent = nullptr);

    // Keeps `change` to `key` until a read-back settles it; looking starts soon again.
    void keep(const QString &key, UnsettledChange change);
    bool contains(const QString &key) const { return m_changes.contains(key); }
    // A later write Jira answered settled what is kept for `key` (a delete or an archive made).
    void drop(const QString &key) { m_changes.remove(key); }
    // The session ends: nothing more is read back, and what was kept goes untold.
    void clear();

    // Reads back every issue with kept changes now, unless a read-back is under way; the schedule
    // goes on after it.
    QCoro::Task<> readBack();
    void startReadBack() { readBack(); }

    // A delete or an archive among `changes` that `read` (none: a 404) shows made; null when none.
    static const UnsettledChange *madeRemoval(const std::optional<JiraIssue> &read,
                                              const QList<UnsettledChange> &changes);

signals:
    // Jira answered for `key`: `read` is the issue as it holds it now, none when it answered 404.
    // `changes` are those that read settles; those found not made were told to the client already
    // (IssueService::markNotMade), and their holds go once every receiver heard.
    void readBackDone(const QString &key, const std::optional<JiraIssue> &read,
                      const QList<UnsettledChange> &changes);

private:
    void scheduleReadBack();
    // Whether a change the user was told of is not in `read` (none: the issue is gone).
    static bool anyNotMade(const std::optional<JiraIssue> &read, const QList<UnsettledChange> &changes);

    IssueService &m_issueService;
    QHash<QString, QList<UnsettledChange>> m_changes;
    QTimer m_timer;
    RelookSchedule m_schedule;
    bool m_reading = false;
    // Counts clear(): a read-back that began before it settles nothing.
    quint64 m_session = 0;
};

} // namespace quillmere
