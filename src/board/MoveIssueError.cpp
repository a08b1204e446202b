/*
 * Keeps a failed board change together with its cause and words it for the user. The private
 * constructor is reached through three factories: one sets a target column and no cause, the other
 * two carry the thrown error and leave the column empty. The kind they set then picks the wording
 * in both message methods.
 */
#include "MoveIssueError.h"

#include "APIError.h"
#include "WriteFailureText.h"

namespace quillmere {

MoveIssueError::MoveIssueError(Kind kind, QString issueKey, QString targetColumn,
                               std::exception_ptr underlying)
    : m_kind(kind)
    , m_issueKey(std::move(issueKey))
    , m_targetColumn(std::move(targetColumn))
    , m_underlying(std::move(underlying))
{
    // Built once and kept, because what() hands out a pointer into these bytes. It has to follow
    // the initializers, since userMessage() reads the members.
    m_what = userMessage().toUtf8();
}

bool MoveIssueError::isOutcomeUnknown() const
{
    // A NotMade error also carries its cause, but that move's outcome is settled, so the kind is
    // checked first. The qualified name is needed because the member hides the free function.
    return m_kind == Kind::NetworkError && quillmere::isOutcomeUnknown(m_underlying);
}

MoveIssueError MoveIssueError::noValidTransition(const QString &issueKey, const QString &targetColumn)
{
    return MoveIssueError(Kind::NoValidTransition, issueKey, targetColumn, nullptr);
}

MoveIssueError MoveIssueError::networkError(std::exception_ptr underlying, const QString &issueKey)
{
    return MoveIssueError(Kind::NetworkError, issueKey, {}, std::move(underlying));
}

MoveIssueError MoveIssueError::notMade(const QString &issueKey, std::exception_ptr underlying)
{
    return MoveIssueError(Kind::NotMade, issueKey, {}, std::move(underlying));
}

QString MoveIssueError::userMessage() const
{
    switch (m_kind) {
    case Kind::NoValidTransition:
        // Passing both values in one arg() call keeps a "%1" or "%2" inside a column name from
        // being replaced in turn.
        return QStringLiteral("Cannot move %1 to %2. No valid workflow transition available.")
            .arg(m_issueKey, m_targetColumn);
    case Kind::NetworkError:
        return writeFailureText(QStringLiteral("Failed to move issue: "), m_underlying,
                                QStringLiteral("The board shows where the issue is at its next refresh."));
    case Kind::NotMade:
        return notMadeText(QStringLiteral("Failed to move issue: "), m_underlying);
    }
    Q_UNREACHABLE();
}

QString MoveIssueError::noticeMessage() const
{
    const QString failed = QStringLiteral("Failed to move %1: ").arg(m_issueKey);
    switch (m_kind) {
    case Kind::NoValidTransition:
        return userMessage();
    case Kind::NetworkError:
        return writeFailureText(failed, m_underlying);
    case Kind::NotMade:
        return notMadeText(failed, m_underlying);
    }
    Q_UNREACHABLE();
}

} // namespace quillmere
