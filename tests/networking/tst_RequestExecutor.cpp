/*
 * Sends requests to a local server that gives whatever answer the test has chosen, and checks the
 * record or error that comes back together with the log lines. The GET and DELETE routes from init
 * return m_answer as it stands when a request arrives, so a test sets it before sending. Injected
 * faults provide delays, silence and outages, and the last test goes through performWithRetry to
 * reach the wait between attempts. The tests that compare the whole log make their LogCapture
 * after building the request, so that only the sending is covered.
 */
#include "FakeJiraServer.h"
#include "JiraAPIClient.h"
#include "JiraUser.h"
#include "NetworkTestSupport.h"
#include "TransferError.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;
using namespace std::chrono_literals;

// These types serve as columns of the test tables, whose cells are stored as QVariant.
Q_DECLARE_METATYPE(APIError::Kind)
Q_DECLARE_METATYPE(FakeJiraServer::Fault)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Decodes as a JiraUser; the bodies below that lack an accountId do not.
const QByteArray userJson = R"({"accountId":"u-1","displayName":"Ada","active":true})";

// Characters of more than one code point each, to see that cuts count what the eye sees.
QString clusters(int count)
{
    // Each cluster is an e and a combining accent: one visible character, two code units in a
    // QString, three bytes in UTF-8. A limit counted in code units would therefore keep only half
    // as many characters as one counted in clusters.
    return QStringLiteral("e\u0301").repeated(count);
}

} // namespace

// One request, one outcome: how every HTTP answer becomes a record or one APIError, and
// what the log says about it.
class tst_RequestExecutor : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_server = std::make_unique<FakeJiraServer>();
        // The handler captures this and reads m_answer at each request, so a test can change the
        // answer between two requests without a new route. POST has no route here; the test that
        // needs one adds it.
        for (const QByteArray method : {"GET", "DELETE"})
            m_server->route(method, QStringLiteral(".*"),
                            [this](const FakeJiraServer::Request &) { return m_answer; });
        m_client = std::make_unique<JiraAPIClient>(m_server->baseUrl());
        m_client->configure(QStringLiteral("cloud-1"), std::make_shared<FakeTokenProvider>());
        // The test object lives for the whole run, so without this the answer of the previous test
        // would carry over.
        m_answer = FakeJiraServer::Response::json(QJsonValue());
    }

    // Each row gives one answer, the error it must become and the log lines after the common
    // status line, which statusToError adds itself. Unauthorized, NotFound and RateLimited carry a
    // status code of 0 and no message, even when the server sent a text.
    void statusToError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<APIError::Kind>("kind");
        QTest::addColumn<qint64>("statusCode");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QStringList>("log"); // %URL% stands for the request's URL

        using K = APIError::Kind;
        const std::optional<QString> none;
        const QByteArray html = "<html><body>Forbidden</body></html>";

        // The server's text goes to the log, but the error holds no message.
        QTest::newRow("401 with a message")
            << 401 << QByteArray(R"({"errorMessages":["Token expired"]})") << K::Unauthorized << qint64(0)
            << none
            << QStringList {"error: Unauthorized request (401): %URL% - Token expired",
                            R"(debug: 401 response body: {"errorMessages":["Token expired"]})"};
        QTest::newRow("401 without a body")
            << 401 << QByteArray() << K::Unauthorized << qint64(0) << none
            << QStringList {"error: Unauthorized request (401): %URL% - no details",
                            "debug: 401 response body: "};
        // These bytes are not UTF-8, so the debug line says unknown. An empty body, as in the row
        // above, is valid text and is logged as empty.
        QTest::newRow("401 not UTF-8")
            << 401 << QByteArray("\xff\xfe") << K::Unauthorized << qint64(0) << none
            << QStringList {"error: Unauthorized request (401): %URL% - no details",
                            "debug: 401 response body: unknown"};
        // For 403 the debug line holds the message taken out of the body, not the raw body as for
        // 401. When no message can be found, as in the HTML of the next row, it says unknown.
        QTest::newRow("403 with a message")
            << 403 << QByteArray(R"({"errorMessages":["No permission"],"errors":{}})") << K::HttpError
            << qint64(403) << std::optional<QString>("No permission")
            << QStringList {"error: Forbidden request (403): %URL%",
                            "debug: 403 response body: No permission"};
        QTest::newRow("403 html") << 403 << html << K::HttpError << qint64(403) << none
                                  << QStringList {"error: Forbidden request (403): %URL%",
                                                  "debug: 403 response body: unknown"};
        // Neither the error nor the log repeats the server's text. What the error does carry is
        // the resource name, checked in notFoundNamesTheLastSegment.
        QTest::newRow("404") << 404 << QByteArray(R"({"errorMessages":["Issue does not exist"]})")
                             << K::NotFound << qint64(0) << none
                             << QStringList {"error: Not found (404): %URL%"};
        // Without the header the log still states a wait, of 0 seconds.
        QTest::newRow("429 without Retry-After")
            << 429 << QByteArray(R"({"errorMessages":["Slow down"]})") << K::RateLimited << qint64(0) << none
            << QStringList {"error: Rate limited, retry after: 0.000000 seconds"};
        QTest::newRow("500 with a message")
            << 500 << QByteArray(R"({"errorMessages":["Boom"]})") << K::ServerError << qint64(500)
            << std::optional<QString>("Boom")
            << QStringList {"error: Server error 500: Boom",
                            R"(debug: Server error response body: {"errorMessages":["Boom"]})"};
        QTest::newRow("503 empty") << 503 << QByteArray() << K::ServerError << qint64(503) << none
                                   << QStringList {"error: Server error 503: unknown",
                                                   "debug: Server error response body: "};
        // The last status that counts as a server error; 600, further down, is an HttpError. A
        // body of {} is valid JSON with no message in it.
        QTest::newRow("599") << 599 << QByteArray("{}") << K::ServerError << qint64(599) << none
                             << QStringList {"error: Server error 599: unknown",
                                             "debug: Server error response body: {}"};
        // With no errorMessages in the body, the text of the field error becomes the message.
        QTest::newRow("400 field errors")
            << 400 << QByteArray(R"({"errors":{"summary":"You must specify a summary"}})") << K::HttpError
            << qint64(400) << std::optional<QString>("You must specify a summary")
            << QStringList {
                   "error: HTTP error 400: You must specify a summary",
                   R"(debug: HTTP error response body: {"errors":{"summary":"You must specify a summary"}})"};
        QTest::newRow("402") << 402 << QByteArray() << K::HttpError << qint64(402) << none
                             << QStringList {"error: HTTP error 402: unknown",
                                             "debug: HTTP error response body: "};
        // A lone \xc3 opens a two-byte UTF-8 sequence that is never completed, so the body is not
        // text and both lines fall back to unknown.
        QTest::newRow("409 not UTF-8")
            << 409 << QByteArray("\xc3") << K::HttpError << qint64(409) << none
            << QStringList {"error: HTTP error 409: unknown", "debug: HTTP error response body: unknown"};
        // Right above 429: a 4xx status without a rule of its own is an HttpError, not a rate
        // limit.
        QTest::newRow("430") << 430 << QByteArray() << K::HttpError << qint64(430) << none
                             << QStringList {"error: HTTP error 430: unknown",
                                             "debug: HTTP error response body: "};
        QTest::newRow("499") << 499 << QByteArray() << K::HttpError << qint64(499) << none
                             << QStringList {"error: HTTP error 499: unknown",
                                             "debug: HTTP error response body: "};
        // Just past the success range, whose last status, 299, is decoded in
        // successDecodesTheBody.
        QTest::newRow("300") << 300 << QByteArray() << K::HttpError << qint64(300) << none
                             << QStringList {"error: HTTP error 300: unknown",
                                             "debug: HTTP error response body: "};
        QTest::newRow("600") << 600 << QByteArray() << K::HttpError << qint64(600) << none
                             << QStringList {"error: HTTP error 600: unknown",
                                             "debug: HTTP error response body: "};
    }

    void statusToError()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(APIError::Kind, kind);
        QFETCH(qint64, statusCode);
        QFETCH(std::optional<QString>, message);
        QFETCH(QStringList, log);

        // Labelled as JSON in each row, the HTML and the broken text included, so only the status
        // and the bytes make the difference.
        m_answer = FakeJiraServer::Response::raw(body, "application/json", status);
        const HTTPRequest request = build(JiraEndpoint::Issue {"ABC-9"});
        LogCapture capture;
        const auto outcome = run(m_client->performRequest<JiraUser>(request));
        const std::optional<APIError> error = outcome.apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), kind);
        QCOMPARE(error->statusCode(), statusCode);
        QCOMPARE(error->message(), message);

        // The size counts the bytes of the raw body: the row with \xff\xfe expects "Response
        // status: 401, body size: 2 bytes".
        QStringList expected {
            QStringLiteral("debug: Response status: %1, body size: %2 bytes").arg(status).arg(body.size())};
        // The server's address is known only once it runs, so the rows hold a placeholder.
        // replace() changes a string in place, hence the copy of the const line.
        for (const QString &line : log)
            expected.append(QString(line).replace(QStringLiteral("%URL%"), request.url.toString()));
        // Compares the complete list, so an extra line fails the test just as a missing or
        // misplaced one does.
        QCOMPARE(capture.formatted(), expected);
    }

    // The name comes from the URL that was asked for, not from the server's answer.
    void notFoundNamesTheLastSegment_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("resource");
        QTest::newRow("issue key") << "/ex/jira/c/rest/api/3/issue/ABC-9"
                                   << "ABC-9";
        QTest::newRow("query left out") << "/ex/jira/c/rest/api/3/issue/X-1/comment?startAt=0"
                                        << "comment";
        // The rule looks at the position alone: the last segment is named even where an issue key
        // stands before it.
        QTest::newRow("transitions, not the issue") << "/ex/jira/c/rest/api/3/issue/X-1/transitions"
                                                    << "transitions";
        // The path is split before it is decoded. Decoding first would turn a%2Fb into two
        // segments and leave only b.
        QTest::newRow("encoded slash stays inside") << "/ex/jira/c/rest/api/3/issue/a%2Fb"
                                                    << "a/b";
        // The empty piece after the final slash is passed over, so the name is never blank here.
        QTest::newRow("trailing slash") << "/ex/jira/c/rest/api/3/board/"
                                        << "board";
    }

    void notFoundNamesTheLastSegment()
    {
        QFETCH(QString, url);
        QFETCH(QString, resource);
        m_answer = FakeJiraServer::Response::jiraError(404, {"Nope"});
        // Filled by hand instead of by buildRequest, so that the path can take forms such as a
        // trailing slash.
        HTTPRequest request;
        request.url = m_server->baseUrl().resolved(QUrl(url, QUrl::TolerantMode));
        const std::optional<APIError> error =
            run(m_client->performRequest<EmptyResponse>(request)).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::NotFound);
        QCOMPARE(error->resource(), resource);
        QCOMPARE(error->userMessage(), resource + QStringLiteral(" not found."));
    }

    // A plain number, whole or fractional, is taken as seconds. A date, a number with letters
    // after it or an infinity leaves retryAfter empty, and the log then shows 0 seconds.
    void retryAfterForms_data()
    {
        QTest::addColumn<QByteArray>("headerName");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<double>>("seconds");
        QTest::addColumn<QString>("line");
        QTest::newRow("30") << QByteArray("Retry-After") << QByteArray("30") << std::optional<double>(30)
                            << "Rate limited, retry after: 30.000000 seconds";
        QTest::newRow("1.5") << QByteArray("Retry-After") << QByteArray("1.5") << std::optional<double>(1.5)
                             << "Rate limited, retry after: 1.500000 seconds";
        QTest::newRow("any letter case")
            << QByteArray("retry-AFTER") << QByteArray("7") << std::optional<double>(7)
            << "Rate limited, retry after: 7.000000 seconds";
        QTest::newRow("http date") << QByteArray("Retry-After") << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT")
                                   << std::optional<double>()
                                   << "Rate limited, retry after: 0.000000 seconds";
        QTest::newRow("letters after")
            << QByteArray("Retry-After") << QByteArray("30abc") << std::optional<double>()
            << "Rate limited, retry after: 0.000000 seconds";
        // Qt's number parsing accepts inf, so a successful parse is not enough: the value has to
        // be finite as well.
        QTest::newRow("infinite") << QByteArray("Retry-After") << QByteArray("inf") << std::optional<double>()
                                  << "Rate limited, retry after: 0.000000 seconds";
    }

    void retryAfterForms()
    {
        QFETCH(QByteArray, headerName);
        QFETCH(QByteArray, value);
        QFETCH(std::optional<double>, seconds);
        QFETCH(QString, line);
        m_answer = FakeJiraServer::Response::jiraError(429).withHeader(headerName, value);
        LogCapture capture;
        const std::optional<APIError> error =
            run(m_client->performRequest<JiraUser>(build(JiraEndpoint::Myself {}))).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::RateLimited);
        QCOMPARE(error->retryAfter(), seconds);
        // Only the last line is compared, because this capture also covers the building of the
        // request.
        QCOMPARE(capture.lines.last().text, line);
    }

    void successDecodesTheBody()
    {
        // Uses the last 2xx status and a content type that is not JSON: the body is decoded all
        // the same. The log comparison below shows that a success leaves just the status line.
        m_answer = FakeJiraServer::Response::raw(userJson, "text/plain", 299);
        const HTTPRequest request = build(JiraEndpoint::Myself {});
        LogCapture capture;
        const auto outcome = run(m_client->performRequest<JiraUser>(request));
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->accountId, QStringLiteral("u-1"));
        QCOMPARE(
            capture.formatted(),
            QStringList {
                QStringLiteral("debug: Response status: 299, body size: %1 bytes").arg(userJson.size())});
    }

    void listsDecodeFromArrays()
    {
        m_answer = FakeJiraServer::Response::raw("[" + userJson + "," + userJson + "]", "application/json");
        const auto two =
            run(m_client->performRequest<QList<JiraUser>>(build(JiraEndpoint::UserSearch {"a"})));
        QVERIFY(two.value);
        QCOMPARE(two.value->size(), 2);

        // An empty array is a good answer with no records in it, not an error.
        m_answer = FakeJiraServer::Response::raw("[]", "application/json");
        const auto none =
            run(m_client->performRequest<QList<JiraUser>>(build(JiraEndpoint::UserSearch {"a"})));
        QVERIFY(none.value);
        QVERIFY(none.value->isEmpty());

        // One element without its accountId fails the whole list; the good element before it is
        // not returned alone.
        m_answer = FakeJiraServer::Response::raw("[" + userJson + R"(,{"displayName":"no id"}])",
                                                 "application/json");
        const auto broken =
            run(m_client->performRequest<QList<JiraUser>>(build(JiraEndpoint::UserSearch {"a"})));
        QVERIFY(broken.apiError());
        QCOMPARE(broken.apiError()->kind(), APIError::Kind::DecodingError);
    }

    // EmptyResponse accepts a body of zero bytes, whatever the 2xx status, or one that is JSON, be
    // it an object, an array or null. White space alone is neither: it has bytes but no JSON
    // value.
    void emptyResponseRules_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("204 empty") << 204 << QByteArray() << true;
        QTest::newRow("200 empty") << 200 << QByteArray() << true;
        QTest::newRow("object") << 200 << QByteArray(R"({"anything":[1,2]})") << true;
        QTest::newRow("array") << 200 << QByteArray("[]") << true;
        QTest::newRow("null") << 200 << QByteArray("null") << true;
        QTest::newRow("white space only") << 200 << QByteArray("  \n") << false;
        QTest::newRow("html") << 200 << QByteArray("<html></html>") << false;
    }

    void emptyResponseRules()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        // All rows are labelled text/html, so the content type cannot be what decides.
        m_answer = FakeJiraServer::Response::raw(body, "text/html", status);
        const auto outcome =
            run(m_client->performRequest<EmptyResponse>(build(JiraEndpoint::DeleteIssue {"X-1"})));
        QCOMPARE(bool(outcome.value), succeeds);
        if (!succeeds) {
            QVERIFY(outcome.apiError());
            QCOMPARE(outcome.apiError()->kind(), APIError::Kind::DecodingError);
        }
    }

    void undecodableBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("loggedBody"); // nothing: no "Response body" line
        // An empty body is still text, so its log line appears with nothing after the prefix. Only
        // the row that is not UTF-8 expects no such line.
        QTest::newRow("empty body for a record") << QByteArray() << std::optional<QString>(QString());
        QTest::newRow("wrong shape") << QByteArray(R"({"displayName":"x"})")
                                     << std::optional<QString>(R"({"displayName":"x"})");
        // 1500 visible characters are cut to 1000, which is 2000 code units here. A cut at 1000
        // code units would leave only 500 of them.
        QTest::newRow("long body cut to 1000 characters")
            << clusters(1500).toUtf8() << std::optional<QString>(clusters(1000));
        QTest::newRow("not UTF-8") << QByteArray("\xff{") << std::optional<QString>();
    }

    void undecodableBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, loggedBody);
        m_answer = FakeJiraServer::Response::raw(body, "application/json");
        const HTTPRequest request = build(JiraEndpoint::Myself {});
        LogCapture capture;
        const auto outcome = run(m_client->performRequest<JiraUser>(request));
        const std::optional<APIError> error = outcome.apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::DecodingError);
        QVERIFY(error->userMessage().startsWith(QStringLiteral("Failed to decode response: ")));
        bool underlyingIsDecodingError = false;
        // An exception_ptr can be examined only by rethrowing it. The catch-all leaves the flag
        // false, so another type fails the check below and does not escape from the test.
        try {
            std::rethrow_exception(error->underlying());
        } catch (const DecodingError &) {
            underlyingIsDecodingError = true;
        } catch (...) {
        }
        QVERIFY(underlyingIsDecodingError);

        // The lines are the status, the decoding error and, if the bytes are text, the body.
        QCOMPARE(capture.lines.size(), loggedBody ? 3 : 2);
        QCOMPARE(capture.lines[1].type, QtCriticalMsg);
        QVERIFY(capture.lines[1].text.startsWith(QStringLiteral("Decoding error: ")));
        if (loggedBody)
            QCOMPARE(capture.lines[2].text, QStringLiteral("Response body: ") + *loggedBody);
    }

    // Covers both branches that log a raw failure body under this limit, each with its own prefix.
    void failureBodiesAreCutTo500Characters_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("server error") << 502 << "Server error response body: ";
        QTest::newRow("other status") << 418 << "HTTP error response body: ";
    }

    void failureBodiesAreCutTo500Characters()
    {
        QFETCH(int, status);
        QFETCH(QString, prefix);
        m_answer = FakeJiraServer::Response::raw(clusters(800).toUtf8(), "text/plain", status);
        LogCapture capture;
        QVERIFY(run(m_client->performRequest<JiraUser>(build(JiraEndpoint::Myself {}))).apiError());
        // Of 800 visible characters 500 remain, that is 1000 code units, and no letter is parted
        // from its accent.
        QCOMPARE(capture.lines.last().text, prefix + clusters(500));
    }

    // A 401 has no limit: all 2000 characters arrive, where the statuses of the test above stop at
    // 500.
    void unauthorizedBodiesAreLoggedWhole()
    {
        m_answer = FakeJiraServer::Response::raw(clusters(2000).toUtf8(), "text/plain", 401);
        LogCapture capture;
        QVERIFY(run(m_client->performRequest<JiraUser>(build(JiraEndpoint::Myself {}))).apiError());
        QCOMPARE(capture.lines.last().text, QStringLiteral("401 response body: ") + clusters(2000));
    }

    // Marks the token and the body with texts that are easy to find. The answer is a 500, so that
    // the failure lines are written, and the capture begins before buildRequest so that both steps
    // are covered.
    void nothingOfTheRequestIsLogged()
    {
        m_server->route("POST", QStringLiteral(".*"), [](const FakeJiraServer::Request &) {
            return FakeJiraServer::Response::raw("<oops>", "text/html", 500);
        });
        auto provider = std::make_shared<FakeTokenProvider>();
        provider->token = QStringLiteral("secret-token-value");
        m_client->configure(QStringLiteral("cloud-1"), provider);
        LogCapture capture;
        const auto request = run(m_client->buildRequest(JiraEndpoint::AddComment {"X-1"},
                                                        QJsonObject {{"body", "private comment text"}}));
        QVERIFY(request.value);
        QVERIFY(run(m_client->performRequest<EmptyResponse>(*request.value)).apiError());
        // With an empty capture the loop below would pass without having checked anything.
        QVERIFY(!capture.lines.isEmpty());
        for (const LogCapture::Line &line : capture.lines) {
            QVERIFY2(!line.text.contains(QStringLiteral("secret-token-value")), qPrintable(line.text));
            QVERIFY2(!line.text.contains(QStringLiteral("private comment text")), qPrintable(line.text));
        }
    }

    // Qt answers a data: URL itself, without HTTP, so the reply has content but no status code.
    // That ends as InvalidRequest, and not even the status line is logged.
    void anAnswerThatIsNotHttp()
    {
        HTTPRequest request;
        request.url = QUrl(QStringLiteral("data:application/json,{}"));
        LogCapture capture;
        const std::optional<APIError> error =
            run(m_client->performRequest<EmptyResponse>(request)).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::InvalidRequest);
        QCOMPARE(error->reason(), QStringLiteral("Invalid response type"));
        QVERIFY(capture.lines.isEmpty());
    }

    void aRefusedConnectionIsANetworkError()
    {
        QUrl closed;
        {
            // Started only to obtain an address. It is destroyed at the end of the block, so
            // nothing listens there when the client connects.
            FakeJiraServer gone;
            closed = gone.baseUrl();
        }
        // The client from init points at a running server, so this test needs one of its own.
        JiraAPIClient client(closed);
        client.configure(QStringLiteral("cloud-1"), std::make_shared<FakeTokenProvider>());
        const auto request = run(client.buildRequest(JiraEndpoint::Myself {}));
        LogCapture capture;
        QVERIFY(request.value);
        const std::optional<APIError> error = run(client.performRequest<JiraUser>(*request.value)).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::NetworkError);
        // Comes before the dereference, since transferError returns nothing if the underlying
        // exception has another type.
        QVERIFY(transferError(*error));
        QCOMPARE(transferError(*error)->code(), QNetworkReply::ConnectionRefusedError);
        // No answer came, so there is no status line before the error.
        QCOMPARE(capture.formatted().size(), 1);
        QVERIFY(capture.formatted().first().startsWith(QStringLiteral("error: Network error: ")));
    }

    // In each row one limit is tight and the other far off, so only the limit under test can end
    // the request: 100 ms of silence, or 150 ms for the exchange as a whole.
    void timeouts_data()
    {
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("resourceMs");
        QTest::newRow("silence") << 100 << 300000;
        QTest::newRow("whole exchange") << 30000 << 150;
    }

    void timeouts()
    {
        QFETCH(int, idleMs);
        QFETCH(int, resourceMs);
        m_client->setSessionTimeouts(
            {std::chrono::milliseconds(idleMs), std::chrono::milliseconds(resourceMs)});
        // The delay lies between the tight limits and the wide ones of 30 s and 300 s. A limit
        // that was not applied would show as an answer after 3 s instead of a timeout.
        m_server->injectFault("GET", QStringLiteral(".*"), {.delay = 3s});
        const std::optional<APIError> error =
            run(m_client->performRequest<JiraUser>(build(JiraEndpoint::Myself {}))).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::NetworkError);
        QCOMPARE(transferError(*error)->code(), QNetworkReply::TimeoutError);
    }

    void cancellationAbortsTheReply()
    {
        // Holds the answer back, so that the cancellation falls between the arrival of the request
        // and its answer.
        m_server->injectFault("GET", QStringLiteral(".*"), {.delay = 5s});
        CancellationToken cancellation;
        // The lambda holds its own copy of the token, so the test relies on copies sharing one
        // state: cancelling this one has to reach the one given to performRequest.
        connect(m_server.get(), &FakeJiraServer::requestReceived, this,
                [cancellation] { cancellation.cancel(); });
        const std::optional<APIError> error =
            run(m_client->performRequest<JiraUser>(build(JiraEndpoint::Myself {}), cancellation)).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::NetworkError);
        // A cancelled transfer has the same kind as a failed one; only the underlying error tells
        // them apart.
        QVERIFY(transferError(*error)->isCancellation());
    }

    // A token cancelled beforehand gives the same kind of error as one cancelled under way, but no
    // request goes out.
    void aCancelledTokenSendsNothing()
    {
        CancellationToken cancellation;
        cancellation.cancel();
        const std::optional<APIError> error =
            run(m_client->performRequest<JiraUser>(build(JiraEndpoint::Myself {}), cancellation)).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::NetworkError);
        // A request that does reach the server, sent after the cancelled one: by the time it is
        // answered, anything the cancelled one had sent would have arrived too.
        m_answer = FakeJiraServer::Response::raw(userJson, "application/json");
        QVERIFY(run(m_client->performRequest<JiraUser>(build(JiraEndpoint::Myself {}))).value);
        QCOMPARE(m_server->receivedRequests().size(), 1);
    }

    // A client destroyed while a request waits for its answer, or for its retry, ends it: the
    // caller hears CancellationError and nothing stays suspended.
    void aDestroyedClientEndsItsRequests_data()
    {
        QTest::addColumn<FakeJiraServer::Fault>("fault");
        QTest::newRow("waiting for the answer")
            << FakeJiraServer::Fault {.connection = FakeJiraServer::Connection::Hang};
        // A 503 counts as transient, so performWithRetry waits for another attempt and does not
        // return the error yet.
        QTest::newRow("waiting to retry") << FakeJiraServer::Fault {.status = 503};
    }

    void aDestroyedClientEndsItsRequests()
    {
        QFETCH(FakeJiraServer::Fault, fault);
        m_server->injectFault("GET", QStringLiteral(".*"), fault);
        // Set up before the request is sent, so that its signal cannot be missed.
        QSignalSpy received(m_server.get(), &FakeJiraServer::requestReceived);
        LogCapture capture;
        // Qualified because the LogCapture variable of the same name hides the function.
        QCoro::Task<Outcome<JiraUser>> pending =
            test::capture(m_client->performWithRetry<JiraUser>(build(JiraEndpoint::Myself {})));
        QVERIFY(received.wait());
        // In the 503 row the arrival of the request is not enough. The client must have read the
        // answer and begun its wait, which the log line shows; destroyed sooner, it would only
        // repeat the first row.
        if (fault.status) {
            QTRY_VERIFY_WITH_TIMEOUT(
                capture.formatted().join(u'\n').contains(QStringLiteral("Transient error")), 10000);
        }

        m_client.reset();

        QTRY_VERIFY(pending.isReady());
        const Outcome<JiraUser> outcome = QCoro::waitFor(std::move(pending));
        QVERIFY(outcome.failedWith<CancellationError>());
        // Still a single request: no retry was sent once the client was gone.
        QCOMPARE(m_server->receivedRequests().size(), 1);
    }

private:
    // Needs a configured client. QVERIFY is of no use here, because on failure it returns without
    // a value.
    HTTPRequest build(JiraEndpoint endpoint)
    {
        const auto request = run(m_client->buildRequest(std::move(endpoint)));
        Q_ASSERT(request.value);
        return *request.value;
    }

    // Gives back a copy, as the caught exception need not outlive its handler; another type of
    // exception gives nullopt. Rethrowing a null pointer is undefined, so the callers first check
    // that the kind is NetworkError.
    static std::optional<TransferError> transferError(const APIError &error)
    {
        try {
            std::rethrow_exception(error.underlying());
        } catch (const TransferError &transfer) {
            return transfer;
        } catch (...) {
        }
        return std::nullopt;
    }

    // Read by the route handlers of the server. Declared before it, so it is still there while the
    // server is being destroyed.
    FakeJiraServer::Response m_answer;
    std::unique_ptr<FakeJiraServer> m_server;
    std::unique_ptr<JiraAPIClient> m_client;
};

QTEST_GUILESS_MAIN(tst_RequestExecutor)
#include "tst_RequestExecutor.moc"
