// The video viewer opened on one large video from the fake Jira Cloud, played a while and
// closed, again and again: the resident memory before the first opening, while each plays and
// after each close. A viewer that keeps what it took grows with every opening.
//
// Usage: bench_videoviewer VIDEO [OPENS]   3 opens unless given; VIDEO is a playable video file.
//        Offscreen unless QT_QPA_PLATFORM is set.
#include "DetailTestSupport.h"
#include "ResidentMemory.h"
#include "VideoDownload.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Quillmere_BoardUIPlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_IssueDetailPlugin)

using namespace quillmere;
using namespace quillmere::testing;

namespace {

const QString videoId = QStringLiteral("10203");

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_videoviewer VIDEO [OPENS]\n");
        return 2;
    }
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments.at(1)));
        return 2;
    }
    const int opens = arguments.size() > 2 ? arguments.at(2).toInt() : 3;

    DetailFixture fixture;
    const QByteArray video = file.readAll();
    fixture.server.route("GET", QStringLiteral("/media/content/%1").arg(videoId),
                         [video](const FakeJiraServer::Request &) {
                             return FakeJiraServer::Response::raw(video, "video/webm");
                         });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Quillmere.IssueDetail\nQtObject {\n"
        "    function open(attachment, client) { AttachmentLightboxes.open(attachment, client) }\n"
        "    function current() { return AttachmentLightboxes.videoLightbox }\n}",
        QUrl());
    std::unique_ptr<QObject> opener(component.create());
    if (!opener) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    const QVariantMap attachment {{"id", videoId},
                                  {"filename", "large.webm"},
                                  {"mimeType", "video/webm"},
                                  {"content", "https://x/" + videoId}};

    std::printf("video %.1f MB, %d opens\n", video.size() / 1e6, opens);
    std::printf("before the first opening: %.1f MB\n", residentMegabytes());
    for (int i = 1; i <= opens; ++i) {
        QMetaObject::invokeMethod(opener.get(), "open", Q_ARG(QVariant, attachment),
                                  Q_ARG(QVariant, QVariant::fromValue(&fixture.client)));
        QVariant current;
        QMetaObject::invokeMethod(opener.get(), "current", Q_RETURN_ARG(QVariant, current));
        QPointer<QQuickWindow> window = qobject_cast<QQuickWindow *>(current.value<QObject *>());
        auto *download = window ? window->findChild<VideoDownload *>() : nullptr;
        auto *button = window ? window->findChild<QQuickItem *>(QStringLiteral("playPauseButton")) : nullptr;
        if (!download || !button) {
            std::fprintf(stderr, "no viewer\n");
            return 1;
        }
        const bool playing = waitUntil([&] { return button->property("text").toString() == "Pause"; });
        QTest::qWait(2000);
        std::printf("opening %d, %s: %.1f MB\n", i, playing ? "playing" : "not playing", residentMegabytes());
        window->close();
        waitUntil([&] { return window.isNull(); });
        QTest::qWait(1000);
        std::printf("opening %d, closed: %.1f MB\n", i, residentMegabytes());
    }
    return 0;
}
