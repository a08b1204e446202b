#pragma once

#include <QString>
#include <QStringList>

#include <exception>

namespace quillmere {

// A JSON value did not have the shape a record expects. The coding path names the
// value that failed, from the document's root ("issues", "3", "fields", "status").
class DecodingError : public std::exception
{
public:
    enum class Kind { KeyNotFound, ValueNotFound, TypeMismatch, DataCorrupted };

    DecodingError(Kind kind, QStringList codingPath, QString debugDescription);

    Kind kind() const { return m_kind; }
    const QStringList &codingPath() const { return m_codingPath; }
    const QString &debugDescription() const { return m_debugDescription; }

    // "Type mismatch at issues.3.fields.status: expected an object, found a string"
    QString description() const;
    const char *what() const noexcept override;

    static QString kindName(Kind kind);

private:
    Kind m_kind;
    QStringList m_codingPath;
    QString m_debugDescription;
    QByteArray m_what;
};

// A value cannot be written as JSON (a NaN or an infinite number).
class EncodingError : public std::exception
{
public:
    explicit EncodingError(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace quillmere
