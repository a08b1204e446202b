#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QHttpServerResponder;
class QTcpSocket;

namespace quillmere {

// The fake Jira Cloud that network tests talk to over real HTTP on 127.0.0.1.
//
// The server itself only dispatches: other files register the routes of their part of the
// site (identity service, platform API, agile API) with route(). It records every request it
// receives, and a test can make any route fail on purpose for its next calls with injectFault().
class FakeJiraServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // One request as it reached the server.
    struct Request
    {
        QByteArray method; // "GET", "POST", …
        QString path; // percent-decoded
        QByteArray encodedPath; // as it came on the wire
        QList<QPair<QString, QString>> query; // decoded the way Jira does: "+" is a space
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
        QStringList captures; // the route pattern's captures, each decoded

        QString queryValue(const QString &name) const; // the first value, or a null string
        QStringList queryValues(const QString &name) const;
        bool hasQueryItem(const QString &name) const;
        QByteArray header(const QByteArray &name) const; // any case
        QJsonValue json() const; // the body as JSON (undefined if it is not)
    };

    // A body that leaves in pieces: the first with the answer, each next one when the test calls
    // sendNext(), so that a test sees what the client did with each piece before the next.
    class PacedBody
    {
    public:
        PacedBody(QByteArray body, qsizetype pieceSize);

        const QByteArray &body() const { return m_body; }
        qsizetype sentBytes() const { return m_sent; }
        bool isComplete() const { return m_sent == m_body.size(); }
        // Writes the next piece; nothing before the answer began, once complete, or once the
        // client went away.
        void sendNext();

    private:
        friend class FakeJiraServer;
        void begin(std::shared_ptr<QHttpServerResponder> responder, QTcpSocket *socket);

        QByteArray m_body;
        qsizetype m_pieceSize;
        qsizetype m_sent = 0;
        std::shared_ptr<QHttpServerResponder> m_responder;
        QPointer<QTcpSocket> m_socket;
    };

    // What a route answers.
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType;
        QList<QPair<QByteArray, QByteArray>> headers; // extra headers (Location, Retry-After, …)
        std::shared_ptr<PacedBody> pacedBody; // sent in place of `body` when set

        static Response json(const QJsonValue &value, int status = 200);
        static Response raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
        static Response paced(std::shared_ptr<PacedBody> body, const QByteArray &contentType);
        static Response empty(int status = 204);
        // Jira's error body: {"errorMessages": [...], "errors": {...}}
        static Response jiraError(int status, const QStringList &errorMessages = {},
                                  const QJsonObject &errors = {});
        static Response redirect(const QUrl &location, int status = 302);

        Response &withHeader(const QByteArray &name, const QByteArray &value);
    };

    using Handler = std::function<Response(const Request &)>;

    // What becomes of the connection of a faulty call.
    enum class Connection {
        Answer, // the call is answered
        ActThenDrop, // the handler acts, then the connection closes before any answer
        DropBeforeActing, // the connection closes at once; the handler is not called
        Hang, // nothing happens and nothing is answered while the client waits
    };

    // How a route misbehaves for its next calls. With a status, the route's handler is not
    // called and the answer is that status with a Jira error body; without one, the handler
    // answers and the fault only delays it, adds Retry-After, or spoils the body.
    struct Fault
    {
        std::optional<int> status;
        QByteArray retryAfter; // sent as the Retry-After header when not empty
        std::chrono::milliseconds delay {0};
        bool malformedBody = false; // the body is replaced by text that is not JSON
        Connection connection = Connection::Answer;
        // With a status: the handler acts first, as a gateway that passed the call on to Jira
        // and then answered with an error of its own.
        bool actFirst = false;
        // Matching calls answered as usual before the fault begins: a read that fails only after
        // the one that showed the issue.
        int spared = 0;
        // With a status: Jira's reason in the error body, "Injected failure" when empty. Jira's
        // own can run to hundreds of lines.
        QString errorMessage;
        // The answer waits until releaseHeldAnswers(): a test puts its arrival where it wants.
        bool held = false;
    };

    explicit FakeJiraServer(QObject *parent = nullptr);
    ~FakeJiraServer() override;

    // "http://127.0.0.1:<port>"
    QUrl baseUrl() const;
    // The same server on a second port: another origin, as the media store is another host.
    QUrl mediaBaseUrl() const;

    // The bearer tokens the gateway takes, as the identity service issued them. A token that was
    // never granted, is revoked or has expired is refused by every REST route.
    void grantAccessToken(const QString &token, std::optional<QDateTime> expiresAt = std::nullopt);
    void revokeAccessToken(const QString &token);
    bool isAuthorized(const Request &request) const;

    // Answers `method` requests whose whole path matches `pathPattern` (a regular expression,
    // anchored at both ends, matched against the path as sent, so "%2F" never matches "/").
    // A route registered later wins over an earlier one, so a test can replace a canned answer.
    void route(const QByteArray &method, const QString &pathPattern, Handler handler);

    // The next `calls` requests matching method and path pattern get `fault`. Faults for the
    // same route queue up in the order they were injected.
    void injectFault(const QByteArray &method, const QString &pathPattern, const Fault &fault, int calls = 1);
    void clearFaults();
    // Sends the answers held back by faults so far, in the order their requests came.
    void releaseHeldAnswers();
    // Every answer, and every close a fault makes, comes this much later, as over a slow network,
    // whatever faults are queued; a fault's own delay adds to it.
    void setLatency(std::chrono::milliseconds latency) { m_latency = latency; }

    const QList<Request> &receivedRequests() const { return m_received; }
    // The received requests for one method and path pattern, in order.
    QList<Request> receivedRequests(const QByteArray &method, const QString &pathPattern) const;
    void clearReceivedRequests() { m_received.clear(); }

signals:
    // Emitted when a request has been recorded, before it is answered.
    void requestReceived(const QByteArray &method, const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QRegularExpression pattern;
        Handler handler;
    };
    struct PendingFault
    {
        QByteArray method;
        QRegularExpression pattern;
        Fault fault;
        int remaining;
    };

    // The handler of the newest matching route, with the captures filled in.
    Handler findRoute(Request &request) const;
    std::optional<Fault> takeFault(const Request &request);
    void respond(const QHttpServerRequest &request, QTcpSocket *socket, const Response &response,
                 std::chrono::milliseconds delay, bool held = false);

    quint16 m_port = 0;
    quint16 m_mediaPort = 0;
    QHash<QString, std::optional<QDateTime>> m_accessTokens; // token → expiry
    QList<Route> m_routes;
    QList<PendingFault> m_faults;
    std::chrono::milliseconds m_latency {0};
    QList<Request> m_received;
    QList<std::function<void()>> m_heldAnswers;
};

} // namespace quillmere
