#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quillmere {

// An attachment upload that did not produce an attachment.
class AttachmentError : public std::exception
{
public:
    enum class Kind { UploadFailed, FileTooLarge, UnsupportedFileType };

    static AttachmentError uploadFailed(QString reason);
    static AttachmentError fileTooLarge(qint64 maxSize);
    static AttachmentError unsupportedFileType(QString fileType);

    Kind kind() const { return m_kind; }
    QString userMessage() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    AttachmentError(Kind kind, QString text, qint64 maxSize);

    Kind m_kind;
    QString m_text; // the reason, or the file type
    qint64 m_maxSize = 0;
    QByteArray m_what;
};

} // namespace quillmere
