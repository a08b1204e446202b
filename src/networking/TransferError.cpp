#include "TransferError.h"

namespace quillmere {

TransferError::TransferError(QNetworkReply::NetworkError code, QString description)
    : m_code(code)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

TransferError TransferError::badServerResponse()
{
    return TransferError(QNetworkReply::UnknownServerError,
                         QStringLiteral("The server returned a bad response."));
}

} // namespace quillmere
