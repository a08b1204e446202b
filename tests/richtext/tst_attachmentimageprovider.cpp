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

struct Answer
{
    QImage image;
    QString error;
};

Answer request(AttachmentImageProvider &provider, const QString &id, const QSize &size = {})
{
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, size));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!finished.wait(10000))
        return {{}, u"no answer"_s};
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
        fixture.server.clearReceivedRequests();
        AttachmentImageProvider provider(&fixture.client);
        QVERIFY(!request(provider, id).error.isEmpty());
        QVERIFY(fixture.server.receivedRequests().isEmpty());
    }
};

QTEST_MAIN(AttachmentImageProviderTest)
#include "tst_attachmentimageprovider.moc"
