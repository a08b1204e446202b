#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "JiraAPIClient.h"
#include "JiraIssue.h"
#include "JsonReader.h"
#include "NetworkTestSupport.h"
#include "TransferError.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;

namespace {

QByteArray sampleFile(const QString &relativePath)
{
    QFile file(QDir(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR)).filePath(relativePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes what is written to it, noting the largest single write, and refuses once full when it
// has a capacity.
class RecordingSink : public QIODevice
{
public:
    explicit RecordingSink(qint64 capacity = -1)
        : m_capacity(capacity)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray bytes;
    qint64 largestWrite = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_capacity >= 0 && bytes.size() + size > m_capacity) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        bytes.append(data, size);
        largestWrite = std::max(largestWrite, size);
        return size;
    }

private:
    qint64 m_capacity;
};

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4093) & 0xff);
    return bytes;
}

const QString sampleVideoId = QStringLiteral("10203");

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
        QVERIFY(issue.value->fields->attachment && !issue.value->fields->attachment->isEmpty());
        const JiraAttachment attachment = issue.value->fields->attachment->first();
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
        QVERIFY(outcome.apiError());
        QCOMPARE(outcome.apiError()->kind(), APIError::Kind::NetworkError);
        QCOMPARE(m_server->receivedRequests().size(), 1);
    }

    // A large file goes to the sink as it arrives: every byte, in pieces the size of the reply's
    // bounded buffer, so it is never whole in memory.
    void contentStreamsIntoASink()
    {
        const QByteArray large = patterned(24 * 1024 * 1024 + 17);
        m_server->route("GET", QStringLiteral("/media/content/%1").arg(sampleVideoId),
                        [&](const FakeJiraServer::Request &) {
                            return FakeJiraServer::Response::raw(large, "video/mp4");
                        });
        RecordingSink sink;

        const auto outcome = run(m_client->downloadAttachmentContent(sampleVideoId, sink));

        QVERIFY(outcome.value);
        QCOMPARE(sink.bytes.size(), large.size());
        QVERIFY(sink.bytes == large);
        QVERIFY(sink.largestWrite > 0);
        // The reply stops reading once its buffer is full, so it holds at most that and the
        // last piece that came in.
        QVERIFY2(sink.largestWrite <= 2 * JiraAPIClient::downloadBufferSize,
                 qPrintable(QString::number(sink.largestWrite)));
        // Only the media store's 2xx answer is written; the gateway's redirect is not.
        QCOMPARE(m_server->receivedRequests().size(), 2);
    }

    void streamedDownloadFailures_data()
    {
        QTest::addColumn<QString>("attachmentId");
        QTest::addColumn<qint64>("capacity"); // of the sink; -1 for none
        QTest::addColumn<bool>("transferError"); // else an APIError
        QTest::newRow("unknown attachment") << QStringLiteral("99999") << qint64(-1) << false;
        QTest::newRow("sink full") << sampleVideoId << qint64(8) << true;
    }

    void streamedDownloadFailures()
    {
        QFETCH(QString, attachmentId);
        QFETCH(qint64, capacity);
        QFETCH(bool, transferError);
        RecordingSink sink(capacity);
        const auto outcome = run(m_client->downloadAttachmentContent(attachmentId, sink));
        QVERIFY(!outcome.value);
        QCOMPARE(outcome.failedWith<TransferError>(), transferError);
        QCOMPARE(outcome.failedWith<APIError>(), !transferError);
        // An error answer's body never reaches the sink.
        if (!transferError)
            QVERIFY(sink.bytes.isEmpty());
    }

    // The attachment id a streamed download is handed stays the caller's: the download lets
    // go of exactly the references it took, whether the file came or not.
    void streamedDownloadLeavesTheIdToTheCaller_data()
    {
        QTest::addColumn<qint64>("attachmentNumber");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("delivered") << qint64(10203) << true;
        QTest::newRow("unknown attachment") << qint64(99999) << false;
    }

    void streamedDownloadLeavesTheIdToTheCaller()
    {
        QFETCH(qint64, attachmentNumber);
        QFETCH(bool, delivered);
        // A string on the heap, shared by the caller's two copies only.
        const QString attachmentId = QString::number(attachmentNumber);
        const QString callersCopy = attachmentId;
        RecordingSink sink;

        const auto outcome = run(m_client->downloadAttachmentContent(attachmentId, sink));

        QCOMPARE(bool(outcome.value), delivered);
        const bool stillShared = !callersCopy.isDetached();
        // Released once too often, the string would be freed under the two copies left; an
        // extra one keeps the heap whole for the tests after this one.
        if (!stillShared)
            new QString(callersCopy);
        QVERIFY2(stillShared, "the download released the caller's attachment id");
        QCOMPARE(callersCopy, QString::number(attachmentNumber));
    }

    void withoutASiteNothingIsSent()
    {
        m_client->configure(QString(), m_provider);
        const std::optional<APIError> error =
            run(m_client->downloadAttachmentThumbnail(QStringLiteral("10200"))).apiError();
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::InvalidCloudId);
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
