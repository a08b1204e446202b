/*
 * Checks how a JiraAPIClient downloads and uploads files and follows redirects, using two fake
 * servers: m_gateway, which the client's base URL points to, and m_elsewhere, which stands for a
 * different origin. init() rebuilds both servers, the token provider and the client before each
 * test, so recorded requests and call counts start from zero. A test runs a call to its end with
 * run(), looks at the value or error the caller gets, and then at the requests the servers
 * recorded. The provider's counters show whether a token was asked for or refreshed. Multipart
 * encoding, boundaries and MIME types are checked directly, without an exchange.
 */
#include "FakeJiraServer.h"
#include "FileBodyStream.h"
#include "JiraAPIClient.h"
#include "JiraUser.h"
#include "LocalFileError.h"
#include "MultipartFormData.h"
#include "NetworkTestSupport.h"
#include "TransferError.h"

#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;

using Response = FakeJiraServer::Response;
using Request = FakeJiraServer::Request;

// Lets whole forms be a column of multipartBytes, since test data is kept as QVariant.
Q_DECLARE_METATYPE(MultipartFormData)

namespace {

// A NUL, a CRLF and something like a boundary: all of it must travel byte for byte.
const char fileData[] = "\x00\x01\x02png\r\n--not-a-boundary";
// The length has to be given because the data begins with a NUL and would otherwise count as an
// empty string. One is taken off for the NUL that ends the literal, which leaves 24 bytes.
const QByteArray fileBytes(fileData, sizeof fileData - 1);

} // namespace

// The authorised download, the multipart body and the attachment upload.
class tst_FileTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_gateway = std::make_unique<FakeJiraServer>();
        m_elsewhere = std::make_unique<FakeJiraServer>();
        m_provider = std::make_shared<FakeTokenProvider>();
        // The servers come first, as the client needs the gateway's address. The cloud ID set next
        // turns up in API paths as /ex/jira/cloud-1/.
        m_client = std::make_unique<JiraAPIClient>(m_gateway->baseUrl());
        m_client->configure(QStringLiteral("cloud-1"), m_provider);

        // Makes a handler that gives the same answer to every request. The response is captured by
        // value because the handler is called long after init() has returned.
        const auto answer = [](Response response) {
            return [response](const Request &) { return response; };
        };
        m_gateway->route("GET", "/files/ok", answer(Response::raw(fileBytes, "image/png")));
        m_gateway->route("GET", "/files/missing", answer(Response::jiraError(404, {"Gone"})));
        m_gateway->route("GET", "/files/unchanged", answer(Response::empty(304)));
        m_gateway->route("GET", "/files/here", answer(Response::redirect(gatewayUrl("/files/ok"))));
        m_gateway->route("GET", "/files/away",
                         answer(Response::redirect(elsewhereUrl("/blob?token=abc"), 303)));
        m_gateway->route("GET", "/files/loop", answer(Response::redirect(gatewayUrl("/files/loop"), 307)));
        // A redirect status without a target, so the client has nowhere to go on to.
        m_gateway->route("GET", "/files/nowhere", answer(Response::empty(302)));
        m_elsewhere->route("GET", "/blob", answer(Response::raw("elsewhere", "application/octet-stream")));
    }

    void aDownloadCarriesTheTokenOnly()
    {
        m_client->configure(QString(), m_provider); // no site needed
        const auto outcome = run(m_client->fetchData(gatewayUrl("/files/ok")));
        QCOMPARE(outcome.value, fileBytes);
        // A download takes the token the provider has, without a refresh. An upload differs:
        // uploadSendsOneFilePart expects one refresh.
        QCOMPARE(m_provider->refreshCalls, 0);
        QCOMPARE(m_provider->tokenCalls, 1);
        const Request &received = m_gateway->receivedRequests().constFirst();
        QCOMPARE(received.header("authorization"), QByteArray("Bearer token-1"));
        QVERIFY(!received.headers.contains("accept"));
    }

    // Without a provider there is no token to send, so the call has to fail before anything
    // reaches the server.
    void aDownloadNeedsAProvider()
    {
        m_client->clearConfiguration();
        const std::optional<APIError> error = run(m_client->fetchData(gatewayUrl("/files/ok"))).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::Unauthorized);
        QVERIFY(m_gateway->receivedRequests().isEmpty());
    }

    void otherOriginsAreRefused_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("another port") << elsewhereUrl("/blob");
        QUrl otherHost = gatewayUrl("/files/ok");
        otherHost.setHost(QStringLiteral("localhost"));
        QTest::newRow("another host name") << otherHost;
        QUrl otherScheme = gatewayUrl("/files/ok");
        otherScheme.setScheme(QStringLiteral("https"));
        QTest::newRow("another scheme") << otherScheme;
        QTest::newRow("a site of Jira")
            << QUrl(QStringLiteral("https://example.atlassian.net/secure/attachment/1"));
    }

    // Scheme, host and port all have to match the client's base URL. The refusal must come before
    // the provider is asked, so the token count stays 0 and neither server sees a request.
    void otherOriginsAreRefused()
    {
        QFETCH(QUrl, url);
        const std::optional<APIError> error = run(m_client->fetchData(url)).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::InvalidRequest);
        QCOMPARE(m_provider->tokenCalls, 0);
        QVERIFY(m_elsewhere->receivedRequests().isEmpty());
        QVERIFY(m_gateway->receivedRequests().isEmpty());
    }

    // Statuses outside 4xx and 5xx fail as well: a 304 brings no data, and a 302 without a target
    // cannot be followed. All three rows end in the same kind of error.
    void unsuccessfulDownloads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("404") << "/files/missing";
        QTest::newRow("304") << "/files/unchanged";
        QTest::newRow("redirect without a target") << "/files/nowhere";
    }

    void unsuccessfulDownloads()
    {
        QFETCH(QString, path);
        const std::optional<APIError> error = run(m_client->fetchData(gatewayUrl(path))).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::NetworkError);
        // The cause is held as an exception pointer, so throwing it again is the way to reach its
        // type and code. A cause of another type would not be caught here.
        try {
            std::rethrow_exception(error->underlying());
        } catch (const TransferError &transfer) {
            QCOMPARE(transfer.code(), TransferError::badServerResponse().code());
        }
    }

    void aSameOriginRedirectKeepsTheToken()
    {
        QCOMPARE(run(m_client->fetchData(gatewayUrl("/files/here"))).value, fileBytes);
        const QList<Request> received = m_gateway->receivedRequests();
        // The server records the redirected request and its follow-up separately, so index 1 is
        // the one made after the redirect.
        QCOMPARE(received.size(), 2);
        QCOMPARE(received[1].path, QStringLiteral("/files/ok"));
        QCOMPARE(received[1].header("authorization"), QByteArray("Bearer token-1"));
    }

    void aRedirectToAnotherOriginDropsTheToken()
    {
        QCOMPARE(run(m_client->fetchData(gatewayUrl("/files/away"))).value, QByteArray("elsewhere"));
        QCOMPARE(m_elsewhere->receivedRequests().size(), 1);
        const Request &received = m_elsewhere->receivedRequests().constFirst();
        // The token in the query is part of the redirect's URL and has to arrive. The client's own
        // bearer token is a header and must not leave the gateway's origin.
        QCOMPARE(received.queryValue("token"), QStringLiteral("abc"));
        QVERIFY(!received.headers.contains("authorization"));
    }

    // Here the caller gets the TransferError itself, whereas unsuccessfulDownloads finds it
    // wrapped in an APIError.
    void failedTransfersAreThrownAsTheyAre()
    {
        QVERIFY(run(m_client->fetchData(gatewayUrl("/files/loop"))).failedWith<TransferError>());
        // The loop ends after the first request and ten followed redirects, 1 + 10 = 11.
        QCOMPARE(m_gateway->receivedRequests().size(), 11);

        QUrl closed;
        {
            // The server lives only for this block, which leaves a URL whose port it no longer
            // listens on, so the connection itself fails.
            FakeJiraServer gone;
            closed = gone.baseUrl();
        }
        JiraAPIClient client(closed);
        client.configure(QStringLiteral("cloud-1"), m_provider);
        QVERIFY(run(client.fetchData(closed.resolved(QUrl("/files/ok")))).failedWith<TransferError>());
    }

    // API calls follow redirects too, with the token on their own origin only.
    void apiCallRedirects()
    {
        // The other server answers /blob with the plain text "elsewhere", which is not JSON. The
        // decoding error expected below therefore shows that the redirect was followed and its
        // body read.
        m_gateway->route("GET", ".*/myself",
                         [this](const Request &) { return Response::redirect(elsewhereUrl("/blob")); });
        // This call is redirected to a user object, which is why the priorities request is decoded
        // as a JiraUser further down. Only the redirect matters here, not the endpoint.
        m_gateway->route("GET", ".*/priority",
                         [this](const Request &) { return Response::redirect(gatewayUrl("/me")); });
        m_gateway->route("GET", "/me", [](const Request &) {
            return Response::json(
                QJsonObject {{"accountId", "u-1"}, {"displayName", "Ada"}, {"active", true}});
        });

        const auto away = run(m_client->buildRequest(JiraEndpoint::Myself {}));
        QVERIFY(away.value);
        const std::optional<APIError> error = run(m_client->performRequest<JiraUser>(*away.value)).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::DecodingError);
        QCOMPARE(m_elsewhere->receivedRequests().size(), 1);
        QVERIFY(!m_elsewhere->receivedRequests().constFirst().headers.contains("authorization"));

        const auto here = run(m_client->buildRequest(JiraEndpoint::Priorities {}));
        QVERIFY(here.value);
        QVERIFY(run(m_client->performRequest<JiraUser>(*here.value)).value);
        QCOMPARE(m_gateway->receivedRequests().last().header("authorization"), QByteArray("Bearer token-1"));
    }

    // After a 302 or 303 the POST goes on as a GET without its body; 307 and 308 repeat method and
    // body unchanged.
    void redirectedWritesContinueAsBrowsersDo_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("keepsBody");
        QTest::newRow("303") << 303 << QByteArray("GET") << false;
        QTest::newRow("302") << 302 << QByteArray("GET") << false;
        QTest::newRow("307") << 307 << QByteArray("POST") << true;
        QTest::newRow("308") << 308 << QByteArray("POST") << true;
    }

    void redirectedWritesContinueAsBrowsersDo()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(bool, keepsBody);
        m_gateway->route("POST", ".*/comment", [this, status](const Request &) {
            return Response::redirect(gatewayUrl("/moved"), status);
        });
        // Both methods are routed, so either choice by the client gets a 204 and a wrong one shows
        // up in the comparison of methods, not as a 404.
        for (const QByteArray verb : {"GET", "POST"})
            m_gateway->route(verb, "/moved", [](const Request &) { return Response::empty(204); });
        const auto request =
            run(m_client->buildRequest(JiraEndpoint::AddComment {"X-1"}, QJsonObject {{"a", 1}}));
        QVERIFY(request.value);
        QVERIFY(run(m_client->performRequest<EmptyResponse>(*request.value)).value);
        const Request &moved = m_gateway->receivedRequests().last();
        QCOMPARE(moved.method, method);
        QCOMPARE(moved.body.isEmpty(), !keepsBody);
        // The content type describes the body, so it has to disappear together with it, while the
        // token stays because the origin is the same.
        QCOMPARE(moved.headers.contains("content-type"), keepsBody);
        QCOMPARE(moved.header("authorization"), QByteArray("Bearer token-1"));
    }

    void multipartBytes_data()
    {
        QTest::addColumn<MultipartFormData>("form");
        QTest::addColumn<QByteArray>("bytes");
        using Part = MultipartFormData::Part;
        // A fixed boundary makes the expected bytes predictable; real ones are random.
        const QString b = QStringLiteral("B0UND");

        QTest::newRow("one file")
            << MultipartFormData {b, {Part {"file", "a.png", "image/png", fileBytes}}}
            << "--B0UND\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n"
               "Content-Type: image/png\r\n\r\n"
                + fileBytes + "\r\n--B0UND--\r\n";
        QTest::newRow("plain field") << MultipartFormData {b,
                                                           {Part {"note", std::nullopt, std::nullopt, "hi"}}}
                                     << QByteArray(
                                            "--B0UND\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\n"
                                            "hi\r\n--B0UND--\r\n");
        // Without parts only the closing delimiter is left, with its two trailing dashes.
        QTest::newRow("no parts") << MultipartFormData {b, {}} << QByteArray("--B0UND--\r\n");
        // The second part is empty, hence three line breaks in a row: one ends the header line,
        // one is the blank line after the headers, and one precedes the closing delimiter. It has
        // a file name but no type, so no Content-Type line is written.
        QTest::newRow("two parts") << MultipartFormData {b,
                                                         {Part {"a", std::nullopt, "text/plain", "1"},
                                                          Part {"b", "b.txt", std::nullopt, ""}}}
                                   << QByteArray("--B0UND\r\nContent-Disposition: form-data; name=\"a\"\r\n"
                                                 "Content-Type: text/plain\r\n\r\n1\r\n"
                                                 "--B0UND\r\nContent-Disposition: form-data; name=\"b\"; "
                                                 "filename=\"b.txt\"\r\n\r\n\r\n--B0UND--\r\n");
        // Quotes and backslashes get a backslash in front, and CR and LF become %0D and %0A. A raw
        // line break would end the header, and the rest of the file name would be read as a header
        // of its own.
        QTest::newRow("quotes, backslashes and line breaks")
            << MultipartFormData {b,
                                  {Part {"x\"y", "a\"b\\c\r\nContent-Type: text/html.png", "image/png", "z"}}}
            << QByteArray("--B0UND\r\nContent-Disposition: form-data; name=\"x\\\"y\"; "
                          "filename=\"a\\\"b\\\\c%0D%0AContent-Type: text/html.png\"\r\n"
                          "Content-Type: image/png\r\n\r\nz\r\n--B0UND--\r\n");
        // The expected literal is split after \x9c because the "b" that follows is a hex digit and
        // would be taken into the escape. The bytes c3 9c are "Ü" in UTF-8.
        QTest::newRow("non-ASCII as UTF-8")
            << MultipartFormData {b, {Part {"file", "Überblick.pdf", std::nullopt, ""}}}
            << QByteArray("--B0UND\r\nContent-Disposition: form-data; name=\"file\"; "
                          "filename=\"\xc3\x9c"
                          "berblick.pdf\"\r\n\r\n\r\n--B0UND--\r\n");
    }

    void multipartBytes()
    {
        QFETCH(MultipartFormData, form);
        QFETCH(QByteArray, bytes);
        QCOMPARE(form.encoded(), bytes);
    }

    void boundariesAreNeverShared()
    {
        // The fixed prefix is followed by a version 4 UUID in upper case without braces: the 4 and
        // the [89AB] are its version and variant digits.
        static const QRegularExpression shape(QStringLiteral(
            "^Quillmere-Boundary-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
        const QString first = MultipartFormData::makeBoundary();
        QVERIFY2(shape.match(first).hasMatch(), qPrintable(first));
        // The prefix has 19 characters and the UUID 36, together 55.
        QCOMPARE(first.size(), 55);
        QVERIFY(first != MultipartFormData::makeBoundary());
    }

    // The type follows from the last extension, whatever its case: "report.final.pdf" counts as
    // pdf and "Photo.JPG" as jpeg.
    void mimeTypes_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("png") << "a.png"
                             << "image/png";
        QTest::newRow("upper case") << "Photo.JPG"
                                    << "image/jpeg";
        QTest::newRow("jpeg") << "b.jpeg"
                              << "image/jpeg";
        QTest::newRow("gif") << "c.gif"
                             << "image/gif";
        QTest::newRow("pdf") << "report.final.pdf"
                             << "application/pdf";
        QTest::newRow("txt") << "notes.txt"
                             << "text/plain";
        QTest::newRow("json") << "data.json"
                              << "application/json";
        QTest::newRow("xml") << "data.xml"
                             << "application/xml";
        QTest::newRow("zip") << "bundle.zip"
                             << "application/zip";
        // A missing, empty or unknown extension falls back to the general binary type instead of
        // failing.
        QTest::newRow("no extension") << "README"
                                      << "application/octet-stream";
        QTest::newRow("trailing dot") << "odd."
                                      << "application/octet-stream";
        QTest::newRow("unknown") << "x.qqqqzzz"
                                 << "application/octet-stream";
    }

    void mimeTypes()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, mimeType);
        QCOMPARE(JiraAPIClient::mimeType(fileName), mimeType);
    }

    void uploadSendsOneFilePart()
    {
        // The route spells out the full path, so an upload with the cloud ID or issue key in the
        // wrong place would get a 404 and no value.
        m_gateway->route("POST", "/ex/jira/cloud-1/rest/api/3/issue/X-1/attachments", [](const Request &) {
            return Response::json(
                QJsonArray {QJsonObject {{"id", "10"}, {"filename", "Photo.JPG"}, {"size", 24}}});
        });
        const auto outcome = run(m_client->upload("X-1", "Photo.JPG", fileBytes));
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->size(), 1);
        QCOMPARE(outcome.value->first().id, QStringLiteral("10"));
        QCOMPARE(m_provider->refreshCalls, 1);

        const Request &received = m_gateway->receivedRequests().constFirst();
        QCOMPARE(received.method, QByteArray("POST"));
        QCOMPARE(received.header("authorization"), QByteArray("Bearer token-1"));
        // Jira refuses attachment uploads without this header, as part of its check against
        // cross-site requests.
        QCOMPARE(received.header("x-atlassian-token"), QByteArray("no-check"));
        QVERIFY(!received.headers.contains("accept"));
        const QByteArray contentType = received.header("content-type");
        QVERIFY(contentType.startsWith("multipart/form-data; boundary=Quillmere-Boundary-"));
        // The boundary is random, so it is read from the header. Building the expected body with
        // it proves that header and body agree.
        const QByteArray boundary = contentType.mid(contentType.indexOf('=') + 1);
        QCOMPARE(received.body,
                 "--" + boundary
                     + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"Photo.JPG\"\r\n"
                       "Content-Type: image/jpeg\r\n\r\n"
                     + fileBytes + "\r\n--" + boundary + "--\r\n");
    }

    // The name "clip" has no extension and would give the general binary type, so video/mp4 can
    // only come from the argument. The server records the request even though no route takes it.
    void uploadUsesTheGivenType()
    {
        const auto outcome =
            run(m_client->upload("X-1", "clip", QByteArray("abc"), QStringLiteral("video/mp4")));
        QVERIFY(outcome.apiError()); // no route: 404
        QVERIFY(m_gateway->receivedRequests().constFirst().body.contains("Content-Type: video/mp4\r\n"));
    }

    // The fault takes a single call, so a second attempt would get past it and be recorded as a
    // second request. Only a 429 leads to a re-send, as the next test shows.
    void uploadIsNeverRetried()
    {
        m_gateway->injectFault("POST", ".*", {.status = 503});
        const std::optional<APIError> error =
            run(m_client->upload("X-1", "a.txt", QByteArray("abc"))).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::ServerError);
        QCOMPARE(m_gateway->receivedRequests().size(), 1);
    }

    // A file on disk goes out as it is read, byte for byte, and read again for the re-send after
    // a 429; a file changed before the re-send is not sent as something else.
    void aFileUploadArrivesByteForByte_data()
    {
        QTest::addColumn<bool>("rateLimited");
        QTest::addColumn<bool>("changedBeforeResend");
        // The number of requests that reach the server, each of which has to be complete. A
        // changed file stops the re-send before it is recorded, so that row stays at 1.
        QTest::addColumn<int>("wholeSends");
        QTest::newRow("once") << false << false << 1;
        QTest::newRow("again after a 429") << true << false << 2;
        QTest::newRow("changed before the re-send") << true << true << 1;
    }

    void aFileUploadArrivesByteForByte()
    {
        QFETCH(bool, rateLimited);
        QFETCH(bool, changedBeforeResend);
        QFETCH(int, wholeSends);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("big.bin"));
        // Several reads' worth, with a NUL, a CRLF and something like a boundary in it.
        QByteArray content = fileBytes;
        // The fixed seed gives the same content in every run, so a failure can be repeated.
        QRandomGenerator random(7);
        // Each round adds a random number in base 36 and a NUL. As the content does not repeat
        // itself, a block that is skipped, doubled or out of order changes the comparison below.
        while (content.size() < 3 * FileBodyStream::readAhead + 12345)
            content += QByteArray::number(random.generate64(), 36) + '\0';
        writeFile(path, content);
        // This has to happen before the file is overwritten further down, since a change is judged
        // against the file as it was chosen.
        const std::optional<LocalFile> file = LocalFile::at(path);
        QVERIFY(file);

        const QString route = QStringLiteral("/ex/jira/cloud-1/rest/api/3/issue/X-1/attachments");
        m_gateway->route("POST", route, [](const Request &request) {
            return Response::json(QJsonArray {
                QJsonObject {{"id", "10"}, {"filename", "big.bin"}, {"size", request.body.size()}}});
        });
        // A Retry-After of 0 keeps the test from waiting before the re-send.
        if (rateLimited)
            m_gateway->injectFault("POST", route, {.status = 429, .retryAfter = "0"});
        // The signal comes when the server has the first request, so the file is replaced between
        // the first send and the re-send.
        if (changedBeforeResend)
            connect(m_gateway.get(), &FakeJiraServer::requestReceived, this,
                    [path] { writeFile(path, "not the file that was chosen"); });

        const auto outcome =
            run(m_client->upload("X-1", "big.bin", *file, QStringLiteral("application/octet-stream")));

        const QList<Request> received = m_gateway->receivedRequests("POST", route);
        QCOMPARE(received.size(), wholeSends);
        for (const Request &request : received) {
            const QByteArray contentType = request.header("content-type");
            MultipartFormData form;
            // Each recorded body is checked against an encoding made in memory with the boundary
            // from that request's own header.
            form.boundary = QString::fromLatin1(contentType.mid(contentType.indexOf('=') + 1));
            form.parts.append({QStringLiteral("file"), QStringLiteral("big.bin"),
                               QStringLiteral("application/octet-stream"), content});
            QVERIFY(request.body == form.encoded());
        }
        if (changedBeforeResend) {
            // The caller gets the local file's error rather than the 429 that caused the re-send.
            const std::optional<LocalFileError> error = outcome.errorOf<LocalFileError>();
            QVERIFY(error);
            QCOMPARE(
                error->userMessage(),
                QStringLiteral("big.bin changed after it was chosen. Add it again to send it as it is now."));
        } else {
            QVERIFY2(outcome.value, qPrintable(APIError::describe(outcome.error)));
        }
    }

    void uploadChecks()
    {
        m_client->clearConfiguration();
        // Site and provider are both gone here, yet the error names the cloud ID, so the site is
        // checked before the provider.
        const std::optional<APIError> noSite =
            run(m_client->upload("X-1", "a.txt", QByteArray("abc"))).apiError();
        QVERIFY(noSite);
        QCOMPARE(noSite->kind(), APIError::Kind::InvalidCloudId);

        m_client->configure(QStringLiteral("cloud-1"), m_provider);
        // As a path segment ".." would lead out of the issue's path, so such a key is refused when
        // the URL is built.
        const std::optional<APIError> badKey =
            run(m_client->upload("..", "a.txt", QByteArray("abc"))).apiError();
        QVERIFY(badKey);
        QCOMPARE(badKey->userMessage(),
                 QStringLiteral("Invalid request: Invalid URL for attachments endpoint"));
        // Neither failure so far may have cost a token refresh: the checks of site and key come
        // before it.
        QCOMPARE(m_provider->refreshCalls, 0);

        m_client->configure(QStringLiteral("cloud-1"), nullptr);
        const std::optional<APIError> noProvider =
            run(m_client->upload("X-1", "a.txt", QByteArray("abc"))).apiError();
        QVERIFY(noProvider);
        QCOMPARE(noProvider->kind(), APIError::Kind::Unauthorized);
        QVERIFY(m_gateway->receivedRequests().isEmpty());
    }

private:
    // A failed check in here marks the test as failed but returns only from this helper, so the
    // caller still runs on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Resolving an absolute path keeps the server's scheme, host and port. The path is parsed as a
    // URL, so a query such as "/blob?token=abc" works too.
    QUrl gatewayUrl(const QString &path) const { return m_gateway->baseUrl().resolved(QUrl(path)); }
    QUrl elsewhereUrl(const QString &path) const { return m_elsewhere->baseUrl().resolved(QUrl(path)); }

    // Members are destroyed in reverse order, so at the end the client goes before the provider
    // and the servers it uses.
    std::unique_ptr<FakeJiraServer> m_gateway;
    std::unique_ptr<FakeJiraServer> m_elsewhere;
    std::shared_ptr<FakeTokenProvider> m_provider;
    std::unique_ptr<JiraAPIClient> m_client;
};

// Runs on a QCoreApplication, which gives the event loop that networking needs without requiring a
// display.
QTEST_GUILESS_MAIN(tst_FileTransfer)
#include "tst_FileTransfer.moc"
