/*
 * Opens the QML video viewer in real windows against a fake Jira server and checks what it shows
 * and what it leaves behind. Tests either go through the gallery's opener, which owns the current
 * viewer, or create a VideoLightbox directly with openViewer() and own the window themselves. Both
 * ways turn QML warnings into failures before any QML is loaded. Locals are declared in the order
 * fixture, engine, then opener or window, so that they are destroyed in reverse and a viewer never
 * outlives its engine or the client it borrows.
 */
#include "ApplicationQml.h"
#include "DetailTestSupport.h"
#include "QmlWarnings.h"
#include "QuickItemSearch.h"
#include "VideoDownload.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;

namespace {

const QString sampleVideoId = QStringLiteral("10203");

} // namespace

// The video viewer as the gallery opens it: it loads, plays from its file, and takes the file
// with it when it goes; opening another video closes the one before.
class VideoLightboxTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    // Has the keys the viewer is given for an attachment. The id is what ties it to the bytes:
    // serve() routes by it.
    static QVariantMap videoAttachment(const QString &id, const QString &filename)
    {
        return {
            {"id", id}, {"filename", filename}, {"mimeType", "video/mp4"}, {"content", "https://x/" + id}};
    }

    // A file that cannot be opened gives an empty array, not a failure.
    static QByteArray fixtureFile(const QString &name)
    {
        QFile file(QStringLiteral(FIXTURES_DIR "/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The sample video attachment's content is `bytes`.
    static void serve(DetailFixture &fixture, const QByteArray &bytes, const QByteArray &mimeType)
    {
        // The handler copies both arrays, because it runs later, when the request arrives, and the
        // caller's arguments may be temporaries.
        fixture.server.route("GET", QStringLiteral("/media/content/%1").arg(sampleVideoId),
                             [bytes, mimeType](const FakeJiraServer::Request &) {
                                 return FakeJiraServer::Response::raw(bytes, mimeType);
                             });
    }

    // The viewer of the sample video attachment, shown.
    static std::unique_ptr<QQuickWindow> openViewer(QQmlEngine &engine, DetailFixture &fixture,
                                                    const QString &filename)
    {
        failOnQmlWarnings(engine);
        loadQmlAsTheApplication(engine);
        QQmlComponent component(&engine);
        // The component has no file of its own, hence the empty URL; the type is found through its
        // module import.
        component.setData("import QtQuick\nimport Quillmere.IssueDetail\nVideoLightbox {}", QUrl());
        // Initial properties are set before creation completes, so the viewer already has its
        // attachment and client when its completion handlers run.
        std::unique_ptr<QObject> created(
            component.createWithInitialProperties({{"attachment", videoAttachment(sampleVideoId, filename)},
                                                   {"apiClient", QVariant::fromValue(&fixture.client)}}));
        auto *window = qobject_cast<QQuickWindow *>(created.get());
        if (!window) {
            qWarning() << component.errorString();
            return nullptr;
        }
        // Ownership passes from the QObject pointer to the returned window pointer; without the
        // release both would delete the same object. In the failure branch above, the first
        // pointer still deletes whatever was created.
        created.release();
        window->show();
        return std::unique_ptr<QQuickWindow>(window);
    }

    // The gallery's opener, with the QML loaded as the application loads it.
    static std::unique_ptr<QObject> makeOpener(QQmlEngine &engine)
    {
        failOnQmlWarnings(engine);
        loadQmlAsTheApplication(engine);
        return makeLightboxOpener(engine);
    }

    static void open(QObject *opener, const QVariantMap &attachment, DetailFixture &fixture)
    {
        // Functions written in QML without type annotations take and return QVariant, so the
        // arguments are wrapped to match the signature looked up.
        QMetaObject::invokeMethod(opener, "open", Q_ARG(QVariant, attachment),
                                  Q_ARG(QVariant, QVariant::fromValue(&fixture.client)));
    }

    // Gives null when the opener has no viewer, since the cast passes a null object through; the
    // tests use that to see that a viewer is gone.
    static QQuickWindow *currentViewer(QObject *opener)
    {
        QVariant window;
        QMetaObject::invokeMethod(opener, "current", Q_RETURN_ARG(QVariant, window));
        return qobject_cast<QQuickWindow *>(window.value<QObject *>());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
        // The style has to be chosen before the first QML that uses Qt Quick Controls is loaded;
        // later calls have no effect.
        QQuickStyle::setStyle("Fusion");
    }

    void opensOneVideoAtATimeAndRemovesItsFile()
    {
        DetailFixture fixture;
        QQmlEngine engine;
        std::unique_ptr<QObject> opener = makeOpener(engine);
        QVERIFY(opener);

        open(opener.get(), videoAttachment(QStringLiteral("10203"), "clip.mp4"), fixture);
        // A QPointer turns null when the window is deleted, which tells a destroyed viewer from
        // one merely hidden.
        QPointer<QQuickWindow> first = currentViewer(opener.get());
        QVERIFY(first);
        QCOMPARE(first->title(), QStringLiteral("clip.mp4"));
        auto *download = first->findChild<VideoDownload *>();
        QVERIFY(download);
        QTRY_COMPARE_WITH_TIMEOUT(download->status(), VideoDownload::Status::Ready, 10000);
        // Copied now, because the download that knows the path goes with the first viewer.
        const QString path = download->fileUrl().toLocalFile();
        QVERIFY(QFile::exists(path));

        // The server does not know this id, so the second viewer also shows the failure view.
        open(opener.get(), videoAttachment(QStringLiteral("99999"), "gone.mp4"), fixture);
        QPointer<QQuickWindow> second = currentViewer(opener.get());
        QVERIFY(second && second != first);
        // Deletion may wait for the event loop, so the test spins it before it looks for the file.
        QTRY_VERIFY_WITH_TIMEOUT(!first, 10000);
        QVERIFY(!QFile::exists(path));
        auto *failure = second->findChild<QQuickItem *>(QStringLiteral("videoFailure"));
        QVERIFY(failure);
        QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), 10000);

        second->close();
        QTRY_VERIFY_WITH_TIMEOUT(!currentViewer(opener.get()), 10000);
    }

    // Escape closes a playing viewer, and nothing of its player stays: the player, its output
    // and the output's sink, and the download go with the window.
    void closingLeavesNothingOfThePlayer()
    {
        DetailFixture fixture;
        serve(fixture, fixtureFile("clip.webm"), "video/webm");
        QQmlEngine engine;
        std::unique_ptr<QObject> opener = makeOpener(engine);
        QVERIFY(opener);
        open(opener.get(), videoAttachment(sampleVideoId, "clip.webm"), fixture);
        QPointer<QQuickWindow> window = currentViewer(opener.get());
        QVERIFY(window);
        auto *button = window->findChild<QQuickItem *>(QStringLiteral("playPauseButton"));
        QVERIFY(button);
        // The label "Pause" is the sign that playback has begun.
        QTRY_COMPARE_WITH_TIMEOUT(button->property("text").toString(), QStringLiteral("Pause"), 10000);

        QPointer<QObject> player;
        // The player is recognised by its class name, so the test needs no Qt Multimedia header.
        for (QObject *child : window->findChildren<QObject *>()) {
            if (child->inherits("QMediaPlayer"))
                player = child;
        }
        QPointer<QQuickItem> output = window->findChild<QQuickItem *>(QStringLiteral("videoOutput"));
        QPointer<QObject> sink = propertyOf(output, "videoSink").value<QObject *>();
        QPointer<VideoDownload> download = window->findChild<VideoDownload *>();
        // All four must have been found, or the null checks at the end would pass without proving
        // anything.
        QVERIFY(player && output && sink && download);

        // The window has to be active first, as key handling can depend on focus and shortcuts on
        // the active window.
        window->requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(window->isActive(), 10000);
        QTest::keyClick(window.data(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
        QVERIFY(!currentViewer(opener.get()));
        // The children may be deleted a little after the window pointer clears, hence another
        // wait.
        QTRY_VERIFY_WITH_TIMEOUT(!player && !output && !sink && !download, 10000);
    }

    // A video plays by itself once loaded; closed, the viewer lets go of its file at once.
    void aVideoStartsByItselfAndLetsGoOfItsFile()
    {
        DetailFixture fixture;
        serve(fixture, fixtureFile("clip.webm"), "video/webm");
        QQmlEngine engine;
        std::unique_ptr<QQuickWindow> window = openViewer(engine, fixture, "clip.webm");
        QVERIFY(window);
        auto *download = window->findChild<VideoDownload *>();
        QVERIFY(download);
        QTRY_COMPARE_WITH_TIMEOUT(download->status(), VideoDownload::Status::Ready, 10000);
        const QString path = download->fileUrl().toLocalFile();

        auto *button = window->findChild<QQuickItem *>(QStringLiteral("playPauseButton"));
        QVERIFY(button);
        QTRY_COMPARE_WITH_TIMEOUT(button->property("text").toString(), QStringLiteral("Pause"), 10000);
        QVERIFY(button->isVisible());
        QCOMPARE(propertyOf(window->findChild<QQuickItem *>(QStringLiteral("videoFailure")), "visible"),
                 QVariant(false));

        // There is no waiting here: the file has to be gone when close() returns, although the
        // window object lives on in the test's pointer.
        window->close();
        QVERIFY(!QFile::exists(path));
    }

    // What the player cannot show as a video says so, not a black player with "Pause": an error,
    // or a file that loads without a picture or a length.
    void aFileThatIsNoVideoSaysSo_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: the sample site's 32 bytes of text
        QTest::newRow("text named .mp4") << QByteArray();
        // This file loads without an error, so the viewer has to notice for itself that there is
        // nothing to show.
        QTest::newRow("no picture, no length") << fixtureFile("subtitles-only.mkv");
        QByteArray noise(8 * 1024 * 1024, Qt::Uninitialized);
        // The noise is computed, not random, so each run plays the same bytes; they start 0, 187,
        // 119. The product is taken in 64 bits and stays far below the limit at 8 MiB.
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 2654435761u) >> 13);
        QTest::newRow("large random bytes") << noise;
    }

    void aFileThatIsNoVideoSaysSo()
    {
        QFETCH(QByteArray, bytes);
        DetailFixture fixture;
        // Without a route of its own the server answers with the sample site's text for this
        // attachment.
        if (!bytes.isEmpty())
            serve(fixture, bytes, "video/mp4");
        QQmlEngine engine;
        std::unique_ptr<QQuickWindow> window = openViewer(engine, fixture, "clip.mp4");
        QVERIFY(window);
        auto *failure = window->findChild<QQuickItem *>(QStringLiteral("videoFailure"));
        QVERIFY(failure);
        // Allows more time than the other waits, as the file has to be downloaded and then given
        // up on by the player.
        QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), 30000);
        QCOMPARE(propertyOf(window->findChild<QQuickItem *>(QStringLiteral("videoFailureText")), "text")
                     .toString(),
                 QStringLiteral("This video cannot be played"));
        QCOMPARE(propertyOf(window->findChild<QQuickItem *>(QStringLiteral("playPauseButton")), "visible"),
                 QVariant(false));
    }
};

// Needs a GUI application, unlike the download's own test, because it shows windows and sends
// keys.
QTEST_MAIN(VideoLightboxTest)
#include "tst_videolightbox.moc"
