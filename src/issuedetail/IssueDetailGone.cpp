// An issue that Jira no longer has: deleted elsewhere, or out of the user's sight.
#include "APIError.h"
#include "IssueDetailLog.h"
#include "IssueDetailViewModel.h"

namespace quillmere {

bool IssueDetailViewModel::isNotFound(const std::exception_ptr &error)
{
    const std::optional<APIError> apiError = APIError::of(error);
    return apiError && apiError->kind() == APIError::Kind::NotFound;
}

QString IssueDetailViewModel::goneNotice() const
{
    return m_issueKey && isGone(*m_issueKey) ? goneMessage(*m_issueKey) : QString();
}

QString IssueDetailViewModel::goneReason(const QString &key)
{
    return QStringLiteral("%1 is no longer in Jira: it was deleted, or you can no longer see it.").arg(key);
}

QString IssueDetailViewModel::goneMessage(const QString &key)
{
    return goneReason(key)
        + QStringLiteral(" Nothing more is sent for it; what you typed stays here to copy.");
}

void IssueDetailViewModel::markGone(const QString &key, quint64 generation)
{
    if (isGone(key))
        return;
    qCWarning(lcIssueDetailViewModel, "Issue %s is no longer in Jira", qUtf8Printable(key));
    m_goneKeys.insert(key);
    // The notice says it all; a failure shown before it is the same 404.
    if (isShown(key, generation)) {
        setSaveError(std::nullopt);
        emit goneNoticeChanged();
    }
    if (onIssueGone)
        onIssueGone(key);
}

void IssueDetailViewModel::forgetGone(const QString &key)
{
    if (m_goneKeys.remove(key) && m_issueKey == key)
        emit goneNoticeChanged();
}

} // namespace quillmere
