/*
 * Holds the code and text of a failed exchange, and extends the text when a write's outcome is
 * unknown.
 */
#include "TransferError.h"

namespace quillmere {

TransferError::TransferError(QNetworkReply::NetworkError code, QString description)
    : m_code(code)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

void TransferError::setOutcomeUnknown(bool unknown)
{
    m_outcomeUnknown = unknown;
    // what() returns the stored bytes, so they are rebuilt whenever the flag changes the message.
    m_what = userMessage().toUtf8();
}

QString TransferError::userMessage() const
{
    return m_outcomeUnknown ? withOutcomeUnknown(m_description) : m_description;
}

QString TransferError::withOutcomeUnknown(const QString &description)
{
    // "Timed out" and "Timed out." both come out with one full stop before the added sentence.
    const QString sentence = description.endsWith(u'.') ? description : description + u'.';
    return sentence + QStringLiteral(" Jira did not answer, so whether the change was made is not known.");
}

TransferError TransferError::badServerResponse()
{
    return TransferError(QNetworkReply::UnknownServerError,
                         QStringLiteral("The server returned a bad response."));
}

} // namespace quillmere
