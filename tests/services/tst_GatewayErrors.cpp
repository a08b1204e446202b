#include "AttachmentService.h"
#include "CommentService.h"
#include "IssueService.h"
#include "ServiceTestSupport.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;

namespace {

// Made at run time, as a key read from Jira's answer is: a literal's static text would hide a key
// that a write lets go of once too often.
const QString issueKey = QStringLiteral("ORB-%1").arg(8);
const QString newSummary = QStringLiteral("Passed on by the gateway");
const QString toInProgress = QStringLiteral("31");
const QString inProgress = QStringLiteral("10002");

ADFDocument paragraph(const QString &text)
{
    const QJsonObject document {
        {"type", "doc"},
        {"version", 1},
        {"content",
         QJsonArray {
             QJsonObject {{"type", "paragraph"},
                          {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", text}}}}}}}};
    return JsonReader(document).decode<ADFDocument>();
}

// The services a user's writes go through, on one client.
struct Writer
{
    IssueService issues;
    CommentService comments;
    AttachmentService attachments;

    explicit Writer(JiraAPIClient &client)
        : issues(client)
        , comments(client)
        , attachments(client)
    {
    }

    // One press of the user's button for `write`; what it ended with.
    std::exception_ptr press(const QString &write)
    {
        if (write == QLatin1String("create")) {
            CreateIssueRequest body;
            body.fields = {
                {QStringLiteral("project"), AnyCodableValue::fromJsonValue(QJsonObject {{"key", "ORB"}})},
                {QStringLiteral("issuetype"), AnyCodableValue::fromJsonValue(QJsonObject {{"id", "10001"}})},
                {QStringLiteral("summary"), AnyCodableValue(newSummary)}};
            return run(issues.createIssue(QStringLiteral("ORB"), body)).error;
        }
        if (write == QLatin1String("comment"))
            return run(comments.addComment(issueKey, paragraph(newSummary), {})).error;
        if (write == QLatin1String("upload"))
            return run(attachments.uploadAttachment(issueKey, QStringLiteral("gateway.txt"), "passed on"))
                .error;
        if (write == QLatin1String("transition"))
            return run(issues.performTransition(issueKey, toInProgress)).error;
        if (write == QLatin1String("delete"))
            return run(issues.deleteIssue(issueKey)).error;
        if (write == QLatin1String("archive"))
            return run(issues.archiveIssue(issueKey)).error;
        if (write == QLatin1String("rank"))
            return run(issues.rankIssue(issueKey, QStringLiteral("ORB-4"), false)).error;
        return run(issues.updateIssue(issueKey, {{QStringLiteral("summary"), AnyCodableValue(newSummary)}}))
            .error;
    }
};

// How many times the site holds what `write` makes.
int madeOnSite(const FakeJiraSite &site, const QString &write)
{
    const QJsonObject issue = site.issue(issueKey);
    const QJsonObject fields = issue["fields"].toObject();
    if (write == QLatin1String("create")) {
        int made = 0;
        for (const QString &key : site.rankedKeys())
            made += site.issue(key)["fields"].toObject()["summary"].toString() == newSummary;
        return made;
    }
    if (write == QLatin1String("comment")) {
        int made = 0;
        for (const QJsonValue &comment : site.comments(issueKey))
            made += JsonReader(comment["body"]).decode<ADFDocument>().plainText().trimmed() == newSummary;
        return made;
    }
    if (write == QLatin1String("upload")) {
        int made = 0;
        for (const QJsonValue &attachment : fields["attachment"].toArray())
            made += attachment["filename"].toString() == QLatin1String("gateway.txt");
        return made;
    }
    if (write == QLatin1String("transition"))
        return fields["status"].toObject()["id"].toString() == inProgress;
    if (write == QLatin1String("delete"))
        return issue.isEmpty();
    if (write == QLatin1String("archive"))
        return site.isArchived(issueKey);
    if (write == QLatin1String("rank")) {
        const QStringList ranked = site.rankedKeys();
        return ranked.indexOf(issueKey) == ranked.indexOf(QStringLiteral("ORB-4")) + 1;
    }
    return fields["summary"].toString() == newSummary;
}

} // namespace

// A gateway in front of Jira may pass a write on and then answer 5xx of its own. Whatever Jira
// did, the user presses until the write is reported made, and the site then holds it once.
class GatewayErrorsTest : public QObject
{
    Q_OBJECT

private slots:
    void aWriteAnsweredWithAServerError_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("acted"); // Jira made the change before the gateway's answer
        QTest::addColumn<bool>("reportedMade"); // the first press is reported as made
        QTest::addColumn<int>("sends"); // of the write, over every press

        const QString issue = QStringLiteral("rest/api/3/issue/ORB-8");
        const QString create = QStringLiteral("rest/api/3/issue");
        const QString comment = issue + "/comment";
        const QString upload = issue + "/attachments";
        const QString transition = issue + "/transitions";
        const QString archive = QStringLiteral("rest/api/3/issue/archive");
        const QString rank = QStringLiteral("rest/agile/1.0/issue/rank");
        QTest::newRow("create, made") << "create" << QByteArray("POST") << create << 504 << true << true << 1;
        QTest::newRow("create, not made")
            << "create" << QByteArray("POST") << create << 502 << false << false << 2;
        QTest::newRow("comment, made")
            << "comment" << QByteArray("POST") << comment << 504 << true << true << 1;
        QTest::newRow("comment, not made")
            << "comment" << QByteArray("POST") << comment << 500 << false << false << 2;
        QTest::newRow("upload, made") << "upload" << QByteArray("POST") << upload << 504 << true << true << 1;
        QTest::newRow("upload, not made")
            << "upload" << QByteArray("POST") << upload << 503 << false << false << 2;
        QTest::newRow("transition, made")
            << "transition" << QByteArray("POST") << transition << 504 << true << true << 1;
        QTest::newRow("transition, not made")
            << "transition" << QByteArray("POST") << transition << 504 << false << false << 2;
        QTest::newRow("delete, made")
            << "delete" << QByteArray("DELETE") << issue << 504 << true << true << 1;
        QTest::newRow("delete, not made")
            << "delete" << QByteArray("DELETE") << issue << 502 << false << false << 2;
        QTest::newRow("archive, made")
            << "archive" << QByteArray("PUT") << archive << 504 << true << true << 1;
        QTest::newRow("archive, not made")
            << "archive" << QByteArray("PUT") << archive << 504 << false << false << 2;
        // Made twice, a rank or an edit comes out as made once: it is sent again at once.
        QTest::newRow("rank, made") << "rank" << QByteArray("PUT") << rank << 504 << true << true << 2;
        QTest::newRow("rank, not made") << "rank" << QByteArray("PUT") << rank << 504 << false << true << 2;
        QTest::newRow("edit, made") << "edit" << QByteArray("PUT") << issue << 504 << true << true << 2;
        QTest::newRow("edit, not made") << "edit" << QByteArray("PUT") << issue << 500 << false << true << 2;
    }

    void aWriteAnsweredWithAServerError()
    {
        QFETCH(QString, write);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(bool, acted);
        QFETCH(bool, reportedMade);
        QFETCH(int, sends);
        SiteFixture fixture;
        Writer writer(fixture.client);
        // As the board does: the transitions are listed before one is performed.
        QVERIFY(run(writer.issues.fetchTransitions(issueKey)).value);
        const QString pattern = QStringLiteral("/ex/jira/[^/]+/") + QRegularExpression::escape(path);
        QCOMPARE(madeOnSite(fixture.site, write), 0);
        fixture.server.injectFault(method, pattern, {.status = status, .actFirst = acted});

        const std::exception_ptr first = writer.press(write);

        QVERIFY2(!first == reportedMade, qPrintable(APIError::describe(first)));
        QCOMPARE(madeOnSite(fixture.site, write), acted || reportedMade ? 1 : 0);
        if (first) {
            const std::exception_ptr again = writer.press(write);
            QVERIFY2(!again, qPrintable(APIError::describe(again)));
        }
        QCOMPARE(fixture.server.receivedRequests(method, pattern).size(), sends);
        QCOMPARE(madeOnSite(fixture.site, write), 1);
    }

    // Jira acts, the gateway answers 504, and every look at the site then fails too, as in an
    // outage: what the user reads names that 504 and says the change may have been made, a press
    // meanwhile sends nothing that could make it twice, and once Jira answers again the next press
    // ends with the change made once.
    void aWriteWhoseLookupFailsTooStaysUnknown_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("resentStatus"); // the answer to a rank's or an edit's one re-send
        QTest::addColumn<bool>("pressDuringOutage"); // the user presses again before Jira answers
        // A move is not pressed again: the board lists the issue's transitions first, from where it is.
        QTest::addColumn<bool>("pressAfter");
        QTest::addColumn<int>("sends"); // of the write, over every press

        const QString issue = QStringLiteral("rest/api/3/issue/ORB-8");
        const QString rank = QStringLiteral("rest/agile/1.0/issue/rank");
        QTest::newRow("create") << "create" << QByteArray("POST") << QStringLiteral("rest/api/3/issue") << 0
                                << true << true << 1;
        QTest::newRow("comment") << "comment" << QByteArray("POST") << issue + "/comment" << 0 << true << true
                                 << 1;
        QTest::newRow("upload") << "upload" << QByteArray("POST") << issue + "/attachments" << 0 << true
                                << true << 1;
        QTest::newRow("transition") << "transition" << QByteArray("POST") << issue + "/transitions" << 0
                                    << false << false << 1;
        QTest::newRow("archive") << "archive" << QByteArray("PUT")
                                 << QStringLiteral("rest/api/3/issue/archive") << 0 << true << true << 1;
        QTest::newRow("rank, re-send 503")
            << "rank" << QByteArray("PUT") << rank << 503 << false << true << 3;
        QTest::newRow("rank, re-send rate limited")
            << "rank" << QByteArray("PUT") << rank << 429 << false << true << 6;
        QTest::newRow("edit, re-send 503")
            << "edit" << QByteArray("PUT") << issue << 503 << false << true << 3;
        QTest::newRow("edit, re-send rate limited")
            << "edit" << QByteArray("PUT") << issue << 429 << false << true << 6;
    }

    void aWriteWhoseLookupFailsTooStaysUnknown()
    {
        QFETCH(QString, write);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, resentStatus);
        QFETCH(bool, pressDuringOutage);
        QFETCH(bool, pressAfter);
        QFETCH(int, sends);
        SiteFixture fixture;
        Writer writer(fixture.client);
        QVERIFY(run(writer.issues.fetchTransitions(issueKey)).value);
        const QString pattern = QStringLiteral("/ex/jira/[^/]+/") + QRegularExpression::escape(path);
        fixture.server.injectFault(method, pattern, {.status = 504, .actFirst = true});
        // Sent after a 429 as long as Jira keeps refusing it: the first try and the client's retries.
        if (resentStatus)
            fixture.server.injectFault(method, pattern, {.status = resentStatus},
                                       resentStatus == 429 ? 1 + JiraAPIClient::maxRetries : 1);
        // Once the write is in, nothing more is read.
        bool sent = false;
        QObject::connect(&fixture.server, &FakeJiraServer::requestReceived, &fixture.server,
                         [&](const QByteArray &received) {
                             if (received == method && !std::exchange(sent, true))
                                 fixture.server.injectFault("GET", QStringLiteral(".*"), {.status = 503},
                                                            1000);
                         });

        const QString first = APIError::describe(writer.press(write));

        QVERIFY2(first.contains(QStringLiteral("whether the change was made is not known")),
                 qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("(504)")), qPrintable(first));
        QCOMPARE(madeOnSite(fixture.site, write), 1);
        if (pressDuringOutage) {
            const QString meanwhile = APIError::describe(writer.press(write));
            QVERIFY2(meanwhile.contains(QStringLiteral("Nothing was sent")), qPrintable(meanwhile));
        }

        fixture.server.clearFaults();
        if (pressAfter) {
            const std::exception_ptr again = writer.press(write);
            QVERIFY2(!again, qPrintable(APIError::describe(again)));
        }
        QCOMPARE(fixture.server.receivedRequests(method, pattern).size(), sends);
        QCOMPARE(madeOnSite(fixture.site, write), 1);
    }
};

QTEST_GUILESS_MAIN(GatewayErrorsTest)
#include "tst_GatewayErrors.moc"
