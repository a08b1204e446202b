/*
 * Tests the fake Jira site itself, so that tests built on it can rely on two of its rules. The
 * upload test sends its requests with a network manager of its own, which lets it leave out a
 * header; the board test adds issues directly and reads back the boards' keys.
 */
#include "ServiceTestSupport.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <memory>

using namespace quillmere;
using namespace quillmere::test;

namespace {

// Takes its arguments by value because a coroutine may go on after the caller's temporaries are
// gone. Without an HTTP answer the status attribute is empty and the result is 0.
QCoro::Task<int> postStatus(QUrl url, QList<QPair<QByteArray, QByteArray>> headers, QByteArray body)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    // Declared after the network manager, so the reply is destroyed before the manager that
    // created it.
    std::unique_ptr<QNetworkReply> reply(network.post(request, body));
    co_await reply.get();
    co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

// What the fake site does that the client never asks of it.
class FakeJiraSiteTest : public QObject
{
    Q_OBJECT

private slots:
    // Jira refuses a multipart upload without the header that vouches it is no cross-site form.
    void attachmentUploadNeedsTheXsrfHeader()
    {
        SiteFixture fixture;
        const QUrl url = fixture.server.baseUrl().resolved(QUrl(
            QStringLiteral("/ex/jira/%1/rest/api/3/issue/ORB-7/attachments").arg(fixture.site.cloudId())));
        // The "b" in these delimiters must match the boundary in the Content-Type header below.
        const QByteArray form =
            "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n\r\na\r\n--b--\r\n";
        const QList<QPair<QByteArray, QByteArray>> multipart {
            {"Content-Type", "multipart/form-data; boundary=b"},
            {"Authorization", "Bearer " + StaticTokenProvider::token.toUtf8()}};

        // The same form is sent twice and only the extra header differs, so the change from 403 to
        // 200 is due to it alone.
        QCOMPARE(run(postStatus(url, multipart, form)).value, 403);
        QCOMPARE(
            run(postStatus(
                    url, multipart + QList<QPair<QByteArray, QByteArray>> {{"X-Atlassian-Token", "no-check"}},
                    form))
                .value,
            200);
    }

    void boardsTakeTheIssuesAddedToTheirProject()
    {
        SiteFixture fixture;
        // Copies of existing issues keep their project and type; new ids and keys make them
        // separate issues.
        QJsonObject bug = fixture.site.issue(QStringLiteral("NOVA-6"));
        bug["id"] = "99999";
        bug["key"] = "NOVA-99";
        QJsonObject task = fixture.site.issue(QStringLiteral("NOVA-7"));
        task["id"] = "99998";
        task["key"] = "NOVA-98";

        fixture.site.addIssue(bug);
        fixture.site.addIssue(task);

        // Board 2 has 20 issues before and takes both new ones in the order they were added. Board
        // 3 ends with NOVA-99 although NOVA-98 was added later, and board 1 does not take NOVA-99.
        QCOMPARE(fixture.site.boardIssueKeys(2).mid(20), QStringList({"NOVA-99", "NOVA-98"}));
        QCOMPARE(fixture.site.boardIssueKeys(3).last(), QStringLiteral("NOVA-99"));
        QVERIFY(!fixture.site.boardIssueKeys(1).contains(QStringLiteral("NOVA-99")));
    }
};

QTEST_GUILESS_MAIN(FakeJiraSiteTest)
#include "tst_FakeJiraSite.moc"
