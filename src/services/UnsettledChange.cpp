/*
 * Describes a write to a Jira issue whose outcome is unknown, and later judges from a fresh read
 * of that issue whether the write took effect. Each factory fixes a notice title and a prefix in
 * which %1 stands for the issue key, filled in only when a notice is asked for. setTold() has to
 * run before notMadeText() or notMadeNotice() can give the failure's reason, while isMadeIn()
 * needs only the kind and the value sent.
 */
#include "UnsettledChange.h"

#include "WriteFailureText.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace quillmere {

namespace {

// Whether Jira holds `sent` as `held`: a record sent by its id ({"id": "3"}) comes back whole, a
// list of them in Jira's order, and a cleared field absent.
bool holdsSent(const QJsonValue &held, const QJsonValue &sent)
{
    if (sent.isObject()) {
        if (!held.isObject())
            return false;
        const QJsonObject heldObject = held.toObject();
        const QJsonObject sentObject = sent.toObject();
        // Only the members that were sent are compared, at every depth: {"id": "3"} matches a held
        // {"id": "3", "name": "High"}, and an empty object matches any object.
        for (auto member = sentObject.constBegin(); member != sentObject.constEnd(); ++member)
            if (!holdsSent(heldObject.value(member.key()), member.value()))
                return false;
        return true;
    }
    const QJsonArray heldList = held.toArray();
    if (sent.isArray()) {
        const QJsonArray sentList = sent.toArray();
        // Order is ignored but the sizes must agree: sent [a, b] matches held [b, a], not [b, a,
        // c]. An empty sent list also matches an absent field, because toArray() gives an empty
        // array for anything that is not one.
        return heldList.size() == sentList.size()
            && std::all_of(sentList.begin(), sentList.end(), [&](const QJsonValue &item) {
                   return std::any_of(heldList.begin(), heldList.end(),
                                      [&](const QJsonValue &kept) { return holdsSent(kept, item); });
               });
    }
    if (sent.isNull())
        return held.isNull() || held.isUndefined() || (held.isArray() && heldList.isEmpty());
    return held == sent;
}

} // namespace

UnsettledChange::UnsettledChange(Kind kind, QString noticeTitle, QString noticePrefix)
    : m_kind(kind)
    , m_noticeTitle(std::move(noticeTitle))
    , m_noticePrefix(std::move(noticePrefix))
{
}

UnsettledChange UnsettledChange::edit(const QString &fieldKey, const QString &fieldName,
                                      const QJsonValue &sent)
{
    // arg() with two arguments replaces both markers in one pass, so the literal "%1" put in for
    // %2 survives for the key. With the field name "Priority" the prefix becomes "Failed to save
    // the Priority of %1: ".
    UnsettledChange change(
        Kind::Edit, QStringLiteral("Change Not Saved"),
        QStringLiteral("Failed to save the %1 of %2: ").arg(fieldName, QStringLiteral("%1")));
    change.m_fieldKey = fieldKey;
    change.m_sent = sent;
    return change;
}

UnsettledChange UnsettledChange::transition(const QString &targetStatusId)
{
    UnsettledChange change(Kind::Transition, QStringLiteral("Status Not Changed"),
                           QStringLiteral("Failed to change the status of %1: "));
    change.m_sent = targetStatusId;
    return change;
}

UnsettledChange UnsettledChange::deletion()
{
    return UnsettledChange(Kind::Deletion, QStringLiteral("Issue Not Deleted"),
                           QStringLiteral("Failed to delete %1: "));
}

UnsettledChange UnsettledChange::archive()
{
    return UnsettledChange(Kind::Archive, QStringLiteral("Issue Not Archived"),
                           QStringLiteral("Failed to archive %1: "));
}

void UnsettledChange::setTold(const QString &said, const QString &failedPrefix, std::exception_ptr failure)
{
    m_told = said;
    // Copied, not moved: the pointer is needed again on the next line, and notMadeNotice() later
    // builds its text from the stored failure with another prefix.
    m_failure = failure;
    m_notMade = quillmere::notMadeText(failedPrefix, std::move(failure));
}

QString UnsettledChange::noticeText(const QString &key, const QString &reason) const
{
    return m_noticePrefix.arg(key) + reason;
}

QString UnsettledChange::notMadeNotice(const QString &key) const
{
    return quillmere::notMadeText(m_noticePrefix.arg(key), m_failure);
}

std::optional<bool> UnsettledChange::isMadeIn(const JiraIssue &issue) const
{
    switch (m_kind) {
    case Kind::OnBoard:
        return std::nullopt;
    case Kind::Edit:
        // A field missing from the issue gives an undefined value here, which counts as made when
        // null was sent to clear it.
        return holdsSent(issue.fields->toJson().toObject().value(m_fieldKey), m_sent);
    case Kind::Transition:
        return issue.fields->status && issue.fields->status->id == m_sent.toString();
    case Kind::Deletion:
        // An issue that could be read was not deleted. The 404 that proves a deletion carries no
        // issue and is judged by isMadeByGoing().
        return false;
    case Kind::Archive:
        // Jira still shows an archived issue, with the day it was archived.
        return issue.fields->additionalFields.contains(QStringLiteral("archiveddate"));
    }
    return std::nullopt;
}

} // namespace quillmere
