/*
 * Builds the texts of the two JSON exceptions up front and keeps them as UTF-8 bytes, so that
 * what() can hand out a pointer without allocating or throwing.
 */
#include "DecodingError.h"

namespace quillmere {

// description() reads the other three members, so m_what must stay declared after them in the
// class.
DecodingError::DecodingError(Kind kind, QStringList codingPath, QString debugDescription)
    : m_kind(kind)
    , m_codingPath(std::move(codingPath))
    , m_debugDescription(std::move(debugDescription))
    , m_what(description().toUtf8())
{
}

QString DecodingError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::KeyNotFound:
        return QStringLiteral("Key not found");
    case Kind::ValueNotFound:
        return QStringLiteral("Value not found");
    case Kind::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case Kind::DataCorrupted:
        return QStringLiteral("Data corrupted");
    }
    return {};
}

QString DecodingError::description() const
{
    const QString where = m_codingPath.isEmpty() ? QStringLiteral("the top level") : m_codingPath.join(u'.');
    // One arg call with all three texts leaves a "%1" inside a path or description untouched.
    return QStringLiteral("%1 at %2: %3").arg(kindName(m_kind), where, m_debugDescription);
}

const char *DecodingError::what() const noexcept
{
    return m_what.constData();
}

EncodingError::EncodingError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

} // namespace quillmere
