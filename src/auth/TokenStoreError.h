/*
 * Carries the failure's kind, its reason and a ready UTF-8 message for what().
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quillmere {

// The token file could not be written.
class TokenStoreError : public std::exception
{
public:
    enum class Kind { NoDataDirectory, WriteFailed };

    TokenStoreError(Kind kind, QString reason = {});

    Kind kind() const { return m_kind; }
    QString userMessage() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    // Members are initialised in this order; m_what depends on the two before it.
    Kind m_kind;
    QString m_reason;
    QByteArray m_what;
};

} // namespace quillmere
