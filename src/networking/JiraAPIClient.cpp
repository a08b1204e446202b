#include "JiraAPIClient.h"

#include "FileBodyStream.h"
#include "NetworkingLog.h"
#include "SilenceWatch.h"
#include "TransferError.h"
#include "WriteOnceBody.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace quillmere {

namespace {

QByteArray compactJson(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A bare scalar: written inside an array, then unwrapped.
    return QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
}

// Enough for the hop of an attachment's content to the media store, and no loops.
constexpr int longestRedirectChain = 10;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Network and proxy failures mean there is no complete answer, even when a status line came;
// but a 407 is an answer (Qt files it among the proxy errors).
bool isTransferFailure(QNetworkReply::NetworkError error, const QVariant &status)
{
    if (error == QNetworkReply::ProxyAuthenticationRequiredError && status.isValid())
        return false;
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// Failures that leave no doubt that nothing reached the service.
bool nothingWasSent(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError
        || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolInvalidOperationError;
}

} // namespace

const QUrl JiraAPIClient::defaultApiGateway = QUrl(QStringLiteral("https://api.atlassian.com"));

JiraAPIClient::JiraAPIClient(QUrl apiGateway, QObject *parent)
    : QObject(parent)
    , m_apiGateway(std::move(apiGateway))
{
    // send() follows redirects itself, leaving the token off for other origins; Qt's default
    // policy would carry the Authorization header to any origin a redirect names.
    m_session.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_bodyWriter.setMaxThreadCount(1);
}

JiraAPIClient::~JiraAPIClient()
{
    m_lifetime.cancel();
    // Each abort resumes the request's coroutine at once, while the client is still whole.
    for (QNetworkReply *reply : m_session.findChildren<QNetworkReply *>())
        reply->abort();
}

JiraAPIClient::Tally::Tally(JiraAPIClient *client, int JiraAPIClient::*count, bool counts)
    : m_client(counts ? client : nullptr)
    , m_count(count)
    , m_session(client->m_sessionNumber)
{
    if (!m_client)
        return;
    ++(m_client->*m_count);
    emit m_client->changesInFlightChanged();
}

JiraAPIClient::Tally::~Tally()
{
    if (!m_client || m_client->m_sessionNumber != m_session)
        return;
    --(m_client->*m_count);
    emit m_client->changesInFlightChanged();
}

JiraAPIClient::ChangeHold JiraAPIClient::holdChange(QString name)
{
    const quint64 change = ++m_changesBegun;
    m_heldChanges.emplace(change, HeldChange {std::move(name)});
    ++m_changesInFlight;
    emit changesInFlightChanged();
    // The hold points at its change's number, so that it can be marked.
    return ChangeHold(new quint64(change), [client = QPointer<JiraAPIClient>(this)](void *held) {
        const std::unique_ptr<quint64> change(static_cast<quint64 *>(held));
        if (!client)
            return;
        const auto found = client->m_heldChanges.find(*change);
        if (found == client->m_heldChanges.end())
            return;
        client->m_unknownOutcomes -= found->second.outcomeUnknown;
        client->m_heldChanges.erase(found);
        --client->m_changesInFlight;
        emit client->changesInFlightChanged();
    });
}

void JiraAPIClient::markOutcomeUnknown(const ChangeHold &change)
{
    if (!change)
        return;
    const auto found = m_heldChanges.find(*static_cast<const quint64 *>(change.get()));
    if (found == m_heldChanges.end() || found->second.outcomeUnknown)
        return;
    found->second.outcomeUnknown = true;
    ++m_unknownOutcomes;
    emit changesInFlightChanged();
}

JiraAPIClient::ChangeHold JiraAPIClient::holdOutcomeLookup()
{
    return std::make_shared<Tally>(this, &JiraAPIClient::m_outcomeLookups);
}

QStringList JiraAPIClient::changesInFlightNames() const
{
    QStringList names;
    for (const auto &[change, held] : m_heldChanges) {
        if (!held.name.isEmpty())
            names.append(held.name);
    }
    return names;
}

void JiraAPIClient::configure(const QString &cloudId, std::shared_ptr<TokenProvider> tokenProvider)
{
    m_cloudId = cloudId;
    m_tokenProvider = std::move(tokenProvider);
}

void JiraAPIClient::clearConfiguration()
{
    m_cloudId.reset();
    m_tokenProvider.reset();
    // Ended before its requests are: what they come back with belongs to no session.
    endSession();
    m_signIn.cancel();
    m_signIn = CancellationToken();
}

void JiraAPIClient::endSession()
{
    ++m_sessionNumber;
    // The holds still alive let go of nothing when they go: their changes are gone already.
    m_heldChanges.clear();
    m_changesInFlight = 0;
    m_unknownOutcomes = 0;
    m_outcomeLookups = 0;
    m_writesInFlight = 0;
    m_writesUnanswered = 0;
    emit sessionEnded();
    emit changesInFlightChanged();
}

QCoro::Task<HTTPRequest> JiraAPIClient::buildRequest(JiraEndpoint endpoint)
{
    return buildRequestWithBody(std::move(endpoint), {});
}

QCoro::Task<HTTPRequest> JiraAPIClient::buildRequestWithBody(JiraEndpoint endpoint,
                                                             std::function<QJsonValue()> encodeBody)
{
    if (!hasCloudId())
        throw APIError::invalidCloudId();
    const std::optional<QUrl> url = endpoint.url(*m_cloudId, m_apiGateway);
    if (!url)
        throw APIError::invalidRequest(QStringLiteral("Invalid URL for endpoint: ") + endpoint.description());
    const QString token = co_await accessToken();

    HTTPRequest request;
    request.url = *url;
    request.method = endpoint.httpMethod();
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader("Accept", "application/json");
    if (encodeBody)
        request.setHeader("Content-Type", "application/json");
    // A long description takes tens of milliseconds to write. Every request takes its turn on
    // the one writer thread, so that requests still leave in the order they were built.
    struct Written
    {
        QByteArray body;
        std::exception_ptr error;
    };
    // A named future: temporaries inside a co_await expression are destroyed twice by this
    // compiler.
    QFuture<Written> writing = QtConcurrent::run(&m_bodyWriter, [encodeBody = std::move(encodeBody)] {
        Written written;
        try {
            if (encodeBody)
                written.body = compactJson(encodeBody());
        } catch (...) {
            written.error = std::current_exception();
        }
        return written;
    });
    const CancellationToken lifetime = m_lifetime;
    Written written = co_await writing;
    // The client may have gone meanwhile.
    if (lifetime.isCancelled())
        throw CancellationError();
    if (written.error)
        std::rethrow_exception(written.error);
    request.body = std::move(written.body);
    qCDebug(lcNetworking, "%s %s", request.method.constData(), qUtf8Printable(request.url.toString()));
    co_return request;
}

QCoro::Task<QString> JiraAPIClient::accessToken()
{
    const CancellationToken lifetime = m_lifetime;
    if (const std::shared_ptr<TokenProvider> provider = m_tokenProvider)
        co_await provider->refreshTokenIfNeeded();
    // The client may have gone during the refresh, which outlives it.
    if (lifetime.isCancelled())
        throw CancellationError();
    // A sign-out during the refresh leaves no provider.
    const std::shared_ptr<TokenProvider> provider = m_tokenProvider;
    if (!provider)
        throw APIError::unauthorized();
    co_return co_await provider->currentAccessToken();
}

bool JiraAPIClient::isSameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &url) {
        return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && port(a) == port(b);
}

QByteArray JiraAPIClient::Response::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QCoro::Task<JiraAPIClient::Response> JiraAPIClient::send(HTTPRequest request, CancellationToken cancellation,
                                                         QIODevice *sink)
{
    const QUrl origin = request.url;
    const QByteArray authorization = request.header("Authorization");
    for (int redirects = 0;; ++redirects) {
        const Response response = co_await sendOnce(request, cancellation, sink);
        const QByteArray location = response.header("Location");
        if (!response.isHttp || !isRedirect(response.statusCode) || location.isEmpty())
            co_return response;
        if (redirects == longestRedirectChain)
            throw TransferError(QNetworkReply::TooManyRedirectsError, QStringLiteral("Too many redirects."));
        const QUrl target = request.url.resolved(QUrl::fromEncoded(location));
        const bool secure = target.scheme() == QLatin1String("https");
        const bool stillPlain =
            target.scheme() == QLatin1String("http") && request.url.scheme() == QLatin1String("http");
        if (!target.isValid() || !(secure || stillPlain))
            throw TransferError(QNetworkReply::InsecureRedirectError,
                                QStringLiteral("Refused an insecure redirect."));

        request.url = target;
        // The token belongs to the origin it was meant for: another origin gets the request without it.
        request.headers.removeIf([](const auto &header) {
            return header.first.compare("Authorization", Qt::CaseInsensitive) == 0;
        });
        if (!authorization.isEmpty() && isSameOrigin(target, origin))
            request.setHeader("Authorization", authorization);
        // As browsers do: 303, and 301 or 302 after anything but a GET, continue as a GET without body.
        const bool becomesGet = response.statusCode == 303
            || ((response.statusCode == 301 || response.statusCode == 302) && request.method != "GET");
        if (becomesGet) {
            request.method = "GET";
            request.body.clear();
            request.fileBody.reset();
            request.headers.removeIf([](const auto &header) {
                return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            });
        }
    }
}

QCoro::Task<JiraAPIClient::Response> JiraAPIClient::sendAuthorized(HTTPRequest request,
                                                                   CancellationToken cancellation)
{
    Response response = co_await send(request, cancellation);
    const QByteArray authorization = request.header("Authorization");
    const std::shared_ptr<TokenProvider> provider = m_tokenProvider;
    if (!response.isHttp || response.statusCode != 401 || !authorization.startsWith("Bearer ") || !provider)
        co_return response;
    // The service refuses an unknown token before acting on the request, so sending it once
    // more, even a create, cannot do anything twice.
    const QString rejected = QString::fromUtf8(authorization.mid(7));
    const QString renewed = co_await provider->renewRejectedToken(rejected);
    if (renewed == rejected || m_tokenProvider != provider)
        co_return response;
    qCInfo(lcNetworking, "Token refused before its expiry; sending once more with a renewed token");
    request.setHeader("Authorization", "Bearer " + renewed.toUtf8());
    co_return co_await send(std::move(request), std::move(cancellation));
}

QCoro::Task<JiraAPIClient::Response> JiraAPIClient::sendOnce(HTTPRequest request,
                                                             CancellationToken cancellation, QIODevice *sink)
{
    if (cancellation.isCancelled())
        throw TransferError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    // A request built for a session that has ended never leaves with its token.
    if (request.hasHeader("Authorization") && !m_tokenProvider)
        throw CancellationError();
    const CancellationToken signIn = m_signIn;

    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    // A plain GET also serves URLs that are not HTTP, which custom verbs do not.
    const bool isWrite = request.isWrite();
    QNetworkReply *sent = nullptr;
    FileBodyStream *fileBody = nullptr;
    if (request.fileBody) {
        // Streamed as it is read: Qt would otherwise gather the whole body first.
        fileBody = new FileBodyStream(*request.fileBody);
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, request.fileBody->size());
        networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        sent = m_session.sendCustomRequest(networkRequest, request.method, fileBody);
        fileBody->setParent(sent);
        connect(fileBody, &FileBodyStream::failed, sent, &QNetworkReply::abort, Qt::QueuedConnection);
    } else if (!isWrite && request.body.isEmpty()) {
        sent = m_session.get(networkRequest);
    } else if (!isWrite) {
        sent = m_session.sendCustomRequest(networkRequest, request.method, request.body);
    } else {
        auto *body = new WriteOnceBody(request.body);
        sent = m_session.sendCustomRequest(networkRequest, request.method, body);
        body->setParent(sent);
    }
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        sent, [](QNetworkReply *r) { r->deleteLater(); });
    new SilenceWatch(sent, std::min(request.timeout, m_timeouts.idle));
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    deadline.start(int(m_timeouts.resource.count()));
    connect(cancellation.notifier(), &CancellationNotifier::cancelled, reply.get(), &QNetworkReply::abort);
    connect(signIn.notifier(), &CancellationNotifier::cancelled, reply.get(), &QNetworkReply::abort);

    // A 2xx body for the sink goes there as it arrives, so the reply holds little of it at a
    // time; any other body is kept for the response.
    QByteArray received;
    bool unwritten = false;
    QNetworkReply *const stream = reply.get();
    const auto drain = [&received, &unwritten, stream, sink] {
        const int code = stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray chunk = stream->readAll();
        if (code < 200 || code > 299) {
            received += chunk;
        } else if (!unwritten && sink->write(chunk) != chunk.size()) {
            unwritten = true;
            stream->abort();
        }
    };
    QMetaObject::Connection streaming;
    if (sink) {
        stream->setReadBufferSize(downloadBufferSize);
        streaming = connect(stream, &QNetworkReply::readyRead, stream, drain);
    }

    co_await stream;
    disconnect(streaming);
    if (sink && !unwritten)
        drain();
    if (unwritten)
        throw TransferError(QNetworkReply::UnknownContentError,
                            QStringLiteral("The download could not be written: ") + sink->errorString());
    if (signIn.isCancelled() || m_lifetime.isCancelled())
        throw CancellationError();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // The file was cut off before the body's end, so Jira took nothing.
    if (fileBody && fileBody->failure() && error == QNetworkReply::OperationCanceledError)
        throw *fileBody->failure();
    if (isTransferFailure(error, status) || (error != QNetworkReply::NoError && !status.isValid())) {
        // Qt reports both time limits as a cancellation; only the token's is one.
        const bool timedOut = error == QNetworkReply::OperationCanceledError && !cancellation.isCancelled();
        TransferError failure = timedOut
            ? TransferError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."))
            : TransferError(error, reply->errorString());
        if (isWrite && !nothingWasSent(error))
            failure.setOutcomeUnknown(true);
        throw failure;
    }
    Response response;
    response.isHttp = status.isValid();
    response.statusCode = status.toInt();
    response.body = received + reply->readAll();
    response.headers = reply->rawHeaderPairs();
    co_return response;
}

} // namespace quillmere
