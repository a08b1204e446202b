/*
 * Makes the errors for a file that could not be sent and words them for the user.
 */
#include "LocalFileError.h"

namespace quillmere {

LocalFileError::LocalFileError(Kind kind, QString fileName, QString reason)
    : m_kind(kind)
    , m_fileName(std::move(fileName))
    , m_reason(std::move(reason))
{
    // what() points into m_what, so the text is built here, once the members that userMessage()
    // reads are set.
    m_what = userMessage().toUtf8();
}

LocalFileError LocalFileError::unreadable(QString fileName, QString reason)
{
    return LocalFileError(Kind::Unreadable, std::move(fileName), std::move(reason));
}

LocalFileError LocalFileError::changed(QString fileName)
{
    return LocalFileError(Kind::Changed, std::move(fileName), QString());
}

QString LocalFileError::userMessage() const
{
    switch (m_kind) {
    case Kind::Unreadable:
        // Both values are filled in by one call, so a "%2" within the file name stays as it is.
        return QStringLiteral("%1 could not be read: %2").arg(m_fileName, m_reason);
    case Kind::Changed:
        return QStringLiteral("%1 changed after it was chosen. Add it again to send it as it is now.")
            .arg(m_fileName);
    }
    return {};
}

} // namespace quillmere
