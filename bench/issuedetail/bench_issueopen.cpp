// The whole application over the fake Jira Cloud, opening a long issue (a 45 KB description,
// 150 comments) from the board again and again: how long from selecting its card to the frame
// that shows its description and its comments' heading, the longest frame on the way, and the
// resident memory after each open and after each close. The panel exists only while a card is
// selected, so the memory after a close is what the opens before it left behind.
//
// Usage: bench_issueopen [OPENS]   8 opens unless given.
//        Offscreen with Qt Quick's software renderer unless QT_QPA_PLATFORM is set; then on that
//        platform with the scene graph's own choice of backend, or QSG_RHI_BACKEND's, e.g.
//        DISPLAY=:0 QT_QPA_PLATFORM=xcb QSG_RHI_BACKEND=opengl bench_issueopen 16
#include "BenchPlatform.h"
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "FrameLoop.h"
#include "LongIssue.h"
#include "ResidentMemory.h"
#include "WebEngineStartup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickStyle>

#include <algorithm>
#include <cstdio>

using namespace quillmere;

namespace {

const QString longIssueKey = QStringLiteral("ORB-900");

bool showsText(QQuickItem *root, const QString &text)
{
    return findItem(root, [&](QQuickItem *item) {
        return item->isVisible() && (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
            && item->property("text").toString().contains(text);
    });
}

// The panel shows the long issue: its description's last paragraph and its comments' count.
bool showsLongIssue(QQuickItem *root)
{
    QQuickItem *heading = findItemByName(root, QStringLiteral("commentsHeading"));
    QQuickItem *description = findItemByName(root, QStringLiteral("descriptionReader"));
    return heading && heading->isVisible()
        && heading->property("text").toString() == QLatin1String("Comments (150)") && description
        && description->isVisible() && showsText(description, QStringLiteral("150. The replay queue"));
}

struct Open
{
    double shownMs = -1; // from selecting the card to the frame that shows the issue
    double longestFrameMs = 0; // the longest time between two frames, or before the first
};

Open openLongIssue(QQuickWindow *window, BoardViewModel *board)
{
    Open open;
    QElapsedTimer sinceSelected;
    QElapsedTimer sinceFrame;
    const FrameWatch watch(window, [&] {
        open.longestFrameMs = std::max(open.longestFrameMs, sinceFrame.nsecsElapsed() / 1e6);
        sinceFrame.restart();
        if (open.shownMs < 0 && showsLongIssue(window->contentItem()))
            open.shownMs = sinceSelected.nsecsElapsed() / 1e6;
    });
    sinceSelected.start();
    sinceFrame.start();
    // The panel is made right here, before any frame: that time counts as the first frame's.
    board->setSelectedIssueKey(longIssueKey);
    while (open.shownMs < 0 && sinceSelected.elapsed() < 60000)
        turn(window);
    return open;
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    // As the application starts: the web engine first, which shares one OpenGL context among
    // the windows.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    // The application's own log off: no line is written while measuring.
    QLoggingCategory::setFilterRules(QStringLiteral("com.quillmere.*=false"));
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    const int opens = std::max(1, application.arguments().value(1, QStringLiteral("8")).toInt());

    // The fake Jira Cloud runs in this process and answers at once: the times are the
    // application's own.
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1},
                         {QStringLiteral("ui.detailPanelWidth"), 560}});
    addLongIssue(session.site, longIssueKey);
    QQuickWindow *window = session.window();
    if (!window || !session.waitForBoard()) {
        std::printf("bench_issueopen: the board did not load\n");
        return 1;
    }
    window->resize(1600, 1000);
    window->show();
    BoardViewModel *board = session.board();
    settle(window, 1000);
    if (!findItemByName(window->contentItem(), QStringLiteral("card:") + longIssueKey)) {
        std::printf("bench_issueopen: %s is not on the board\n", qPrintable(longIssueKey));
        return 1;
    }

    std::printf("bench_issueopen: %s, %s; the application's logging off\n", qPrintable(longIssueKey),
                benchPlatformName(window).constData());
    std::printf("  resident memory with the board loaded, no issue open: %.0f MB\n", residentMegabytes());
    std::printf("  %5s %12s %14s %12s %13s %12s\n", "open", "shown (ms)", "longest frame", "open (MB)",
                "closed (MB)", "panel freed");
    QList<double> shown;
    QList<double> longest;
    for (int run = 1; run <= opens; ++run) {
        const Open open = openLongIssue(window, board);
        if (open.shownMs < 0) {
            std::printf("bench_issueopen: %s was not shown within a minute\n", qPrintable(longIssueKey));
            return 1;
        }
        settle(window, 500);
        const double openMegabytes = residentMegabytes();
        const QPointer<QQuickItem> panel =
            findItemByName(window->contentItem(), QStringLiteral("issueDetail"));
        board->setSelectedIssueKey(std::nullopt);
        settle(window, 1000);
        // What the fake server keeps of the requests is not the application's.
        session.server.clearReceivedRequests();
        std::printf("  %5d %12.0f %11.0f ms %12.0f %13.0f %12s\n", run, open.shownMs, open.longestFrameMs,
                    openMegabytes, residentMegabytes(), panel ? "no" : "yes");
        std::fflush(stdout);
        shown.append(open.shownMs);
        longest.append(open.longestFrameMs);
    }
    std::sort(shown.begin(), shown.end());
    std::sort(longest.begin(), longest.end());
    std::printf("  median: shown after %.0f ms, longest frame %.0f ms\n", shown.at(shown.size() / 2),
                longest.at(longest.size() / 2));
    return 0;
}
