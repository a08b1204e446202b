// The video viewer opened on one video from the fake Jira Cloud, played a while and closed, again
// and again: the resident memory and the heap in use before the first opening, while each plays
// and after each close, then what the first opening left (the media libraries, loaded once) and
// what each later one added. A viewer that keeps what it took grows with every opening.
//
// Usage: bench_videoviewer VIDEO [OPENS]   5 opens unless given; VIDEO is a playable video file
//        (`make bench` gives bench/issuedetail/moving-ball-720p.webm: ten seconds of 1280x720 VP8,
//        made with `gst-launch-1.0 videotestsrc num-buffers=250 pattern=ball
//        ! video/x-raw,width=1280,height=720,framerate=25/1 ! vp8enc target-bitrate=200000
//        deadline=1 ! webmmux ! filesink location=moving-ball-720p.webm`).
//        Offscreen unless QT_QPA_PLATFORM is set.
#include "DetailTestSupport.h"
#include "ResidentMemory.h"

#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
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
    const int opens = arguments.size() > 2 ? arguments.at(2).toInt() : 5;

    // As in the app, a window is drawing before the viewer first opens: what the first opening
    // leaves is then the player's own.
    QQuickWindow mainWindow;
    mainWindow.resize(800, 600);
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }

    DetailFixture fixture;
    const QByteArray video = file.readAll();
    fixture.server.route("GET", QStringLiteral("/media/content/%1").arg(videoId),
                         [video](const FakeJiraServer::Request &) {
                             return FakeJiraServer::Response::raw(video, "video/webm");
                         });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const std::unique_ptr<QObject> opener = makeLightboxOpener(engine);
    if (!opener)
        return 1;
    const QVariantMap attachment {{"id", videoId},
                                  {"filename", "large.webm"},
                                  {"mimeType", "video/webm"},
                                  {"content", "https://x/" + videoId}};

    std::printf("video %.1f MB, %d opens\n", video.size() / 1e6, opens);
    const double before = residentMegabytes();
    std::printf("before the first opening: %.1f MB resident, %.1f MB heap in use\n", before,
                heapInUseMegabytes());
    QList<double> closed;
    for (int i = 1; i <= opens; ++i) {
        QMetaObject::invokeMethod(opener.get(), "open", Q_ARG(QVariant, attachment),
                                  Q_ARG(QVariant, QVariant::fromValue(&fixture.client)));
        QVariant current;
        QMetaObject::invokeMethod(opener.get(), "current", Q_RETURN_ARG(QVariant, current));
        QPointer<QQuickWindow> window = qobject_cast<QQuickWindow *>(current.value<QObject *>());
        if (!window) {
            std::fprintf(stderr, "no viewer\n");
            return 1;
        }
        const bool playing = waitUntil([&] {
            auto *button =
                window ? window->findChild<QQuickItem *>(QStringLiteral("playPauseButton")) : nullptr;
            return button && button->property("text").toString() == "Pause";
        });
        QTest::qWait(2000);
        std::printf("opening %d, %s: %.1f MB resident\n", i, playing ? "playing" : "not playing",
                    residentMegabytes());
        if (window)
            window->close();
        const bool gone = waitUntil([&] { return window.isNull(); });
        QTest::qWait(1000);
        closed.append(residentMegabytes());
        std::printf("opening %d, closed%s: %.1f MB resident, %.1f MB heap in use\n", i,
                    gone ? "" : " (the window stays)", closed.last(), heapInUseMegabytes());
    }
    QList<double> added;
    for (qsizetype i = 1; i < closed.size(); ++i)
        added.append(closed.at(i) - closed.at(i - 1));
    std::sort(added.begin(), added.end());
    std::printf("left by the first opening: %.1f MB\n", closed.first() - before);
    if (!added.isEmpty())
        std::printf("added by each later opening: %.1f MB (median)\n",
                    (added.at((added.size() - 1) / 2) + added.at(added.size() / 2)) / 2);
    return 0;
}
