// The whole application's board, built offscreen over the fake Jira Cloud serving a generated
// site: how long until the first cards are on screen, how much memory the loaded board takes,
// how long a search, a regroup and a drag across columns take to reach the screen, and the
// longest frame while a long column scrolls.
//
// Usage: bench_boardview SITE_FOLDER...   each folder made by the site generator, for example
//        gen-site.py --board-issues 5000 --out /tmp/site-5000
#include "BoardViewModel.h"
#include "DemoSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace quillmere;

namespace {

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

QList<QQuickItem *> cardItems(QQuickItem *root)
{
    QList<QQuickItem *> found;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName().startsWith(QLatin1String("card:")) && item->isVisible())
            found.append(item);
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    return found;
}

// Milliseconds from now until `done` holds after a frame was shown.
double untilFrame(QQuickWindow *window, const std::function<bool()> &done, int limitMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    bool reached = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!reached && done())
            reached = true;
    });
    while (!reached && timer.elapsed() < limitMs) {
        window->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QObject::disconnect(connection);
    return timer.nsecsElapsed() / 1e6;
}

// Runs the event loop for `ms` milliseconds, frames included.
void settle(QQuickWindow *window, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        window->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void benchSite(const QString &siteFolder)
{
    const double before = residentMegabytes();
    DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                         {QStringLiteral("selectedBoardId"), 1}},
                        siteFolder);
    QElapsedTimer sinceStart;
    sinceStart.start();
    const double siteLoaded = residentMegabytes();
    QQuickWindow *window = session.window();
    window->resize(1600, 900);

    // The server is in this process: it has served the last page when it has received as many
    // page requests as the board has pages.
    const QString issuesPattern = session.site.agilePattern(QStringLiteral("board/1/issue"));
    const qsizetype expectedPages = (session.site.boardIssueKeys(1).size() + 49) / 50;
    double lastPageAt = -1;
    double firstCardsAt = -1;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (firstCardsAt < 0 && !cardItems(window->contentItem()).isEmpty())
            firstCardsAt = sinceStart.nsecsElapsed() / 1e6;
    });
    while (firstCardsAt < 0 && sinceStart.elapsed() < 600000) {
        window->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (lastPageAt < 0 && session.server.receivedRequests("GET", issuesPattern).size() >= expectedPages)
            lastPageAt = sinceStart.nsecsElapsed() / 1e6;
    }
    QObject::disconnect(connection);
    const qsizetype pages = session.server.receivedRequests("GET", issuesPattern).size();
    BoardViewModel *board = session.board();
    qsizetype issues = 0;
    for (const BoardColumn &column : board->columns())
        issues += column.issues.size();
    settle(window, 500);
    std::printf("\n%s: %lld issues in %lld pages\n", qPrintable(siteFolder), qint64(issues), qint64(pages));
    std::printf("  %-52s %9.0f ms\n", "load start to first frame with cards", firstCardsAt);
    std::printf("  %-52s %9.0f ms\n", "last page served to first frame with cards",
                firstCardsAt - lastPageAt);
    std::printf("  %-52s %9.0f MB\n", "resident memory after the load", residentMegabytes());
    std::printf("  %-52s %9.0f MB\n", "  of which the fake server's site", siteLoaded - before);
    std::printf("  %-52s %9lld\n", "card items built", qint64(cardItems(window->contentItem()).size()));

    // Search and regroup: from the change to the frame that shows it, medians of 5.
    QList<double> searches;
    QList<double> clears;
    QList<double> regroups;
    QList<double> ungroups;
    for (int run = 0; run < 5; ++run) {
        board->setSearchText(QStringLiteral("sync"));
        searches.append(untilFrame(window, [&] { return board->filteredIssueCount() < issues; }));
        board->setSearchText(QString());
        clears.append(untilFrame(window, [&] { return board->filteredIssueCount() == issues; }));
        board->setSwimlaneStrategy(SwimlaneStrategy::Epic);
        regroups.append(untilFrame(window, [] { return true; }));
        board->setSwimlaneStrategy(SwimlaneStrategy::None);
        ungroups.append(untilFrame(window, [] { return true; }));
    }
    std::printf("  %-52s %9.1f ms\n", "search applied and shown (median)", median(searches));
    std::printf("  %-52s %9.1f ms\n", "search cleared and shown (median)", median(clears));
    std::printf("  %-52s %9.1f ms\n", "regroup by epic shown (median)", median(regroups));
    std::printf("  %-52s %9.1f ms\n", "back to no grouping shown (median)", median(ungroups));

    // Scrolling the longest column a wheel notch per frame: the longest frame.
    QQuickItem *longest = nullptr;
    const std::function<void(QQuickItem *)> findLists = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("laneList") && item->isVisible()
            && (!longest
                || item->property("contentHeight").toReal() > longest->property("contentHeight").toReal()))
            longest = item;
        for (QQuickItem *child : item->childItems())
            findLists(child);
    };
    findLists(window->contentItem());
    if (longest) {
        QList<double> frames;
        QElapsedTimer frameTimer;
        frameTimer.start();
        const auto frameConnection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            frames.append(frameTimer.nsecsElapsed() / 1e6);
            frameTimer.restart();
        });
        const QPointF centre = longest->mapToScene(QPointF(longest->width() / 2, longest->height() / 2));
        for (int notch = 0; notch < 150; ++notch) {
            QWheelEvent wheel(longest->mapFromScene(centre), centre, {}, QPoint(0, -120), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window, &wheel);
            untilFrame(window, [] { return true; });
        }
        QObject::disconnect(frameConnection);
        frames.removeFirst();
        std::printf("  %-52s %9.1f ms\n", "longest frame scrolling the longest column",
                    frames.isEmpty() ? 0.0 : *std::max_element(frames.begin(), frames.end()));
        std::printf("  %-52s %9.1f ms\n", "median frame scrolling the longest column", median(frames));
        longest->setProperty("contentY", longest->property("originY").toReal() - 12);
        settle(window, 300);
    }

    // Auto refreshes: the memory after the tenth is what it was after the first.
    const auto refreshOnce = [&] {
        bool done = false;
        const auto connection =
            QObject::connect(board, &BoardViewModel::didRefresh, board, [&] { done = true; });
        board->startRefresh();
        untilFrame(
            window, [&] { return done; }, 600000);
        QObject::disconnect(connection);
        settle(window, 200);
    };
    refreshOnce();
    const double afterFirstRefresh = residentMegabytes();
    for (int refresh = 1; refresh < 10; ++refresh)
        refreshOnce();
    std::printf("  %-52s %9.0f MB\n", "resident memory after the first refresh", afterFirstRefresh);
    std::printf("  %-52s %9.0f MB\n", "resident memory after the tenth refresh", residentMegabytes());

    // A drag across columns: press on the first card, move to the next column, drop; until the
    // board shows the card in its new column.
    const QList<BoardColumn> &columns = board->columns();
    qsizetype source = -1;
    for (qsizetype i = 0; i + 1 < columns.size() && source < 0; ++i) {
        if (!columns.at(i).issues.isEmpty())
            source = i;
    }
    QQuickItem *card = source < 0
        ? nullptr
        : findItemByName(window->contentItem(),
                         QStringLiteral("card:") + columns.at(source).issues.first().key);
    QQuickItem *target = findItem(window->contentItem(), [&](QQuickItem *item) {
        return source >= 0 && item->property("columnId").toString() == columns.at(source + 1).id
            && item->property("rows").isValid();
    });
    if (card && target) {
        const QString key = columns.at(source).issues.first().key;
        const QString targetId = columns.at(source + 1).id;
        const QPoint from = card->mapToScene(QPointF(30, 12)).toPoint();
        const QPointF to = target->mapToScene(QPointF(target->width() / 2, 20));
        QElapsedTimer dragTimer;
        dragTimer.start();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(window, (QPointF(from) + (to - QPointF(from)) * step / 20.0).toPoint());
        QTest::mouseRelease(window, Qt::LeftButton, {}, to.toPoint());
        const auto moved = [&] {
            for (const BoardColumn &column : board->columns()) {
                if (column.id == targetId)
                    return std::any_of(column.issues.begin(), column.issues.end(),
                                       [&](const JiraIssue &issue) { return issue.key == key; });
            }
            return false;
        };
        untilFrame(window, moved, 10000);
        std::printf("  %-52s %9.1f ms\n", "drag across columns, press to drop shown",
                    dragTimer.nsecsElapsed() / 1e6);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "com.quillmere.*.debug=false;com.quillmere.*.info=false");
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    const QStringList folders = application.arguments().mid(1);
    if (folders.isEmpty()) {
        std::printf("bench_boardview: give one or more site folders made by the site generator "
                    "(gen-site.py --board-issues N --out FOLDER)\n");
        return 0;
    }
    for (const QString &folder : folders)
        benchSite(folder);
    return 0;
}
