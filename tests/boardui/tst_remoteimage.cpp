#include "ApplicationQml.h"
#include "FakeJiraServer.h"
#include "PngBytes.h"
#include "RemoteImageLoader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <sys/stat.h>

Q_IMPORT_QML_PLUGIN(Quillmere_BoardUIPlugin)

using namespace quillmere;

// Pictures from the service's addresses: fetched once per address over http(s), bounded in
// size, a failure remembered; any other kind of address has no picture and costs nothing.
class TestRemoteImage : public QObject
{
    Q_OBJECT

    FakeJiraServer m_server;
    QQmlEngine m_engine;
    int m_laterPictures = 0;

    // A window of `count` pictures of one address.
    std::unique_ptr<QQuickWindow> showPictures(const QUrl &source, int count)
    {
        QQmlComponent component(&m_engine);
        component.setData(R"(
            import QtQuick
            import Quillmere.BoardUI
            Window {
                id: window
                required property url source
                required property int count
                width: 400
                height: 400
                visible: true
                Flow {
                    anchors.fill: parent
                    Repeater {
                        model: window.count
                        delegate: RemoteImage {
                            width: 20
                            height: 20
                            source: window.source
                        }
                    }
                }
            })",
                          QUrl());
        auto *window = qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
            {{QStringLiteral("source"), source}, {QStringLiteral("count"), count}}));
        if (!window)
            qWarning() << component.errors();
        return std::unique_ptr<QQuickWindow>(window);
    }

    static int readyCount(QQuickItem *item)
    {
        int ready = item->property("ready").toBool();
        for (QQuickItem *child : item->childItems())
            ready += readyCount(child);
        return ready;
    }

    static int readyCount(QQuickWindow *window) { return readyCount(window->contentItem()); }

    qsizetype requestsFor(const QString &path) const
    {
        return m_server.receivedRequests("GET", QRegularExpression::escape(path)).size();
    }

    // Shows a picture of an address not asked for before and waits until it is there: a
    // request sent before it has reached the server by then.
    bool laterPictureArrived()
    {
        const QUrl address = m_server.baseUrl().resolved(
            QUrl(QStringLiteral("/pictures/avatar.png?later=%1").arg(++m_laterPictures)));
        const auto window = showPictures(address, 1);
        return window && QTest::qWaitFor([&] { return readyCount(window.get()) == 1; }, 10000);
    }

private slots:
    void initTestCase()
    {
        loadQmlAsTheApplication(m_engine);
        const QByteArray png = pngBytes(QSize(8, 8), Qt::red);
        m_server.route("GET", QStringLiteral("/pictures/avatar\\.png"),
                       [png](const auto &) { return FakeJiraServer::Response::raw(png, "image/png"); });
        m_server.route("GET", QStringLiteral("/pictures/missing\\.png"),
                       [](const auto &) { return FakeJiraServer::Response::raw({}, "text/plain", 404); });
        m_server.route("GET", QStringLiteral("/pictures/huge\\.png"), [png](const auto &) {
            return FakeJiraServer::Response::raw(png + QByteArray(3 * 1024 * 1024, '\0'), "image/png");
        });
        m_server.route("GET", QStringLiteral("/pictures/garbage\\.png"), [](const auto &) {
            return FakeJiraServer::Response::raw("not a picture", "image/png");
        });
    }

    void oneDownloadForManyViews()
    {
        const QUrl address = m_server.baseUrl().resolved(QUrl(QStringLiteral("/pictures/avatar.png")));
        const auto window = showPictures(address, 40);
        QVERIFY(window);
        QTRY_COMPARE(readyCount(window.get()), 40);
        QCOMPARE(requestsFor(QStringLiteral("/pictures/avatar.png")), 1);

        // Shown again later, it comes from memory.
        const auto again = showPictures(address, 5);
        QCOMPARE(readyCount(again.get()), 5);
        QCOMPARE(requestsFor(QStringLiteral("/pictures/avatar.png")), 1);
    }

    void failedAddressIsNotAskedAgain_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("not found") << "/pictures/missing.png";
        QTest::newRow("larger than the bound") << "/pictures/huge.png";
        QTest::newRow("not a picture") << "/pictures/garbage.png";
    }

    void failedAddressIsNotAskedAgain()
    {
        QFETCH(QString, path);
        const QUrl address = m_server.baseUrl().resolved(QUrl(path));
        const auto window = showPictures(address, 20);
        QVERIFY(window);
        QTRY_VERIFY(RemoteImageLoader::instance().hasFailed(address));
        QCOMPARE(readyCount(window.get()), 0);
        QCOMPARE(requestsFor(path), 1);

        const auto again = showPictures(address, 20);
        QVERIFY(again);
        QVERIFY(laterPictureArrived());
        QCOMPARE(readyCount(again.get()), 0);
        QCOMPARE(requestsFor(path), 1);
    }

    // A pipe behind a file address would block whoever reads it: it is never opened.
    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file://%1/avatar";
        QTest::newRow("resource") << "qrc:/qt/qml/Quillmere/BoardUI/icons/tray.svg";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=";
        QTest::newRow("no host") << "http:///avatar.png";
    }

    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, address);
        QTemporaryDir directory;
        const QString pipe = directory.filePath(QStringLiteral("avatar"));
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const qsizetype requests = m_server.receivedRequests().size();

        const auto window = showPictures(QUrl(address.arg(directory.path())), 3);
        QVERIFY(window);
        QVERIFY(laterPictureArrived());
        QCOMPARE(readyCount(window.get()), 0);
        QCOMPARE(m_server.receivedRequests().size(), requests + 1);
    }

    // Last, so that the picture is still on its way when the process ends: the loader lets go
    // of it while the application can still tear its network thread down, and nothing leaks.
    // A loader let go later leaks the request's network objects, which shows only under
    // `make sanitize`.
    void pictureOnItsWayWhenTheProcessEnds()
    {
        static QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        RemoteImageLoader::instance().request(
            QUrl(QStringLiteral("http://127.0.0.1:%1/avatar.png").arg(silent.serverPort())));
        QTRY_VERIFY(silent.hasPendingConnections());
    }
};

QTEST_MAIN(TestRemoteImage)
#include "tst_remoteimage.moc"
