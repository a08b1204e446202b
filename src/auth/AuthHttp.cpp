/*
 * Sends a single sign-in request as a coroutine and sorts the outcome into an HTTP answer or an
 * exception. Callers judge the status code themselves.
 */
#include "AuthHttp.h"

#include "OAuthError.h"
#include "TransportError.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>

#include <memory>

namespace quillmere {

QNetworkRequest makeAuthRequest(const QUrl &url, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout.count()));
    return request;
}

QCoro::Task<AuthHttpAnswer> sendAuthRequest(QNetworkAccessManager &network, QNetworkRequest request,
                                            QByteArray verb, QByteArray body)
{
    // The deleter uses deleteLater() because the coroutine may resume from within one of the
    // reply's own signals, where deleting it directly would pull the object from under its caller.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        network.sendCustomRequest(request, verb, body), [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status is tested before error(), because Qt also reports an error for statuses such as
    // 401, and those must reach the caller as answers with their body.
    if (!status.isValid()) {
        // Only the transfer time-out and the end of the network manager's owner abort a request;
        // the owner drops whatever it is told.
        if (reply->error() == QNetworkReply::OperationCanceledError)
            throw TransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."));
        if (reply->error() != QNetworkReply::NoError)
            throw TransportError(reply->error(), reply->errorString());
        throw OAuthError(OAuthError::Kind::InvalidResponse);
    }
    co_return AuthHttpAnswer {status.toInt(), reply->readAll()};
}

} // namespace quillmere
