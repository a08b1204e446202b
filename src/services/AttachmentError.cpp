/*
 * Builds upload errors through one factory per kind, each passing only the text or the size its
 * message uses. The message is built once and kept as UTF-8, so that what() can return a pointer
 * into it.
 */
#include "AttachmentError.h"

namespace quillmere {

// userMessage() already runs in the initializer list and reads the other members, so m_what must
// stay declared after them.
AttachmentError::AttachmentError(Kind kind, QString text, qint64 maxSize)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_maxSize(maxSize)
    , m_what(userMessage().toUtf8())
{
}

AttachmentError AttachmentError::uploadFailed(QString reason)
{
    return AttachmentError(Kind::UploadFailed, std::move(reason), 0);
}

AttachmentError AttachmentError::fileTooLarge(qint64 maxSize)
{
    return AttachmentError(Kind::FileTooLarge, QString(), maxSize);
}

AttachmentError AttachmentError::unsupportedFileType(QString fileType)
{
    return AttachmentError(Kind::UnsupportedFileType, std::move(fileType), 0);
}

QString AttachmentError::userMessage() const
{
    switch (m_kind) {
    case Kind::UploadFailed:
        return QStringLiteral("Failed to upload attachment: ") + m_text;
    case Kind::FileTooLarge:
        // Whole megabytes, rounded down: 10485760 gives 10 and 1572864 gives 1.
        return QStringLiteral("File exceeds maximum size of %1 MB").arg(m_maxSize / 1048576);
    case Kind::UnsupportedFileType:
        return QStringLiteral("File type '%1' is not supported").arg(m_text);
    }
    return {};
}

} // namespace quillmere
