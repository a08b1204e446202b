#include "ApplicationQml.h"
#include "DetailTestSupport.h"
#include "QmlWarnings.h"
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

// The video viewer as the gallery opens it: it loads, plays from its file, and takes the file
// with it when it goes; opening another video closes the one before.
class VideoLightboxTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    static QVariantMap videoAttachment(const QString &id, const QString &filename)
    {
        return {
            {"id", id}, {"filename", filename}, {"mimeType", "video/mp4"}, {"content", "https://x/" + id}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
        QQuickStyle::setStyle("Fusion");
    }

    void opensOneVideoAtATimeAndRemovesItsFile()
    {
        DetailFixture fixture;
        QQmlEngine engine;
        engine.addImportPath("qrc:/qt/qml");
        failOnQmlWarnings(engine);
        loadQmlAsTheApplication(engine);
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Quillmere.IssueDetail\nQtObject {\n"
            "    function open(attachment, client) { AttachmentLightboxes.open(attachment, client) }\n"
            "    function current() { return AttachmentLightboxes.videoLightbox }\n}",
            QUrl());
        std::unique_ptr<QObject> opener(component.create());
        QVERIFY2(opener, qPrintable(component.errorString()));
        const auto currentWindow = [&] {
            QVariant window;
            QMetaObject::invokeMethod(opener.get(), "current", Q_RETURN_ARG(QVariant, window));
            return qobject_cast<QQuickWindow *>(window.value<QObject *>());
        };

        QMetaObject::invokeMethod(opener.get(), "open",
                                  Q_ARG(QVariant, videoAttachment(QStringLiteral("10203"), "clip.mp4")),
                                  Q_ARG(QVariant, QVariant::fromValue(&fixture.client)));
        QPointer<QQuickWindow> first = currentWindow();
        QVERIFY(first);
        QCOMPARE(first->title(), QStringLiteral("clip.mp4"));
        auto *download = first->findChild<VideoDownload *>();
        QVERIFY(download);
        QTRY_COMPARE_WITH_TIMEOUT(download->status(), VideoDownload::Status::Ready, 10000);
        const QString path = download->fileUrl().toLocalFile();
        QVERIFY(QFile::exists(path));

        QMetaObject::invokeMethod(opener.get(), "open",
                                  Q_ARG(QVariant, videoAttachment(QStringLiteral("99999"), "gone.mp4")),
                                  Q_ARG(QVariant, QVariant::fromValue(&fixture.client)));
        QPointer<QQuickWindow> second = currentWindow();
        QVERIFY(second && second != first);
        QTRY_VERIFY_WITH_TIMEOUT(!first, 10000);
        QVERIFY(!QFile::exists(path));
        auto *failure = second->findChild<QQuickItem *>(QStringLiteral("videoFailure"));
        QVERIFY(failure);
        QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), 10000);

        second->close();
        QTRY_VERIFY_WITH_TIMEOUT(!currentWindow(), 10000);
    }

    // Bytes the player cannot play (the sample "video" is 32 bytes of text) show a message, not
    // a black player with "Pause".
    void aVideoThePlayerCannotPlaySaysSo()
    {
        DetailFixture fixture;
        QQmlEngine engine;
        engine.addImportPath("qrc:/qt/qml");
        failOnQmlWarnings(engine);
        loadQmlAsTheApplication(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Quillmere.IssueDetail\nVideoLightbox {}", QUrl());
        std::unique_ptr<QObject> created(component.createWithInitialProperties(
            {{"attachment", videoAttachment(QStringLiteral("10203"), "clip.mp4")},
             {"apiClient", QVariant::fromValue(&fixture.client)}}));
        auto *window = qobject_cast<QQuickWindow *>(created.get());
        QVERIFY2(window, qPrintable(component.errorString()));
        window->show();
        auto *download = window->findChild<VideoDownload *>();
        QVERIFY(download);
        QTRY_COMPARE_WITH_TIMEOUT(download->status(), VideoDownload::Status::Ready, 10000);

        auto *failure = window->findChild<QQuickItem *>(QStringLiteral("videoFailure"));
        QVERIFY(failure);
        QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), 30000);
        QCOMPARE(
            window->findChild<QQuickItem *>(QStringLiteral("videoFailureText"))->property("text").toString(),
            QStringLiteral("This video cannot be played"));
        QVERIFY(!window->findChild<QQuickItem *>(QStringLiteral("playPauseButton"))->isVisible());
    }
};

QTEST_MAIN(VideoLightboxTest)
#include "tst_videolightbox.moc"
