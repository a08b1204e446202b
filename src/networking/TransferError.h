#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>

namespace quillmere {

// An exchange that ended without a usable HTTP answer: no connection, a time-out, a cancelled
// request, a refused redirect, or (for a download) an answer that was not a success.
class TransferError : public std::exception
{
public:
    TransferError(QNetworkReply::NetworkError code, QString description);

    // The answer of a download was not a 2xx HTTP response.
    static TransferError badServerResponse();

    QNetworkReply::NetworkError code() const { return m_code; }
    bool isCancellation() const { return m_code == QNetworkReply::OperationCanceledError; }

    // The request went out and no answer came: whether a write was carried out is not known.
    bool isOutcomeUnknown() const { return m_outcomeUnknown; }
    void setOutcomeUnknown(bool unknown);

    QString userMessage() const;
    const char *what() const noexcept override { return m_what.constData(); }

    // `description` of a write's end, followed by the sentence that says whether the change was
    // made is not known; any write whose outcome is unknown reads the same.
    static QString withOutcomeUnknown(const QString &description);

private:
    QNetworkReply::NetworkError m_code;
    QString m_description;
    QByteArray m_what;
    bool m_outcomeUnknown = false;
};

} // namespace quillmere
