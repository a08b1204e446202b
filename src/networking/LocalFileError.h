#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quillmere {

// A file chosen for upload that could not be sent as it was chosen: it cannot be read, or it
// changed after it was chosen. Nothing reached Jira: the request was cut off before its end.
class LocalFileError : public std::exception
{
public:
    enum class Kind { Unreadable, Changed };

    static LocalFileError unreadable(QString fileName, QString reason);
    static LocalFileError changed(QString fileName);

    Kind kind() const { return m_kind; }
    QString userMessage() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    LocalFileError(Kind kind, QString fileName, QString reason);

    Kind m_kind;
    QString m_fileName;
    QString m_reason;
    QByteArray m_what;
};

} // namespace quillmere
