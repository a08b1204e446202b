#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "JiraAPIClient.h"
#include "JiraIssue.h"
#include "JsonReader.h"
#include "NetworkTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;

namespace {

QByteArray sampleFile(const QString &relativePath)
{
    QFile file(QDir(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR)).filePath(relativePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Attachment bytes fetched by id through the gateway, end to end against the sample site: the
// gateway takes the token and sends the bytes from the media store, which must never see it.
class tst_AttachmentDownload : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_server = std::make_unique<FakeJiraServer>();
        m_site = std::make_unique<FakeJiraSite>(*m_server);
        m_provider = std::make_shared<FakeTokenProvider>();
        m_server->grantAccessToken(m_provider->token);
        m_client = std::make_unique<JiraAPIClient>(m_server->baseUrl());
        m_client->configure(m_site->cloudId(), m_provider);
    }

    void contentAndThumbnailOfAnIssuesAttachment_data()
    {
        QTest::addColumn<bool>("thumbnail");
        QTest::addColumn<QString>("sampleFolder");
        QTest::newRow("content") << false << QStringLiteral("content");
        QTest::newRow("thumbnail") << true << QStringLiteral("thumbnail");
    }

    void contentAndThumbnailOfAnIssuesAttachment()
    {
        QFETCH(bool, thumbnail);
        QFETCH(QString, sampleFolder);
        // The attachment as the client sees it: from the issue the site serves.
        const auto issueRequest = run(m_client->buildRequest(JiraEndpoint::Issue {QStringLiteral("ORB-7")}));
        QVERIFY(issueRequest.value);
        const auto issue = run(m_client->performRequest<JiraIssue>(*issueRequest.value));
        QVERIFY(issue.value);
        QVERIFY(issue.value->fields.attachment && !issue.value->fields.attachment->isEmpty());
        const JiraAttachment attachment = issue.value->fields.attachment->first();
        m_server->clearReceivedRequests();

        const auto bytes = run(thumbnail ? m_client->downloadAttachmentThumbnail(attachment.id)
                                         : m_client->downloadAttachmentContent(attachment.id));
        QVERIFY(bytes.value);
        const QByteArray expected =
            sampleFile(QStringLiteral("static/rest/api/3/attachment/%1/%2").arg(sampleFolder, attachment.id));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(*bytes.value, expected);

        const QList<FakeJiraServer::Request> requests = m_server->receivedRequests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).path,
                 QStringLiteral("/ex/jira/%1/rest/api/3/attachment/%2/%3")
                     .arg(m_site->cloudId(), sampleFolder, attachment.id));
        QCOMPARE(requests.at(0).header("Authorization"), "Bearer " + m_provider->token.toUtf8());
        QVERIFY(requests.at(1).path.startsWith(QStringLiteral("/media/")));
        QVERIFY(requests.at(1).header("Authorization").isEmpty());
    }

    // What the gateway refuses reaches the caller as a failed download, and nothing is saved.
    void refusedDownloads_data()
    {
        QTest::addColumn<QString>("attachmentId");
        QTest::addColumn<bool>("tokenGranted");
        QTest::newRow("unknown attachment") << QStringLiteral("99999") << true;
        QTest::newRow("token not taken by the gateway") << QStringLiteral("10200") << false;
    }

    void refusedDownloads()
    {
        QFETCH(QString, attachmentId);
        QFETCH(bool, tokenGranted);
        if (!tokenGranted)
            m_server->revokeAccessToken(m_provider->token);
        const auto outcome = run(m_client->downloadAttachmentContent(attachmentId));
        QVERIFY(!outcome.value);
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::NetworkError);
        QCOMPARE(m_server->receivedRequests().size(), 1);
    }

    void withoutASiteNothingIsSent()
    {
        m_client->configure(QString(), m_provider);
        QCOMPARE(run(m_client->downloadAttachmentThumbnail(QStringLiteral("10200"))).apiError()->kind(),
                 APIError::Kind::InvalidCloudId);
        QVERIFY(m_server->receivedRequests().isEmpty());
    }

private:
    std::unique_ptr<FakeJiraServer> m_server;
    std::unique_ptr<FakeJiraSite> m_site;
    std::shared_ptr<FakeTokenProvider> m_provider;
    std::unique_ptr<JiraAPIClient> m_client;
};

QTEST_GUILESS_MAIN(tst_AttachmentDownload)
#include "tst_AttachmentDownload.moc"
