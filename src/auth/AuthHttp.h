#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include <chrono>

namespace quillmere {

// What the identity service or the gateway answered: any HTTP status counts as an answer.
struct AuthHttpAnswer
{
    int statusCode = 0;
    QByteArray body;
};

// A request of the sign-in's own: `timeout` without progress ends it.
QNetworkRequest makeAuthRequest(const QUrl &url,
                                std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Sends one request and waits for its answer. Throws TransportError when no HTTP answer came,
// and OAuthError(InvalidResponse) for an answer without a status.
QCoro::Task<AuthHttpAnswer> sendAuthRequest(QNetworkAccessManager &network, QNetworkRequest request,
                                            QByteArray verb, QByteArray body = {});

} // namespace quillmere
