/*
 * A local HTTP server that answers from registered routes and can be told to misbehave. Each
 * request is decoded, matched to a route and recorded before a matching injected fault is taken;
 * the fault may drop, delay, hold or replace the answer. respond() then writes the result at once,
 * after a delay, or when releaseHeldAnswers is called. Routes, faults and the request log all
 * match against the path in its percent-encoded form.
 */
#include "FakeJiraServer.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <memory>

namespace quillmere {

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

// Jira decodes queries as forms do: "+" is a space, then percent-decoding.
QString decodeQueryPart(QByteArray part)
{
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

// Splits before decoding, so an encoded "&" or "=" stays inside its value. The first "=" ends the
// name: "jql=project=ORB" gives the value "project=ORB". A part without "=" gets a null value, and
// order and repeats are kept.
QList<QPair<QString, QString>> decodeQuery(const QByteArray &encodedQuery)
{
    QList<QPair<QString, QString>> items;
    if (encodedQuery.isEmpty())
        return items;
    for (const QByteArray &pair : encodedQuery.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            items.append({decodeQueryPart(pair), QString()});
        else
            items.append({decodeQueryPart(pair.left(equals)), decodeQueryPart(pair.mid(equals + 1))});
    }
    return items;
}

// The pattern must cover the whole path, so a route for one path does not also catch the longer
// paths below it.
QRegularExpression anchored(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

bool matches(const QByteArray &method, const QRegularExpression &pattern,
             const FakeJiraServer::Request &request)
{
    return method == request.method && pattern.match(QString::fromLatin1(request.encodedPath)).hasMatch();
}

} // namespace

// Gives the first of repeated items. A missing item and an empty one look alike here; hasQueryItem
// tells them apart.
QString FakeJiraServer::Request::queryValue(const QString &name) const
{
    for (const auto &item : query) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

QStringList FakeJiraServer::Request::queryValues(const QString &name) const
{
    QStringList values;
    for (const auto &item : query) {
        if (item.first == name)
            values.append(item.second);
    }
    return values;
}

bool FakeJiraServer::Request::hasQueryItem(const QString &name) const
{
    return std::any_of(query.cbegin(), query.cend(), [&](const auto &item) { return item.first == name; });
}

QByteArray FakeJiraServer::Request::header(const QByteArray &name) const
{
    // Names are stored in lower case by handleRequest, so lookups ignore case as HTTP requires.
    return headers.value(name.toLower());
}

QJsonValue FakeJiraServer::Request::json() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Undefined marks a body that is not valid JSON, an empty one included, which keeps it
    // distinct from a valid empty object.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (document.isArray())
        return document.array();
    return document.object();
}

FakeJiraServer::Response FakeJiraServer::Response::json(const QJsonValue &value, int status)
{
    QByteArray body;
    if (value.isObject())
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        body = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
    return raw(body, "application/json;charset=UTF-8", status);
}

FakeJiraServer::Response FakeJiraServer::Response::raw(const QByteArray &body, const QByteArray &contentType,
                                                       int status)
{
    Response response;
    response.status = status;
    response.body = body;
    response.contentType = contentType;
    return response;
}

FakeJiraServer::Response FakeJiraServer::Response::paced(std::shared_ptr<PacedBody> body,
                                                         const QByteArray &contentType)
{
    Response response;
    response.pacedBody = std::move(body);
    response.contentType = contentType;
    return response;
}

// A piece has at least one byte; with zero, sendNext would never make progress.
FakeJiraServer::PacedBody::PacedBody(QByteArray body, qsizetype pieceSize)
    : m_body(std::move(body))
    , m_pieceSize(std::max<qsizetype>(1, pieceSize))
{
}

// Sends the first piece and keeps the responder and the socket for the rest. respond() has already
// announced the full length, so the client waits until sendNext has delivered the remaining bytes.
// A body of 10 bytes in pieces of 4 goes out as 4, 4 and 2.
void FakeJiraServer::PacedBody::begin(std::shared_ptr<QHttpServerResponder> responder, QTcpSocket *socket)
{
    m_responder = std::move(responder);
    m_socket = socket;
    const QByteArray first = m_body.left(m_pieceSize);
    // The responder ends the headers with the body's first bytes; the rest goes to the socket.
    m_responder->writeBody(first);
    m_sent = first.size();
}

void FakeJiraServer::PacedBody::sendNext()
{
    // Does nothing before begin() or after the last piece, so extra calls are harmless.
    if (!m_socket || !m_responder || isComplete())
        return;
    const QByteArray piece = m_body.mid(m_sent, m_pieceSize);
    m_socket->write(piece);
    m_sent += piece.size();
}

FakeJiraServer::Response FakeJiraServer::Response::empty(int status)
{
    Response response;
    response.status = status;
    return response;
}

FakeJiraServer::Response FakeJiraServer::Response::jiraError(int status, const QStringList &errorMessages,
                                                             const QJsonObject &errors)
{
    return json(QJsonObject {{QStringLiteral("errorMessages"), QJsonArray::fromStringList(errorMessages)},
                             {QStringLiteral("errors"), errors}},
                status);
}

FakeJiraServer::Response FakeJiraServer::Response::redirect(const QUrl &location, int status)
{
    return empty(status).withHeader("Location", location.toEncoded());
}

FakeJiraServer::Response &FakeJiraServer::Response::withHeader(const QByteArray &name,
                                                               const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

FakeJiraServer::FakeJiraServer(QObject *parent)
    : QAbstractHttpServer(parent)
{
    // Port 0 lets the system pick a free port, so several servers can run side by side. Both ports
    // lead to the same handleRequest and share one set of routes.
    m_port = listen(QHostAddress::LocalHost, 0);
    m_mediaPort = listen(QHostAddress::LocalHost, 0);
}

FakeJiraServer::~FakeJiraServer() = default;

QUrl FakeJiraServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl FakeJiraServer::mediaBaseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_mediaPort));
}

void FakeJiraServer::grantAccessToken(const QString &token, std::optional<QDateTime> expiresAt)
{
    m_accessTokens.insert(token, expiresAt);
}

void FakeJiraServer::revokeAccessToken(const QString &token)
{
    m_accessTokens.remove(token);
}

// Accepts a bearer token that was granted and has not expired. A token granted without an expiry
// stays valid until it is revoked; one with an expiry is refused from that very moment on.
bool FakeJiraServer::isAuthorized(const Request &request) const
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return false;
    // The token starts after the seven characters of "Bearer ".
    const auto granted = m_accessTokens.constFind(QString::fromUtf8(authorization.mid(7)));
    if (granted == m_accessTokens.cend())
        return false;
    return !granted.value() || QDateTime::currentDateTimeUtc() < *granted.value();
}

void FakeJiraServer::route(const QByteArray &method, const QString &pathPattern, Handler handler)
{
    // Prepended, so a later registration is tried first and can override an earlier route for the
    // same path.
    m_routes.prepend({method, anchored(pathPattern), std::move(handler)});
}

void FakeJiraServer::injectFault(const QByteArray &method, const QString &pathPattern, const Fault &fault,
                                 int calls)
{
    // A fault with no calls would never count down to zero in takeFault and so would never be
    // removed. Faults are appended, which makes the oldest matching one apply first.
    if (calls > 0)
        m_faults.append({method, anchored(pathPattern), fault, calls});
}

void FakeJiraServer::clearFaults()
{
    m_faults.clear();
}

void FakeJiraServer::releaseHeldAnswers()
{
    // The list is emptied before the answers run, so an answer held meanwhile waits for the next
    // release. The answers go out in the order they were held.
    const QList<std::function<void()>> held = std::exchange(m_heldAnswers, {});
    for (const auto &answer : held)
        answer();
}

QList<FakeJiraServer::Request> FakeJiraServer::receivedRequests(const QByteArray &method,
                                                                const QString &pathPattern) const
{
    const QRegularExpression pattern = anchored(pathPattern);
    QList<Request> found;
    for (const Request &request : m_received) {
        if (matches(method, pattern, request))
            found.append(request);
    }
    return found;
}

// Takes every request itself and returns true on each path, even when no answer will be sent.
bool FakeJiraServer::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    const QUrl url = httpRequest.url();
    Request request;
    request.method = methodName(httpRequest.method());
    request.encodedPath = url.path(QUrl::FullyEncoded).toLatin1();
    request.path = url.path(QUrl::FullyDecoded);
    request.query = decodeQuery(url.query(QUrl::FullyEncoded).toLatin1());
    for (const auto &header : httpRequest.headers())
        request.headers.insert(header.first.toLower(), header.second);
    request.body = httpRequest.body();
    // A copy: the handler may register routes of its own.
    const Handler handler = findRoute(request);

    // Recorded after findRoute has filled in the captures and before faults apply, so requests
    // that are dropped or left hanging still appear in receivedRequests.
    m_received.append(request);
    emit requestReceived(request.method, request.path);

    const std::optional<Fault> fault = takeFault(request);
    const Connection connection = fault ? fault->connection : Connection::Answer;
    // No responder is created and the socket stays open, so the client waits until its own
    // timeout.
    if (connection == Connection::Hang)
        return true;
    // The handler's changes take effect but its response is thrown away: the client loses the
    // connection without learning that the request succeeded.
    if (connection == Connection::ActThenDrop && handler)
        handler(request);
    if (connection != Connection::Answer) {
        // Closed once this request's handling is over, as a lost connection would be.
        QTimer::singleShot(m_latency, this, [socket = QPointer<QTcpSocket>(socket)] {
            // The socket may be gone by the time the timer fires, and QPointer is null then.
            if (socket)
                socket->abort();
        });
        return true;
    }
    Response response;
    // As with a dropped connection, the request can take effect while the client is told that it
    // failed.
    if (fault && fault->status && fault->actFirst && handler)
        handler(request);
    if (fault && fault->status)
        response = Response::jiraError(
            *fault->status,
            {fault->errorMessage.isEmpty() ? QStringLiteral("Injected failure") : fault->errorMessage});
    else if (handler)
        response = handler(request);
    else
        response = Response::jiraError(
            404,
            {QStringLiteral("No route for %1 %2").arg(QString::fromLatin1(request.method), request.path)});
    // Cut off in the middle of a string, so the client's JSON parser fails while the status and
    // content type stay as they were.
    if (fault && fault->malformedBody)
        response.body = "{\"errorMessages\": [\"truncated";
    if (fault && !fault->retryAfter.isEmpty())
        response.withHeader("Retry-After", fault->retryAfter);

    respond(httpRequest, socket, response, m_latency + (fault ? fault->delay : std::chrono::milliseconds(0)),
            fault && fault->held);
    return true;
}

void FakeJiraServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    respond(request, socket, Response::jiraError(404, {QStringLiteral("Not found")}), m_latency);
}

// Returns the first matching route's handler, or an empty one, which handleRequest answers with a
// 404. It also fills request.captures, where index 0 is the pattern's first group.
FakeJiraServer::Handler FakeJiraServer::findRoute(Request &request) const
{
    const QString encodedPath = QString::fromLatin1(request.encodedPath);
    for (const Route &route : m_routes) {
        if (route.method != request.method)
            continue;
        const QRegularExpressionMatch match = route.pattern.match(encodedPath);
        if (!match.hasMatch())
            continue;
        // Decoded after matching, so an encoded slash does not split a segment: "a%2Fb" matches
        // [^/]+ and is captured as "a/b".
        for (int i = 1; i <= route.pattern.captureCount(); ++i)
            request.captures.append(
                QString::fromUtf8(QByteArray::fromPercentEncoding(match.captured(i).toLatin1())));
        return route.handler;
    }
    return {};
}

// The first matching fault alone decides, and later ones wait until it is used up. With spared 1
// and two calls, the first request passes, the second and third fail, and the fourth passes again.
std::optional<FakeJiraServer::Fault> FakeJiraServer::takeFault(const Request &request)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (!matches(it->method, it->pattern, request))
            continue;
        if (it->fault.spared > 0) {
            --it->fault.spared;
            return std::nullopt;
        }
        // Copied before the entry may be erased, since erasing would destroy the fault being
        // returned.
        const Fault fault = it->fault;
        if (--it->remaining == 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

// Writes the response at once, after the delay, or on release. A held answer ignores the delay.
void FakeJiraServer::respond(const QHttpServerRequest &request, QTcpSocket *socket, const Response &response,
                             std::chrono::milliseconds delay, bool held)
{
    // The responder is made now because the request is not available later. It can be moved but
    // not copied, so a shared pointer lets the closure be stored in a std::function.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    auto write = [responder, response, connection = QPointer<QTcpSocket>(socket)] {
        // The client may have given up and closed the connection while the answer waited.
        if (!connection)
            return;
        responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
        if (!response.contentType.isEmpty())
            responder->writeHeader("Content-Type", response.contentType);
        for (const auto &header : response.headers)
            responder->writeHeader(header.first, header.second);
        if (response.pacedBody) {
            responder->writeHeader("Content-Length", QByteArray::number(response.pacedBody->body().size()));
            // The paced body takes over the responder here and writes the first piece; whoever
            // holds the body sends the rest.
            response.pacedBody->begin(responder, connection);
            return;
        }
        responder->writeHeader("Content-Length", QByteArray::number(response.body.size()));
        responder->writeBody(response.body);
    };
    if (held)
        m_heldAnswers.append(write);
    else if (delay.count() > 0)
        QTimer::singleShot(delay, this, write);
    else
        write();
}

} // namespace quillmere
