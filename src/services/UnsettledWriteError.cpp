/*
 * Builds the message once, in the constructor, so that what() can return a pointer into stored
 * bytes; m_what has to stay declared after m_write and m_reason, which its initialiser reads.
 */
#include "UnsettledWriteError.h"

namespace quillmere {

UnsettledWriteError::UnsettledWriteError(QString write, QString reason)
    : m_write(std::move(write))
    , m_reason(std::move(reason))
    , m_what(userMessage().toUtf8())
{
}

QString UnsettledWriteError::userMessage() const
{
    return QStringLiteral("The answer to the last %1 was lost, and whether Jira made it could not be checked "
                          "(%2). Nothing was sent; try again.")
        .arg(m_write, m_reason);
}

} // namespace quillmere
