#pragma once

#include "JiraIssue.h"

#include <QJsonValue>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace quillmere {

// A change to an issue whose outcome was not known. Read back once Jira answers, the issue tells
// whether it was made; what the panel said of it then gives way to that, and a user who left the
// issue is told over the main window, in words that name it.
class UnsettledChange
{
public:
    // A change made on the board, which tells of it there: the read-back only shows what Jira holds.
    UnsettledChange() = default;
    // Field `fieldKey`, which the user knows as `fieldName`, set to `sent`, as the update sent it.
    static UnsettledChange edit(const QString &fieldKey, const QString &fieldName, const QJsonValue &sent);
    static UnsettledChange transition(const QString &targetStatusId);
    static UnsettledChange deletion();
    static UnsettledChange archive();

    // The panel told the user `said` when the write ended with `failure` (after `failedPrefix`
    // had it been known to fail); found not made, it says so in the same words.
    void setTold(const QString &said, const QString &failedPrefix, std::exception_ptr failure);
    const QString &told() const { return m_told; }
    const QString &notMadeText() const { return m_notMade; }

    // The title of a notice of the change to an issue the user left ("Status Not Changed").
    const QString &noticeTitle() const { return m_noticeTitle; }
    // Its text when the change to `key` was not made for `reason`.
    QString noticeText(const QString &key, const QString &reason) const;
    // Its text when the change to `key`, its outcome not known, was found not made.
    QString notMadeNotice(const QString &key) const;
    // The change's hold (IssueService::holdChange), kept while the change waits to be read back:
    // quitting meanwhile asks first.
    void keepHeld(std::shared_ptr<void> change) { m_held = std::move(change); }

    // An edit's field and the value it sent; empty for any other change.
    const QString &editedField() const { return m_fieldKey; }
    const QJsonValue &sentValue() const { return m_sent; }

    // Whether `issue`, as Jira holds it now, holds the change; none for a change made on the board.
    std::optional<bool> isMadeIn(const JiraIssue &issue) const;
    // Jira answered 404 for the issue: a delete is made; anything else finds the issue gone.
    bool isMadeByGoing() const { return m_kind == Kind::Deletion; }
    // Made, the change takes the issue off the board and out of the panel.
    bool removesIssue() const { return m_kind == Kind::Deletion || m_kind == Kind::Archive; }

private:
    enum class Kind { OnBoard, Edit, Transition, Deletion, Archive };

    UnsettledChange(Kind kind, QString noticeTitle, QString noticePrefix);

    Kind m_kind = Kind::OnBoard;
    QString m_fieldKey; // an edit's field
    QJsonValue m_sent; // an edit's value, a transition's target status id
    QString m_told;
    QString m_notMade;
    std::exception_ptr m_failure;
    QString m_noticeTitle;
    QString m_noticePrefix; // "%1" is the issue's key
    std::shared_ptr<void> m_held;
};

} // namespace quillmere
