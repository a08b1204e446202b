/*
 * Checks attachment uploads against a fake Jira site: what goes over the wire, what the caller
 * gets back, and when a file is sent a second time. The upload tests run the service to its end,
 * some after scripting a fault or an answer, and compare the outcome with the requests received or
 * the files listed on ORB-7. The tests of lost answers need one service object across several
 * uploads, because it keeps the unanswered one between them.
 */
#include "AttachmentError.h"
#include "AttachmentService.h"
#include "ServiceTestSupport.h"
#include "UnsettledWriteError.h"

#include <QJsonArray>
#include <QTest>

#include <utility>

using namespace quillmere;
using namespace quillmere::test;
using Request = FakeJiraServer::Request;
using Response = FakeJiraServer::Response;

namespace {

QJsonObject attachment(const QString &id)
{
    return {{"id", id}, {"filename", "f-" + id}};
}

// Reads the fake site directly instead of through the client, so it counts what was really stored,
// whatever answer the client got.
qsizetype attachmentCount(const SiteFixture &fixture)
{
    return fixture.site.issue(QStringLiteral("ORB-7"))["fields"].toObject()["attachment"].toArray().size();
}

} // namespace

// Qt Test runs a function named X_data first and then X once for each row it added. The tests that
// upload build their own SiteFixture, per row too, so faults and stored files do not carry over.
class AttachmentServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void uploadAddsTheFileToTheIssue()
    {
        SiteFixture fixture;
        AttachmentService service(fixture.client);
        LogCapture log(QStringLiteral("com.quillmere.attachment-service"));
        // Eight bytes of PNG signature and six of text make 14. The line-end bytes among them
        // would show up in the content comparison below if the upload altered them.
        const QByteArray data("\x89PNG\r\n\x1a\n-mock-", 14);

        const auto outcome =
            run(service.uploadAttachment(QStringLiteral("ORB-7"), QStringLiteral("mock.png"), data));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->filename, QStringLiteral("mock.png"));
        QCOMPARE(outcome.value->mimeType, QStringLiteral("image/png"));
        QCOMPARE(outcome.value->size, data.size());
        QCOMPARE(fixture.site.attachmentContent(outcome.value->id), data);
        const QJsonArray listed =
            fixture.site.issue(QStringLiteral("ORB-7"))["fields"].toObject()["attachment"].toArray();
        QCOMPARE(listed.last()["id"].toString(), outcome.value->id);
        const auto requests = fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/attachments"));
        QCOMPARE(requests.size(), 1);
        // Jira's upload endpoint refuses a request without this header as a possible cross-site
        // forgery.
        QCOMPARE(requests.first().header("X-Atlassian-Token"), QByteArray("no-check"));
        // Compares the whole list, so one line more or fewer in this category fails the test. The
        // debug line is there because LogCapture switches debug output on.
        QCOMPARE(log.lines,
                 QStringList({"debug: Uploading attachment 'mock.png' to issue ORB-7",
                              "info: Successfully uploaded attachment: " + outcome.value->id}));
    }

    // A type the caller knows is sent as it is, even an empty one.
    void aGivenTypeIsSentUnchanged_data()
    {
        QTest::addColumn<QString>("given");
        QTest::newRow("a type") << "text/x-custom";
        QTest::newRow("empty") << "";
    }

    void aGivenTypeIsSentUnchanged()
    {
        QFETCH(QString, given);
        SiteFixture fixture;
        AttachmentService service(fixture.client);

        // The .jpg name would give image/jpeg, so a type taken from the name instead of from the
        // caller would show in the body.
        const auto outcome =
            run(service.uploadAttachment(QStringLiteral("ORB-7"), QStringLiteral("photo.jpg"), "x", given));

        QVERIFY(outcome.value);
        const QByteArray body =
            fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/attachments")).first().body;
        // Matches the end of the part's headers, the blank line, the one-byte content and the line
        // break after it, so nothing may stand between the type and the content.
        QVERIFY(body.contains("\r\nContent-Type: " + given.toUtf8() + "\r\n\r\nx\r\n"));
    }

    void typeFromTheFileName_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("type");
        QTest::newRow("upper-case extension") << "IMG_0042.JPG"
                                              << "image/jpeg";
        QTest::newRow("pdf") << "report.pdf"
                             << "application/pdf";
        QTest::newRow("spreadsheet") << "plan.xlsx"
                                     << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        QTest::newRow("no extension") << "README"
                                      << "application/octet-stream";
        // The extension is looked for in the last path component only; the dot in notes.d must not
        // count.
        QTest::newRow("dot in a folder only") << "notes.d/README"
                                              << "application/octet-stream";
        QTest::newRow("unknown extension") << "data.qqqzz"
                                           << "application/octet-stream";
        QTest::newRow("trailing dot") << "draft."
                                      << "application/octet-stream";
    }

    void typeFromTheFileName()
    {
        QFETCH(QString, filename);
        QFETCH(QString, type);
        QCOMPARE(AttachmentService::mimeType(filename), type);
    }

    // The server does answer here. The empty array leaves the service with no record to return,
    // which it reports as an error of its own kind.
    void answerWithoutAttachmentIsAFailedUpload()
    {
        SiteFixture fixture;
        fixture.answerPlatform("POST", QStringLiteral("issue/ORB-7/attachments"),
                               [](const Request &) { return Response::json(QJsonArray {}); });
        AttachmentService service(fixture.client);

        const auto outcome =
            run(service.uploadAttachment(QStringLiteral("ORB-7"), QStringLiteral("a.txt"), "a"));

        QVERIFY(outcome.errorOf<AttachmentError>());
        QCOMPARE(outcome.errorOf<AttachmentError>()->kind(), AttachmentError::Kind::UploadFailed);
        QCOMPARE(outcome.errorOf<AttachmentError>()->userMessage(),
                 QStringLiteral("Failed to upload attachment: No attachment returned from server"));
    }

    void theFirstOfSeveralRecordsIsTheResult()
    {
        SiteFixture fixture;
        fixture.answerPlatform("POST", QStringLiteral("issue/ORB-7/attachments"), [](const Request &) {
            return Response::json(QJsonArray {attachment("7"), attachment("8")});
        });
        AttachmentService service(fixture.client);

        const auto outcome =
            run(service.uploadAttachment(QStringLiteral("ORB-7"), QStringLiteral("a.txt"), "a"));

        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->id, QStringLiteral("7"));
    }

    // A file that may have arrived is never sent twice; a 429 is Jira saying it took nothing.
    void anUploadIsSentAgainOnlyAfterA429_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QList<double>>("waits");
        QTest::addColumn<int>("stored");
        // Both rows answer with Retry-After 2, so this one shows that the header alone brings
        // neither a second send nor a wait.
        QTest::newRow("503") << 503 << 1 << QList<double> {} << 0;
        // The first send is refused, the client waits 2 seconds as told, and the second is stored:
        // two sends, one wait, one new file.
        QTest::newRow("429") << 429 << 2 << QList<double> {2} << 1;
    }

    void anUploadIsSentAgainOnlyAfterA429()
    {
        QFETCH(int, status);
        QFETCH(int, sends);
        QFETCH(QList<double>, waits);
        QFETCH(int, stored);
        SiteFixture fixture;
        fixture.server.injectFault("POST",
                                   fixture.site.platformPattern(QStringLiteral("issue/ORB-7/attachments")),
                                   {.status = status, .retryAfter = "2"});
        const qsizetype before =
            fixture.site.issue(QStringLiteral("ORB-7"))["fields"].toObject()["attachment"].toArray().size();
        AttachmentService service(fixture.client);

        const auto outcome =
            run(service.uploadAttachment(QStringLiteral("ORB-7"), QStringLiteral("a.txt"), "a"));

        QCOMPARE(outcome.value.has_value(), stored == 1);
        QCOMPARE(fixture.platformRequests("POST", QStringLiteral("issue/ORB-7/attachments")).size(), sends);
        QCOMPARE(fixture.retryWaits, waits);
        QCOMPARE(
            fixture.site.issue(QStringLiteral("ORB-7"))["fields"].toObject()["attachment"].toArray().size()
                - before,
            stored);
    }

    // An upload acted on or not, its answer lost, while the issue cannot be read (503 four
    // times): the outcome stays unknown, and the service keeps it. The next upload of the same
    // file looks again first; it sends nothing while the issue still cannot be read, and is the
    // earlier upload once the issue lists the file as new. A same file attached earlier, by the
    // same user, never counts.
    void anUnansweredUploadIsSettledBeforeTheNextUpload_data()
    {
        QTest::addColumn<FakeJiraServer::Connection>("connection");
        QTest::addColumn<bool>("lookupFailsAgain"); // on the next upload
        // An upload that was made is found on the issue, so the lost send stays the only one. One
        // not made is sent again, which makes two. A look that fails sends nothing, so it changes
        // neither number.
        QTest::addColumn<int>("sends"); // reaching the server, after the next presses
        using C = FakeJiraServer::Connection;
        QTest::newRow("made") << C::ActThenDrop << false << 1;
        QTest::newRow("not made") << C::DropBeforeActing << false << 2;
        QTest::newRow("made, the look fails again") << C::ActThenDrop << true << 1;
        QTest::newRow("not made, the look fails again") << C::DropBeforeActing << true << 2;
    }

    void anUnansweredUploadIsSettledBeforeTheNextUpload()
    {
        QFETCH(FakeJiraServer::Connection, connection);
        QFETCH(bool, lookupFailsAgain);
        QFETCH(int, sends);
        SiteFixture fixture;
        const QString issue = QStringLiteral("ORB-7");
        const QString upload = fixture.site.platformPattern(QStringLiteral("issue/ORB-7/attachments"));
        const QString readIssue = fixture.site.platformPattern(QStringLiteral("issue/ORB-7"));
        AttachmentService service(fixture.client);
        // The same name and content, attached first by the same user: the file that a later look
        // must not take for the lost upload. Its POST counts in the totals below.
        QVERIFY(run(service.uploadAttachment(issue, QStringLiteral("report.txt"), "the report")).value);
        const qsizetype before = attachmentCount(fixture);
        fixture.server.injectFault("POST", upload, {.connection = connection});
        // The issue turns unreadable once the upload is on its way.
        bool sent = false;
        QObject::connect(&fixture.server, &FakeJiraServer::requestReceived, &fixture.server,
                         [&](const QByteArray &method, const QString &) {
                             // Only the first POST from here on arms the fault; without the
                             // exchange, the repeat in the rows not made would bring on four more
                             // 503 answers. Reads made before that POST still get the issue as it
                             // was.
                             if (method == "POST" && !std::exchange(sent, true))
                                 fixture.server.injectFault("GET", readIssue, {.status = 503}, 4);
                         });

        const auto first = run(service.uploadAttachment(issue, QStringLiteral("report.txt"), "the report"));
        QVERIFY(first.apiError() && first.apiError()->isOutcomeUnknown());
        QVERIFY(service.hasUnansweredUpload(issue));

        if (lookupFailsAgain) {
            fixture.server.injectFault("GET", readIssue, {.status = 503}, 4);
            const auto unsettled =
                run(service.uploadAttachment(issue, QStringLiteral("report.txt"), "the report"));
            QVERIFY(unsettled.failedWith<UnsettledWriteError>());
            // Still the first upload and the lost one: this attempt ended without a send.
            QCOMPARE(fixture.server.receivedRequests("POST", upload).size(), 2);
            QVERIFY(service.hasUnansweredUpload(issue));
        }
        const auto next = run(service.uploadAttachment(issue, QStringLiteral("report.txt"), "the report"));

        QVERIFY(next.value);
        // The 1 is the first upload. For a file not made that gives 1 + 2 = 3 sends: the first,
        // the lost one and the repeat.
        QCOMPARE(fixture.server.receivedRequests("POST", upload).size(), 1 + sends);
        QCOMPARE(attachmentCount(fixture) - before, 1);
        QVERIFY(!service.hasUnansweredUpload(issue));
    }

    // A file of the same name and size that another user attached after a lost upload is not
    // that upload: the upload stays unanswered, and the next one sends the file again.
    void anotherUsersFileIsNotTheLostUpload()
    {
        SiteFixture fixture;
        const QString issue = QStringLiteral("ORB-7");
        const QString upload = fixture.site.platformPattern(QStringLiteral("issue/ORB-7/attachments"));
        AttachmentService service(fixture.client);
        // Dropped before acting, so the only new report.txt the service can find is the one added
        // below.
        fixture.server.injectFault("POST", upload,
                                   {.connection = FakeJiraServer::Connection::DropBeforeActing});
        // Someone else's report.txt shows on the issue once the upload is on its way.
        bool sent = false;
        QObject::connect(&fixture.server, &FakeJiraServer::requestReceived, &fixture.server,
                         [&](const QByteArray &method, const QString &) { sent = sent || method == "POST"; });
        // Passes on the site's own record and adds the other user's file only after the POST, so
        // it looks as new as the lost upload would.
        fixture.answerPlatform("GET", QStringLiteral("issue/ORB-7"), [&](const Request &) {
            QJsonObject record = fixture.site.issue(issue);
            if (sent) {
                QJsonObject fields = record["fields"].toObject();
                QJsonArray attachments = fields["attachment"].toArray();
                // Name and size match the upload: the text "the report" is 10 bytes long. It is
                // the author's accountId that tells the two apart.
                attachments.append(QJsonObject {
                    {"id", "99999"},
                    {"filename", "report.txt"},
                    {"size", 10},
                    {"author", QJsonObject {{"accountId", "someone-else"}, {"displayName", "Ines"}}}});
                fields.insert("attachment", attachments);
                record.insert("fields", fields);
            }
            return Response::json(record);
        });

        const auto first = run(service.uploadAttachment(issue, QStringLiteral("report.txt"), "the report"));
        // The issue can be read here, unlike in the test above, yet the outcome stays unknown
        // because the new file belongs to someone else.
        QVERIFY(first.apiError() && first.apiError()->isOutcomeUnknown());
        QVERIFY(service.hasUnansweredUpload(issue));

        const auto next = run(service.uploadAttachment(issue, QStringLiteral("report.txt"), "the report"));
        QVERIFY(next.value);
        QVERIFY(next.value->id != QLatin1String("99999"));
        QCOMPARE(fixture.server.receivedRequests("POST", upload).size(), 2);
        QVERIFY(!service.hasUnansweredUpload(issue));
    }

    void errorMessages_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("ten mebibytes") << 0 << "File exceeds maximum size of 10 MB";
        // 1572864 bytes are 1.5 times 1048576, and the message shows the whole part only, so the
        // limit reads as 1 MB.
        QTest::newRow("one and a half mebibytes") << 1 << "File exceeds maximum size of 1 MB";
        QTest::newRow("file type") << 2 << "File type 'application/x-msdownload' is not supported";
        QTest::newRow("upload") << 3 << "Failed to upload attachment: disk full";
    }

    void errorMessages()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        // The order must match the "which" column: 0 and 1 are the sizes, 2 the file type, 3 the
        // failed upload.
        const AttachmentError errors[] = {
            AttachmentError::fileTooLarge(10485760), AttachmentError::fileTooLarge(1572864),
            AttachmentError::unsupportedFileType(QStringLiteral("application/x-msdownload")),
            AttachmentError::uploadFailed(QStringLiteral("disk full"))};
        QCOMPARE(errors[which].userMessage(), message);
        QCOMPARE(QString::fromUtf8(errors[which].what()), message);
    }
};

// Sets up a QCoreApplication, so the tests need no display. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(AttachmentServiceTest)
#include "tst_AttachmentService.moc"
