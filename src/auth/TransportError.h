#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>

namespace quillmere {

// A request that got no HTTP answer at all: no connection, a time-out, an aborted transfer.
class TransportError : public std::exception
{
public:
    using Kind = QNetworkReply::NetworkError;

    TransportError(Kind kind, QString description);

    Kind kind() const { return m_kind; }
    // Qt's own description of the failure.
    QString userMessage() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_description;
    QByteArray m_what;
};

} // namespace quillmere
