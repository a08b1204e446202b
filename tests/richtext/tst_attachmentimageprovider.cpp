/*
 * Checks that the image provider turns ids such as thumbnail/10200 into authorised downloads,
 * keeps good pictures, refuses malformed ids and ends its responses exactly once. A fixture's fake
 * server plays the Jira side: a test registers an answer or a fault, asks the provider for an
 * image, then looks at both the result and the requests the server recorded. Simple cases go
 * through a blocking helper that reduces a response to an image and an error. The last test drives
 * the response by hand, because it has to destroy or cancel things while the download is still
 * open.
 */
#include "AttachmentImageProvider.h"
#include "PngBytes.h"
#include "ServiceTestSupport.h"

#include <QImage>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using namespace quillmere::test;
using namespace Qt::StringLiterals;

namespace {

enum class Mishap { None, ProviderGoneInFlight, ClientGoneAtOnce, ClientGoneInFlight, CancelledInFlight };

// A failed request leaves the image null and puts the reason in the error, so tests can check the
// two separately.
struct Answer
{
    QImage image;
    QString error;
};

Answer request(AttachmentImageProvider &provider, const QString &id, const QSize &size = {})
{
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, size));
    // The spy can only attach once the response exists, so this relies on finished being emitted
    // from the event loop and not inside requestImageResponse.
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!finished.wait(10000))
        return {{}, u"no answer"_s};
    // The caller owns the factory. A null one becomes a null QImage, so a failure can be inspected
    // without a crash.
    std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
    return {texture ? texture->image() : QImage(), response->errorString()};
}

} // namespace

class AttachmentImageProviderTest : public QObject
{
    Q_OBJECT

private slots:
    // Fetched by id on the API gateway with the token, then kept for the session.
    void fetchesThroughTheClientAndKeeps()
    {
        SiteFixture fixture;
        fixture.answerPlatform("GET", u"attachment/thumbnail/10200"_s, [](const FakeJiraServer::Request &) {
            return FakeJiraServer::Response::raw(pngBytes({40, 20}, Qt::red), "image/png");
        });
        AttachmentImageProvider provider(&fixture.client);

        const Answer first = request(provider, u"thumbnail/10200"_s);
        QCOMPARE(first.error, QString());
        QCOMPARE(first.image.size(), QSize(40, 20));
        QCOMPARE(first.image.pixelColor(0, 0), QColor(Qt::red));
        const auto requests = fixture.platformRequests("GET", u"attachment/thumbnail/10200"_s);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("authorization"), QByteArray("Bearer service-test-token"));

        // The second request asks for another size and still causes no download. Fitting 40x20
        // into 20x20 keeps the proportions, which gives 20x10.
        const Answer again = request(provider, u"thumbnail/10200"_s, {20, 20});
        QCOMPARE(again.image.size(), QSize(20, 10));
        QCOMPARE(fixture.platformRequests("GET", u"attachment/thumbnail/10200"_s).size(), 1);
    }

    // A failure is shown, not kept: the next request for the same picture asks again.
    void failuresAreNotKept()
    {
        SiteFixture fixture;
        int calls = 0;
        fixture.answerPlatform("GET", u"attachment/content/7"_s, [&calls](const FakeJiraServer::Request &) {
            ++calls;
            return calls == 1 ? FakeJiraServer::Response::raw("<html>sign in</html>", "text/html")
                              : FakeJiraServer::Response::raw(pngBytes({8, 8}, Qt::blue), "image/png");
        });
        // The three requests meet three outcomes in turn: the injected 500, then HTML in place of
        // a picture as the handler's first call, then the 8x8 PNG. The order holds only if the
        // fault answers without running the handler.
        fixture.failPlatform("GET", u"attachment/content/7"_s, 500);
        AttachmentImageProvider provider(&fixture.client);

        QVERIFY(!request(provider, u"content/7"_s).error.isEmpty());
        const Answer notAPicture = request(provider, u"content/7"_s);
        QVERIFY(notAPicture.image.isNull());
        QVERIFY(!notAPicture.error.isEmpty());
        QCOMPARE(request(provider, u"content/7"_s).image.size(), QSize(8, 8));
        QCOMPARE(fixture.platformRequests("GET", u"attachment/content/7"_s).size(), 3);
    }

    // Only "<thumbnail|content>/<digits>": anything else never becomes a request.
    void refusesOtherIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("path") << u"thumbnail/../../myself"_s;
        QTest::newRow("not digits") << u"content/12a"_s;
        QTest::newRow("other kind") << u"avatar/12"_s;
        QTest::newRow("empty") << QString();
    }

    void refusesOtherIds()
    {
        QFETCH(QString, id);
        SiteFixture fixture;
        // Drops whatever was recorded during setup, so the final check sees only what the refused
        // id caused.
        fixture.server.clearReceivedRequests();
        AttachmentImageProvider provider(&fixture.client);
        QVERIFY(!request(provider, id).error.isEmpty());
        QVERIFY(fixture.server.receivedRequests().isEmpty());
    }

    // Whatever becomes of the client, the provider or the reader's interest, the response
    // finishes: the reader only lets go of a finished one.
    void everyResponseFinishes_data()
    {
        QTest::addColumn<Mishap>("mishap");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << Mishap::None << true;
        QTest::newRow("provider gone in flight") << Mishap::ProviderGoneInFlight << true;
        QTest::newRow("client gone before the download starts") << Mishap::ClientGoneAtOnce << false;
        QTest::newRow("client gone in flight") << Mishap::ClientGoneInFlight << false;
        QTest::newRow("cancelled in flight") << Mishap::CancelledInFlight << false;
    }

    void everyResponseFinishes()
    {
        QFETCH(Mishap, mishap);
        QFETCH(bool, shown);
        SiteFixture fixture;
        fixture.answerPlatform("GET", u"attachment/content/5"_s, [](const FakeJiraServer::Request &) {
            return FakeJiraServer::Response::raw(pngBytes({6, 4}, Qt::green), "image/png");
        });
        // Held in flight: answered late when the picture is still to come, else never.
        const bool inFlight = mishap != Mishap::None && mishap != Mishap::ClientGoneAtOnce;
        // The 300 ms delay leaves time to destroy the provider before the answer arrives. In the
        // rows that expect no picture the connection hangs instead, so finished can't be owed to a
        // late answer.
        FakeJiraServer::Fault held {.delay = std::chrono::milliseconds(300)};
        if (!shown)
            held.connection = FakeJiraServer::Connection::Hang;
        if (inFlight)
            fixture.server.injectFault("GET", fixture.site.platformPattern(u"attachment/content/5"_s), held);
        // This test owns its client instead of using the fixture's, so that it can destroy it
        // midway. It is declared before the provider that holds its raw pointer, and so outlives
        // it on normal exit.
        auto client = std::make_unique<JiraAPIClient>(fixture.server.baseUrl());
        client->configure(fixture.site.cloudId(), std::make_shared<StaticTokenProvider>());
        auto provider = std::make_unique<AttachmentImageProvider>(client.get());

        std::unique_ptr<QQuickImageResponse> response(provider->requestImageResponse(u"content/5"_s, {}));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        // Waits until the server has seen the request, so the mishap really strikes in flight. The
        // ClientGoneAtOnce row skips this, and no event loop runs before its client is destroyed.
        if (inFlight)
            QTRY_COMPARE(fixture.platformRequests("GET", u"attachment/content/5"_s).size(), 1);
        switch (mishap) {
        case Mishap::None:
            break;
        case Mishap::ProviderGoneInFlight:
            provider.reset();
            break;
        case Mishap::ClientGoneAtOnce:
        case Mishap::ClientGoneInFlight:
            client.reset();
            break;
        case Mishap::CancelledInFlight:
            response->cancel();
            // No event loop runs between the two lines, so cancel() itself must emit finished.
            QCOMPARE(finished.size(), 1);
            break;
        }

        // The signal may already have been recorded, and wait() only notices new ones, so the
        // count is checked first.
        QVERIFY(finished.size() == 1 || finished.wait(10000));
        std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
        QCOMPARE(texture != nullptr, shown);
        QCOMPARE(response->errorString().isEmpty(), shown);
        if (shown)
            QCOMPARE(texture->image().size(), QSize(6, 4));
        // A download ended later, as the client's end ends a cancelled one, answers no more.
        client.reset();
        // For the rows that already destroyed the client, the reset above does nothing. For the
        // cancelled one it ends the hanging download, and a second finished would make the count
        // 2.
        QCOMPARE(finished.size(), 1);
    }
};

// Supplies main() with an application object, which the signals and network traffic need. The moc
// include follows because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(AttachmentImageProviderTest)
#include "tst_attachmentimageprovider.moc"
