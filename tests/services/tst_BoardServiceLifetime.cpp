#include "BackgroundDecoding.h"
#include "BoardService.h"
#include "PageProgress.h"
#include "ServiceTestSupport.h"
#include "TestBounds.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <memory>

using namespace quillmere;
using namespace quillmere::test;

namespace {

// One page holding every issue of the board, too large to be decoded where it arrived.
FakeJiraServer::Response wholeBoardPage(int count)
{
    QJsonArray issues;
    for (int number = 1; number <= count; ++number) {
        QJsonObject issue = issueJson(number);
        QJsonObject fields = issue.value(QStringLiteral("fields")).toObject();
        fields.insert(QStringLiteral("summary"),
                      QStringLiteral("A summary long enough to fill a page ").repeated(40));
        issue.insert(QStringLiteral("fields"), fields);
        issues.append(issue);
    }
    return FakeJiraServer::Response::json(QJsonObject {{QStringLiteral("startAt"), 0},
                                                       {QStringLiteral("maxResults"), 50},
                                                       {QStringLiteral("total"), count},
                                                       {QStringLiteral("issues"), issues}});
}

// Holds the workers that decode large bodies until released, so that a decoding is known to be
// under way while the test acts.
class HeldDecoders
{
public:
    HeldDecoders()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([this] { m_release.acquire(); });
    }
    ~HeldDecoders()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }
    void release()
    {
        if (!m_released)
            m_release.release();
        m_released = true;
    }

private:
    int m_threads;
    QSemaphore m_release;
    bool m_released = false;
};

struct Read
{
    bool ended = false;
    Outcome<QList<JiraIssue>> outcome;
};

QCoro::Task<> keep(QCoro::Task<QList<JiraIssue>> reading, std::shared_ptr<Read> read)
{
    read->outcome = co_await capture(std::move(reading));
    read->ended = true;
}

} // namespace

class BoardServiceLifetimeTest : public QObject
{
    Q_OBJECT

private slots:
    void aReadEndsWithItsService_data()
    {
        QTest::addColumn<bool>("clientGoesToo");
        QTest::newRow("the service goes") << false;
        QTest::newRow("the service and its client go, as a session does") << true;
    }

    // A page decoded on a worker resumes the read after the service was destroyed: the read
    // then ends with CancellationError, and neither the service nor the caller hears of the page.
    void aReadEndsWithItsService()
    {
        QFETCH(bool, clientGoesToo);
        FakeJiraServer server;
        FakeJiraSite site(server, QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR));
        server.grantAccessToken(StaticTokenProvider::token);
        const FakeJiraServer::Response page = wholeBoardPage(50);
        QVERIFY(page.body.size() >= backgroundDecodingThreshold);
        server.route("GET", site.agilePattern(QStringLiteral("board/1/issue")),
                     [page](const FakeJiraServer::Request &) { return page; });
        auto client = std::make_unique<JiraAPIClient>(server.baseUrl());
        client->configure(site.cloudId(), std::make_shared<StaticTokenProvider>());
        auto service = std::make_unique<BoardService>(*client);
        LogCapture log(QStringLiteral("com.quillmere.networking"));
        HeldDecoders decoders;

        auto pagesTold = std::make_shared<int>(0);
        auto read = std::make_shared<Read>();
        keep(service->fetchBoardIssues(1, std::nullopt, {}, {},
                                       [pagesTold](const PageProgress &) { ++*pagesTold; }),
             read);
        // The answer is in, and its decoding waits for a worker.
        QTRY_VERIFY_WITH_TIMEOUT(log.lines.filter(QStringLiteral("Response status: 200")).size() == 1,
                                 testBound(10000));
        QVERIFY(!read->ended);

        service.reset();
        if (clientGoesToo)
            client.reset();
        decoders.release();
        QTRY_VERIFY_WITH_TIMEOUT(read->ended, testBound(10000));

        QCOMPARE(*pagesTold, 0);
        QVERIFY(!read->outcome.value);
        QVERIFY(read->outcome.failedWith<CancellationError>());
    }
};

QTEST_GUILESS_MAIN(BoardServiceLifetimeTest)

#include "tst_BoardServiceLifetime.moc"
