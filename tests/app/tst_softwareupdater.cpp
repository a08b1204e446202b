/*
 * Tests the update check on two levels: evaluateFeed turns feed bytes and an installed version
 * into a result without any network, and a SoftwareUpdater object fetches the feed from an HTTP
 * server inside the test. Server and client share one thread, so the fetch advances only while the
 * test runs the event loop.
 */
#include "SoftwareUpdater.h"

#include <QHttpServer>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;

class TestSoftwareUpdater : public QObject
{
    Q_OBJECT

private slots:
    void feedIsCompared_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<bool>("updateAvailable");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QUrl>("releaseURL");
        // Version parts compare as numbers: 1.10.0 is newer than 1.9.2 because 10 is greater than
        // 9, although a text comparison would rank it lower.
        QTest::newRow("newer") << QByteArray("{\"version\": \"1.10.0\", \"url\": \"https://example.test/r\"}")
                               << true << "Quillmere 1.10.0 is available; you have 1.9.2."
                               << QUrl("https://example.test/r");
        // An http page does not hide the update, it only loses its link: releaseURL comes back
        // empty. The single part 2 also beats 1.9.2, as the first part decides.
        QTest::newRow("newer without https page")
            << QByteArray("{\"version\": \"2\", \"url\": \"http://example.test/r\"}") << true
            << "Quillmere 2 is available; you have 1.9.2." << QUrl();
        QTest::newRow("same") << QByteArray("{\"version\": \"1.9.2\"}") << false
                              << "Quillmere 1.9.2 is the latest version." << QUrl();
        // An older feed is reported like an equal one, and the message names the installed 1.9.2,
        // not the 1.9.1 from the feed.
        QTest::newRow("older") << QByteArray("{\"version\": \"1.9.1\"}") << false
                               << "Quillmere 1.9.2 is the latest version." << QUrl();
        // Well-formed JSON without a version gives the same message as bytes that are not JSON at
        // all.
        QTest::newRow("no version") << QByteArray("{\"name\": \"x\"}") << false
                                    << "Could not check for updates: the update feed is not readable."
                                    << QUrl();
        QTest::newRow("not json") << QByteArray("<html>") << false
                                  << "Could not check for updates: the update feed is not readable."
                                  << QUrl();
    }

    void feedIsCompared()
    {
        QFETCH(QByteArray, feed);
        QFETCH(bool, updateAvailable);
        QFETCH(QString, message);
        QFETCH(QUrl, releaseURL);
        const auto result = SoftwareUpdater::evaluateFeed(feed, QVersionNumber(1, 9, 2));
        QCOMPARE(result.updateAvailable, updateAvailable);
        QCOMPARE(result.message, message);
        QCOMPARE(result.releaseURL, releaseURL);
    }

    void withoutFeedCheckingIsUnavailable()
    {
        // An empty URL means that no feed is configured. The request is then dropped without a
        // signal, so a caller must not wait for checkFinished.
        SoftwareUpdater updater(QUrl(), QVersionNumber(0, 1, 0));
        QVERIFY(!updater.canCheckForUpdates());
        QSignalSpy finished(&updater, &SoftwareUpdater::checkFinished);
        updater.checkForUpdates();
        QCOMPARE(finished.count(), 0);
    }

    void checkReadsTheFeed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("update") << 200 << "Quillmere 0.2.0 is available; you have 0.1.0.";
        // The server sends the same valid feed in both rows, so this one shows that the HTTP
        // status decides before the body counts.
        QTest::newRow("server error")
            << 500 << "Could not check for updates: the update server answered with HTTP 500.";
    }

    void checkReadsTheFeed()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QHttpServer server;
        server.route("/feed.json", [status] {
            return QHttpServerResponse("application/json", "{\"version\": \"0.2.0\"}",
                                       QHttpServerResponder::StatusCode(status));
        });
        // Port 0 lets the system choose a free port, so the feed address can be built only after
        // listen() has returned.
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        SoftwareUpdater updater(QUrl(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(port)),
                                QVersionNumber(0, 1, 0));
        QVERIFY(updater.canCheckForUpdates());
        // The spy has to be connected before the check starts, or it could miss the signal.
        QSignalSpy finished(&updater, &SoftwareUpdater::checkFinished);
        updater.checkForUpdates();
        // One check at a time: the menu item is disabled while it runs.
        QVERIFY(!updater.canCheckForUpdates());
        // This wait runs the event loop for both the server and the updater; it returns false if
        // no signal arrives within five seconds.
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(1).toString(), message);
        QVERIFY(updater.canCheckForUpdates());
    }
};

QTEST_GUILESS_MAIN(TestSoftwareUpdater)
#include "tst_softwareupdater.moc"
