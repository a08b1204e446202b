// The request executor and the retry policy of JiraAPIClient.
#include "JiraAPIClient.h"
#include "JiraErrorResponse.h"
#include "NetworkingLog.h"
#include "ResponseText.h"
#include "TransferError.h"

#include <algorithm>
#include <cmath>

namespace quillmere {

namespace {

// Counted in characters of the decoded text, not in bytes. It bounds how much of a body that
// failed to decode reaches the debug log.
constexpr qsizetype undecodableBodyCut = 1000;
constexpr qsizetype errorBodyCut = 500;

// The error body's combined message; a body that is not Jira's error shape gives none.
std::optional<QString> errorBodyMessage(const QByteArray &body)
{
    // Callers are already handling a failed status, so a body in another shape must not replace
    // that status with a decoding failure. Exceptions other than DecodingError still pass through.
    try {
        return decodeJson<JiraErrorResponse>(body).combinedMessage();
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

QString urlText(const HTTPRequest &request)
{
    return request.url.isEmpty() ? QStringLiteral("unknown") : request.url.toString();
}

// The last segment of the URL's path, decoded only once split off so that an encoded "/" stays
// inside it; "Resource" when there is no URL.
QString resourceName(const HTTPRequest &request)
{
    // For a path ending in "issue/PROJ-7/" the trailing slash goes first and the text after the
    // last remaining slash is "PROJ-7". Without the loop the segment would be empty and the name
    // would fall back to "Resource".
    QString path = request.url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    const QString segment = path.mid(path.lastIndexOf(u'/') + 1);
    if (request.url.isEmpty() || segment.isEmpty())
        return QStringLiteral("Resource");
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

QString cutBody(const QByteArray &body, qsizetype characters)
{
    // Decoding comes before cutting, so the cut cannot fall inside a multi-byte sequence.
    const std::optional<QString> text = ResponseText::utf8(body);
    return text ? ResponseText::firstCharacters(*text, characters) : QStringLiteral("unknown");
}

} // namespace

// Turns one exchange into either the body of a 2xx answer or a thrown APIError. The kind of that
// error is what retryWait() judges, so moving a status to another error here also changes whether
// it is tried again.
QCoro::Task<QByteArray> JiraAPIClient::performChecked(HTTPRequest request, CancellationToken cancellation)
{
    Response response;
    try {
        // The request is not moved, because its URL and isWrite() are still needed below. Only
        // TransferError is translated; other exceptions reach the caller unchanged.
        response = co_await sendAuthorized(request, std::move(cancellation));
    } catch (const TransferError &error) {
        qCCritical(lcNetworking, "Network error: %s", error.what());
        // The original failure travels inside the APIError. current_exception() has to be called
        // within the handler, as outside it there is no exception to capture.
        throw APIError::networkError(std::current_exception());
    }
    if (!response.isHttp)
        throw APIError::invalidRequest(QStringLiteral("Invalid response type"));

    const qint64 status = response.statusCode;
    const QByteArray &body = response.body;
    qCDebug(lcNetworking, "Response status: %lld, body size: %lld bytes", status, qint64(body.size()));

    if (status >= 200 && status <= 299)
        co_return body;
    switch (status) {
    case 401: {
        const std::optional<QString> message = errorBodyMessage(body);
        qCCritical(lcNetworking, "Unauthorized request (401): %s - %s", qUtf8Printable(urlText(request)),
                   qUtf8Printable(message.value_or(QStringLiteral("no details"))));
        qCDebug(lcNetworking, "401 response body: %s",
                qUtf8Printable(ResponseText::utf8(body).value_or(QStringLiteral("unknown"))));
        // Jira's message goes to the log only; the thrown error is given no details, unlike the
        // 403 below.
        throw APIError::unauthorized();
    }
    case 403: {
        qCCritical(lcNetworking, "Forbidden request (403): %s", qUtf8Printable(urlText(request)));
        const std::optional<QString> message = errorBodyMessage(body);
        qCDebug(lcNetworking, "403 response body: %s",
                qUtf8Printable(message.value_or(QStringLiteral("unknown"))));
        throw APIError::httpError(403, message);
    }
    case 404:
        qCCritical(lcNetworking, "Not found (404): %s", qUtf8Printable(urlText(request)));
        throw APIError::notFound(resourceName(request));
    case 429: {
        // The log shows a missing value as 0, but the error keeps the two apart: with no usable
        // value the first wait in retryWait() is 2 seconds, while an explicit 0 means no wait.
        const std::optional<double> retryAfter =
            ResponseText::parseRetryAfter(response.header("Retry-After"));
        qCCritical(lcNetworking, "Rate limited, retry after: %f seconds", retryAfter.value_or(0.0));
        throw APIError::rateLimited(retryAfter);
    }
    default:
        break;
    }
    // Everything outside 2xx that the switch did not throw for arrives here, redirects included:
    // 503 becomes a server error, while 304 or 422 becomes a plain HTTP error.
    const std::optional<QString> message = errorBodyMessage(body);
    const QString shownMessage = message.value_or(QStringLiteral("unknown"));
    if (status >= 500 && status <= 599) {
        qCCritical(lcNetworking, "Server error %lld: %s", status, qUtf8Printable(shownMessage));
        qCDebug(lcNetworking, "Server error response body: %s", qUtf8Printable(cutBody(body, errorBodyCut)));
        throw APIError::serverError(status, message, request.isWrite());
    }
    qCCritical(lcNetworking, "HTTP error %lld: %s", status, qUtf8Printable(shownMessage));
    qCDebug(lcNetworking, "HTTP error response body: %s", qUtf8Printable(cutBody(body, errorBodyCut)));
    throw APIError::httpError(status, message);
}

void JiraAPIClient::logUndecodableBody(const DecodingError &error, const QByteArray &body) const
{
    qCCritical(lcNetworking, "Decoding error: %s", error.what());
    // The body is logged at debug level only, and left out altogether when it cannot be read as
    // text.
    if (const std::optional<QString> text = ResponseText::utf8(body))
        qCDebug(lcNetworking, "Response body: %s",
                qUtf8Printable(ResponseText::firstCharacters(*text, undecodableBodyCut)));
}

// Gives the pause before the next try, or nothing when the error is final. Attempts count from 0,
// hence the attempt + 1 in the logs: with a limit of 3, attempts 0, 1 and 2 may wait and attempt 3
// gives up.
std::optional<Seconds> JiraAPIClient::retryWait(const APIError &error, const HTTPRequest &request,
                                                qint64 attempt) const
{
    if (attempt >= maxRetries)
        return std::nullopt;
    switch (error.kind()) {
    case APIError::Kind::RateLimited: {
        const std::optional<double> retryAfter = error.retryAfter();
        // A finite server value is held between 0 and longestRetryAfter, so -5 gives 0. A missing,
        // infinite or NaN value falls back to 2, 4, 6 seconds and so on; NaN must not reach clamp,
        // whose comparisons cannot bound it. Writes are repeated here as well, since isWrite() is
        // not consulted.
        const Seconds wait = retryAfter && std::isfinite(*retryAfter)
            ? std::clamp(Seconds(*retryAfter), Seconds(0), longestRetryAfter)
            : Seconds(2.0 * double(attempt + 1));
        qCInfo(lcNetworking, "Rate limited, retrying after %f seconds (attempt %lld/%lld)", wait.count(),
               attempt + 1, maxRetries);
        return wait;
    }
    case APIError::Kind::NetworkError:
    case APIError::Kind::ServerError: {
        // The first try may have made the change already.
        if (request.isWrite())
            return std::nullopt;
        // The wait grows by one second each time: 1, 2, 3.
        const Seconds wait(double(attempt + 1));
        qCInfo(lcNetworking, "Transient error, retrying after %f seconds (attempt %lld/%lld)", wait.count(),
               attempt + 1, maxRetries);
        return wait;
    }
    // A 401 was renewed and sent again once already (sendAuthorized); the same token is never
    // sent again.
    case APIError::Kind::TokenRefreshFailed:
        return Seconds(1.0);
    default:
        return std::nullopt;
    }
}

} // namespace quillmere
