#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace quillmere {

// What the identity service or the gateway answered: any HTTP status counts as an answer.
struct AuthHttpAnswer
{
    int statusCode = 0;
    QByteArray body;
};

// A request of the sign-in's own: 60 seconds without progress end it.
QNetworkRequest makeAuthRequest(const QUrl &url);

// Sends one request and waits for its answer. Throws TransportError when no HTTP answer came,
// and OAuthError(InvalidResponse) for an answer without a status.
QCoro::Task<AuthHttpAnswer> sendAuthRequest(QNetworkAccessManager &network, QNetworkRequest request,
                                            QByteArray verb, QByteArray body = {});

} // namespace quillmere
