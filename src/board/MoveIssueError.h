#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quillmere {

// Why a move, a rank change or a status change on the board did not happen. Its message is
// the text of the "Cannot Move Issue" alert.
class MoveIssueError : public std::exception
{
public:
    enum class Kind { NoValidTransition, NetworkError, NotMade };

    static MoveIssueError noValidTransition(const QString &issueKey, const QString &targetColumn);
    // `underlying` is the error the issue service threw, kept for whoever needs its details;
    // `issueKey` names the moved issue where the board does not show it.
    static MoveIssueError networkError(std::exception_ptr underlying, const QString &issueKey = {});
    // A move of `issueKey` that ended with `underlying`, its outcome not known then, found not
    // made once the board was read again.
    static MoveIssueError notMade(const QString &issueKey, std::exception_ptr underlying);

    Kind kind() const { return m_kind; }
    const QString &issueKey() const { return m_issueKey; }
    const QString &targetColumn() const { return m_targetColumn; }
    std::exception_ptr underlying() const { return m_underlying; }
    // Jira may have made the move: its answer was lost or was a server error, and the issue could
    // not be read back.
    bool isOutcomeUnknown() const;

    QString userMessage() const;
    // The text told over the window when the move's board is not shown: it names the issue.
    QString noticeMessage() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    MoveIssueError(Kind kind, QString issueKey, QString targetColumn, std::exception_ptr underlying);

    Kind m_kind;
    QString m_issueKey;
    QString m_targetColumn;
    std::exception_ptr m_underlying;
    QByteArray m_what;
};

} // namespace quillmere
