#pragma once

#include "APIError.h"
#include "BackgroundDecoding.h"
#include "CancellationToken.h"
#include "ContinuousSleep.h"
#include "DecodingError.h"
#include "EmptyResponse.h"
#include "HTTPRequest.h"
#include "JiraAttachment.h"
#include "JiraEndpoint.h"
#include "JsonReader.h"
#include "JsonWriter.h"
#include "TokenProvider.h"
#include "UploadData.h"

#include <QCoroTask>
#include <QIODevice>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quillmere {

template<typename T>
inline constexpr bool isOptional = false;
template<typename T>
inline constexpr bool isOptional<std::optional<T>> = true;

// The one way to Jira Cloud's REST API: builds bearer-authorised requests for the selected
// site, sends them, turns every outcome into a decoded record or one APIError, retries what is
// safe to retry, downloads authorised files and uploads attachments. It lives on the main
// thread; its operations are coroutines, so any number of requests can be in flight.
class JiraAPIClient : public QObject
{
    Q_OBJECT

public:
    using TokenProvider = quillmere::TokenProvider;
    // How the retry logic waits; tests replace it so that nothing really sleeps. It throws
    // CancellationError when the token is cancelled during the wait.
    using Sleeper = std::function<QCoro::Task<>(Seconds wait, CancellationToken cancellation)>;

    struct SessionTimeouts
    {
        std::chrono::milliseconds idle {30000}; // the longest silence on any request
        std::chrono::milliseconds resource {300000}; // the longest whole exchange
    };

    static constexpr qint64 maxRetries = 3;
    // The longest wait a Retry-After can ask for; a larger value waits this long.
    static constexpr Seconds longestRetryAfter {60.0};
    static const QUrl defaultApiGateway; // https://api.atlassian.com

    // `apiGateway` is where every REST URL and the token's origin come from; tests and the demo
    // point it at the fake Jira Cloud.
    explicit JiraAPIClient(QUrl apiGateway = defaultApiGateway, QObject *parent = nullptr);
    // Ends every request and retry wait under way with CancellationError.
    ~JiraAPIClient() override;

    const QUrl &apiGateway() const { return m_apiGateway; }
    const std::optional<QString> &cloudId() const { return m_cloudId; }
    const std::shared_ptr<TokenProvider> &tokenProvider() const { return m_tokenProvider; }

    // Sign-in with a selected site, and sign-out. Sign-out ends the session: every change held
    // for it, every lookup and write counted, goes at once (changesInFlight is 0), whoever keeps
    // one of its writes for a later look forgets it (sessionEnded), the requests and waits under
    // way end, and a request built before it is never sent.
    void configure(const QString &cloudId, std::shared_ptr<TokenProvider> tokenProvider);
    void clearConfiguration();
    // Counts the sessions ended: work begun in an earlier one keeps nothing for this one.
    quint64 session() const { return m_sessionNumber; }

    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    void setSessionTimeouts(SessionTimeouts timeouts) { m_timeouts = timeouts; }

    // The authorised request for a call on the selected site. Fails, in this order, with
    // invalidCloudId, invalidRequest (no URL), the provider's refresh error, unauthorized (no
    // provider), the provider's token error, or the body's EncodingError.
    QCoro::Task<HTTPRequest> buildRequest(JiraEndpoint endpoint);
    // The same with a JSON body: a record with toJson(), a list of them, or a QJsonValue.
    template<typename Body>
    QCoro::Task<HTTPRequest> buildRequest(JiraEndpoint endpoint, Body body)
    {
        return buildRequestWithBody(std::move(endpoint), [body = std::move(body)]() -> QJsonValue {
            // The model's writer first: it refuses what JSON cannot hold, such as NaN.
            if constexpr (requires { toJsonValue(body); })
                return toJsonValue(body);
            else
                return QJsonValue(body);
        });
    }

    // Sends the request once and decodes a 2xx body as T; every failure is one APIError.
    template<typename T>
    QCoro::Task<T> performRequest(HTTPRequest request, CancellationToken cancellation = {})
    {
        const Tally counted(this, &JiraAPIClient::m_writesInFlight, request.isWrite());
        co_return co_await performOnce<T>(std::move(request), std::move(cancellation));
    }

    // performRequest, sent again with the very same request after a wait when the failure may
    // pass: at most maxRetries more times. A request that creates something is sent again only
    // after a 429. Cancelling the token ends a wait at once with CancellationError.
    template<typename T>
    QCoro::Task<T> performWithRetry(HTTPRequest request, qint64 attempt = 0,
                                    CancellationToken cancellation = {})
    {
        const Tally counted(this, &JiraAPIClient::m_writesInFlight, request.isWrite());
        for (;; ++attempt) {
            std::optional<APIError> failure;
            try {
                co_return co_await performOnce<T>(request, cancellation);
            } catch (const APIError &error) {
                failure = error;
            }
            const std::optional<Seconds> wait = retryWait(*failure, request, attempt);
            if (!wait) {
                if (request.isWrite() && !failure->isOutcomeUnknown())
                    emit changeNotMade();
                throw *failure;
            }
            // The wait ends with the session and the client, too: neither sends anything more.
            co_await m_sleeper(*wait, CancellationToken::either(cancellation, sessionEnd()));
        }
    }

    // Waits as the retries do; ends with CancellationError when the session ends or the client goes.
    QCoro::Task<> pause(Seconds wait) { return m_sleeper(wait, sessionEnd()); }

    // Writes sent and not yet answered, those waiting to be sent again included.
    int writesInFlight() const { return m_writesInFlight; }

    // A change the user made, counted from the moment it is shown until its outcome is known, the
    // lookups before its write included. Counted while any copy of the hold lives. `name` says
    // what it is to the user ("the deletion of ORB-8"); quitting names what it would lose.
    using ChangeHold = std::shared_ptr<void>;
    ChangeHold holdChange(QString name = {});
    // The held change's write went unanswered, or answered that it may have been made: it stays
    // held until a later read of Jira settles it, and Jira may have made it meanwhile.
    void markOutcomeUnknown(const ChangeHold &change);
    // A read of Jira found the held change not made: waiting for it to quit ends.
    void markNotMade() { emit changeNotMade(); }
    // Held while a write whose answer was lost is looked up in Jira.
    ChangeHold holdOutcomeLookup();
    int changesInFlight() const { return m_changesInFlight; }
    // The names of the changes held now, oldest first; a change held without a name is left out.
    QStringList changesInFlightNames() const;
    // Whether Jira may have made a change that it has not confirmed: a write is sent and not
    // answered, one whose answer was lost is being looked up, or a change waits to be read back.
    bool mayHaveUnconfirmedChanges() const
    {
        return m_writesUnanswered > 0 || m_outcomeLookups > 0 || m_unknownOutcomes > 0;
    }

    // The bytes behind an absolute URL on the API gateway, fetched with the user's token. A URL
    // of another origin is refused before any token is read; a redirect to another origin is
    // followed without the token. Transfer failures are thrown as TransferError; an answer that
    // is not 2xx is networkError.
    QCoro::Task<QByteArray> fetchData(QUrl url, CancellationToken cancellation = {});

    // An attachment's bytes, and its thumbnail, by attachment id through the gateway. The "content"
    // and "thumbnail" URLs of an attachment name the site's own host, which does not take an OAuth
    // token; the gateway answers with a redirect to the media store, followed without the token.
    QCoro::Task<QByteArray> downloadAttachmentContent(QString attachmentId,
                                                      CancellationToken cancellation = {});
    QCoro::Task<QByteArray> downloadAttachmentThumbnail(QString attachmentId,
                                                        CancellationToken cancellation = {});
    // The attachment's bytes written to `sink` as they arrive, so that a file of any size never
    // sits in memory: at most downloadBufferSize bytes wait in the reply at a time. Fails like
    // fetchData, and with TransferError when the sink takes fewer bytes than it is given; what
    // was written before a failure stays in the sink.
    QCoro::Task<> downloadAttachmentContent(QString attachmentId, QIODevice &sink,
                                            CancellationToken cancellation = {});
    static constexpr qint64 downloadBufferSize = 256 * 1024;

    // Posts one file to an issue as a multipart form and returns the attachments Jira reports.
    // Sent again only after a 429, which Jira answers without storing the file. A file on disk
    // is read as it is sent, afresh for each send, and fails with LocalFileError when it cannot
    // be read or is no longer as it was chosen.
    QCoro::Task<QList<JiraAttachment>> upload(QString issueIdOrKey, QString filename, UploadData data,
                                              std::optional<QString> mimeType = std::nullopt);

    // A MIME type for a file name, from its extension; "application/octet-stream" when unknown.
    static QString mimeType(const QString &fileName);

signals:
    // Any of the counts above, or the names, changed.
    void changesInFlightChanged();
    // A write failed, or a change was found not made: the user has it to try again.
    void changeNotMade();
    // Sign-out ended the session, before its requests end: nothing of it is looked for or told.
    void sessionEnded();

private:
    // Adds one to a count of the client while it lives, and tells of each change.
    class Tally
    {
    public:
        Tally(JiraAPIClient *client, int JiraAPIClient::*count, bool counts = true);
        ~Tally();
        Tally(const Tally &) = delete;
        Tally &operator=(const Tally &) = delete;

    private:
        QPointer<JiraAPIClient> m_client;
        int JiraAPIClient::*m_count;
        quint64 m_session = 0; // an ended session's counts were let go with it
    };

    // performRequest without counting the write: the retrying executor counts it once.
    template<typename T>
    QCoro::Task<T> performOnce(HTTPRequest request, CancellationToken cancellation)
    {
        std::optional<Tally> unanswered;
        unanswered.emplace(this, &JiraAPIClient::m_writesUnanswered, request.isWrite());
        const QByteArray body = co_await performChecked(std::move(request), std::move(cancellation));
        unanswered.reset();
        if constexpr (std::is_same_v<T, EmptyResponse>) {
            if (body.isEmpty())
                co_return EmptyResponse {};
        }
        // An optional record: absent for an empty body (a 204), decoded otherwise (a 207).
        if constexpr (isOptional<T>) {
            if (body.isEmpty())
                co_return T {};
        }
        // Decoded on a worker, the body is taken back after the client may have gone.
        try {
            if constexpr (isOptional<T>)
                co_return co_await decodeJsonInBackground<typename T::value_type>(body, m_lifetime);
            else
                co_return co_await decodeJsonInBackground<T>(body, m_lifetime);
        } catch (const DecodingError &error) {
            logUndecodableBody(error, body);
            throw APIError::decodingError(std::current_exception());
        }
    }

    struct Response
    {
        bool isHttp = false;
        int statusCode = 0;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;

        QByteArray header(const QByteArray &name) const;
    };

    // The bytes of an attachment endpoint, returned, or written to `sink` when there is one.
    QCoro::Task<QByteArray> downloadFromGateway(JiraEndpoint endpoint, CancellationToken cancellation,
                                                QIODevice *sink = nullptr);
    QCoro::Task<QByteArray> fetchFromGateway(QUrl url, CancellationToken cancellation, QIODevice *sink);
    QCoro::Task<HTTPRequest> buildRequestWithBody(JiraEndpoint endpoint,
                                                  std::function<QJsonValue()> encodeBody);
    // The refresh, the second look at the provider, and the token.
    QCoro::Task<QString> accessToken();
    bool hasCloudId() const { return m_cloudId && !m_cloudId->isEmpty(); }
    // Cancelled by sign-out or by the client's end, whichever comes first.
    CancellationToken sessionEnd() const { return CancellationToken::either(m_signIn, m_lifetime); }
    void endSession();
    bool isGatewayOrigin(const QUrl &url) const { return isSameOrigin(url, m_apiGateway); }
    static bool isSameOrigin(const QUrl &a, const QUrl &b);

    // One exchange, redirects followed; throws TransferError when there is no HTTP answer to read.
    // With a sink, the body of a 2xx answer goes to the sink as it arrives instead of into the
    // response.
    QCoro::Task<Response> send(HTTPRequest request, CancellationToken cancellation,
                               QIODevice *sink = nullptr);
    // send(), and once more with a renewed token when the service refused the one it carried.
    QCoro::Task<Response> sendAuthorized(HTTPRequest request, CancellationToken cancellation);
    QCoro::Task<Response> sendOnce(HTTPRequest request, CancellationToken cancellation, QIODevice *sink);
    // The executor up to decoding: the 2xx body, or the APIError of the outcome.
    QCoro::Task<QByteArray> performChecked(HTTPRequest request, CancellationToken cancellation);
    void logUndecodableBody(const DecodingError &error, const QByteArray &body) const;
    // The wait before the next send, or nothing when the failure ends the call.
    std::optional<Seconds> retryWait(const APIError &error, const HTTPRequest &request, qint64 attempt) const;

    QNetworkAccessManager m_session;
    QUrl m_apiGateway;
    std::shared_ptr<TokenProvider> m_tokenProvider;
    std::optional<QString> m_cloudId;
    // Cancelled by sign-out: the requests of the session that ended are aborted.
    CancellationToken m_signIn;
    SessionTimeouts m_timeouts;
    Sleeper m_sleeper = continuousSleep;
    // Cancelled when the client is destroyed: its requests and waits end then, with
    // CancellationError, instead of staying suspended for good.
    CancellationToken m_lifetime;
    quint64 m_sessionNumber = 0;
    int m_writesInFlight = 0;
    int m_writesUnanswered = 0; // on their way, no answer yet
    int m_outcomeLookups = 0;
    int m_changesInFlight = 0;
    int m_unknownOutcomes = 0; // held changes marked so
    struct HeldChange
    {
        QString name;
        bool outcomeUnknown = false;
    };
    // The changes held now, by the order they began in.
    std::map<quint64, HeldChange> m_heldChanges;
    quint64 m_changesBegun = 0;
    // Writes request bodies off the caller's thread, one at a time.
    QThreadPool m_bodyWriter;
};

} // namespace quillmere
