// The whole application's board, built offscreen over the fake Jira Cloud serving a generated
// site from a process of its own: how long until the first cards are on screen, how much memory
// the loaded board takes, how long a search, a regroup and a drag across columns take to reach
// the screen, the longest frame while a long column scrolls, and the memory over auto refreshes.
//
// Usage: bench_boardview SITE_FOLDER...   each folder made by the site generator, for example
//        gen-site.py --board-issues 5000 --out /tmp/site-5000
#include "BoardViewModel.h"
#include "DemoApplication.h"
#include "DemoSession.h"
#include "FakeJiraProcess.h"
#include "ResidentMemory.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace quillmere;

namespace {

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
    DemoApplication application;
    FakeJiraProcess server(siteFolder, DemoApplication::tokenDirectory());
    if (!server.waitUntilServing()) {
        std::printf("\n%s: the fake Jira Cloud did not start\n", qPrintable(siteFolder));
        return;
    }
    QElapsedTimer sinceStart;
    sinceStart.start();

    // The board's pages as the server receives them; the last one before the first cards.
    const QRegularExpression issuesPath(QStringLiteral("/rest/agile/1\\.0/board/1/issue$"));
    qsizetype pages = 0;
    double lastPageAt = -1;
    const auto pageConnection =
        QObject::connect(&server, &FakeJiraProcess::requestReceived, &server,
                         [&](const QByteArray &method, const QString &path) {
                             if (method == "GET" && issuesPath.match(path).hasMatch()) {
                                 ++pages;
                                 lastPageAt = sinceStart.nsecsElapsed() / 1e6;
                             }
                         });

    const QProcessEnvironment environment = server.environment();
    application.start({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                       {QStringLiteral("selectedBoardId"), 1}},
                      AuthEndpoints::fromEnvironment(environment), environment);
    QQuickWindow *window = application.window();
    window->resize(1600, 900);

    double firstCardsAt = -1;
    double pageBeforeCards = -1;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (firstCardsAt < 0 && !cardItems(window->contentItem()).isEmpty()) {
            firstCardsAt = sinceStart.nsecsElapsed() / 1e6;
            pageBeforeCards = lastPageAt;
        }
    });
    while (firstCardsAt < 0 && sinceStart.elapsed() < 600000) {
        window->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QObject::disconnect(connection);
    QObject::disconnect(pageConnection);
    BoardViewModel *board = application.board();
    qsizetype issues = 0;
    for (const BoardColumn &column : board->columns())
        issues += column.issues.size();
    settle(window, 500);
    std::printf("\n%s: %lld issues in %lld pages\n", qPrintable(siteFolder), qint64(issues), qint64(pages));
    std::printf("  %-52s %9.0f ms\n", "load start to first frame with cards", firstCardsAt);
    std::printf("  %-52s %9.0f ms\n", "last page served to first frame with cards",
                firstCardsAt - pageBeforeCards);
    std::printf("  %-52s %9.0f MB\n", "resident memory after the load", residentMegabytes());
    std::printf("  %-52s %9.0f MB\n", "  the fake server's, in its own process", server.residentMegabytes());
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
    // While a refresh swaps the board, the old one and the new one are both held for a moment:
    // the peak above the settled figure is what that costs.
    const double beforeRefreshes = residentMegabytes();
    resetPeakResidentMemory();
    refreshOnce();
    const double afterFirstRefresh = residentMegabytes();
    for (int refresh = 1; refresh < 10; ++refresh)
        refreshOnce();
    std::printf("  %-52s %9.0f MB\n", "resident memory before the refreshes", beforeRefreshes);
    std::printf("  %-52s %9.0f MB\n", "highest resident memory during ten refreshes",
                peakResidentMegabytes());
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
