// The whole application's board, built over the fake Jira Cloud serving a generated
// site from a process of its own, every answer held back as over a real network: how long until
// the first cards are on screen against the time curl takes for the same pages, how much memory
// the loaded board takes, how long a search, a regroup and a drag across columns take to reach
// the screen, the longest frame while a long column scrolls, and the memory over auto refreshes.
//
// Usage: bench_boardview [--latency MS] SITE_FOLDER...   each folder made by the site generator,
//        for example bench/tools/gen-site.py --board-issues 5000 --out /tmp/site-5000
//        (`make bench` makes one); the latency is 300 ms unless given.
//        Offscreen with Qt Quick's software renderer unless QT_QPA_PLATFORM is set; then on that
//        platform with the scene graph's own choice of backend, or QSG_RHI_BACKEND's, e.g.
//        DISPLAY=:0 QT_QPA_PLATFORM=xcb QSG_RHI_BACKEND=opengl bench_boardview SITE_FOLDER
#include "BenchPlatform.h"
#include "BoardService.h"
#include "BoardViewModel.h"
#include "DemoApplication.h"
#include "DemoSession.h"
#include "FakeJiraProcess.h"
#include "FrameLoop.h"
#include "ResidentMemory.h"
#include "WebEngineStartup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace quillmere;

namespace {

// The access token curl fetches the pages with.
const QString curlToken = QStringLiteral("bench-curl-token");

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

// The board's query as the application makes it from the board's configuration.
QString boardQuery(const QString &siteFolder)
{
    QFile file(QDir(siteFolder).filePath(QStringLiteral("board-config-1.json")));
    file.open(QIODevice::ReadOnly);
    QStringList ids;
    const QJsonArray columns = QJsonDocument::fromJson(file.readAll())
                                   .object()[QStringLiteral("columnConfig")][QStringLiteral("columns")]
                                   .toArray();
    for (const QJsonValue &column : columns) {
        for (const QJsonValue &status : column[QStringLiteral("statuses")].toArray())
            ids.append(status[QStringLiteral("id")].toString());
    }
    return QStringLiteral("status IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Milliseconds curl takes for the same pages as the application, as many at a time; -1 when
// curl cannot be run.
double curlPages(const QString &pagesUrl, const QString &jql, qsizetype issues, int atATime)
{
    QTemporaryDir directory;
    QFile config(directory.filePath(QStringLiteral("pages.curl")));
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    const QByteArray query = QUrl::toPercentEncoding(jql);
    for (qsizetype startAt = 0; startAt < issues; startAt += BoardService::issuePageSize) {
        config.write("url = \"" + pagesUrl.toUtf8() + "?startAt=" + QByteArray::number(startAt)
                     + "&maxResults=" + QByteArray::number(BoardService::issuePageSize) + "&jql=" + query
                     + "\"\noutput = \"/dev/null\"\n");
    }
    config.close();
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--parallel"),
                QStringLiteral("--parallel-max"), QString::number(atATime), QStringLiteral("--header"),
                QStringLiteral("Authorization: Bearer ") + curlToken, QStringLiteral("--config"),
                config.fileName()});
    if (!curl.waitForFinished(600000) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

void benchSite(const QString &siteFolder, std::chrono::milliseconds latency)
{
    DemoApplication application;
    FakeJiraProcess server(siteFolder, DemoApplication::tokenDirectory(), latency, curlToken);
    if (!server.waitUntilServing()) {
        std::printf("\n%s: the fake Jira Cloud did not start\n", qPrintable(siteFolder));
        return;
    }
    QElapsedTimer sinceStart;
    sinceStart.start();

    // The board's pages as the server receives them; the last one before the first cards.
    const QRegularExpression issuesPath(QStringLiteral("/rest/agile/1\\.0/board/1/issue$"));
    qsizetype pages = 0;
    double firstPageAt = -1;
    double lastPageAt = -1;
    QString pagesPath;
    const auto pageConnection =
        QObject::connect(&server, &FakeJiraProcess::requestReceived, &server,
                         [&](const QByteArray &method, const QString &path) {
                             if (method == "GET" && issuesPath.match(path).hasMatch()) {
                                 if (pages++ == 0)
                                     firstPageAt = sinceStart.nsecsElapsed() / 1e6;
                                 lastPageAt = sinceStart.nsecsElapsed() / 1e6;
                                 pagesPath = path;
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
    {
        const FrameWatch watch(window, [&] {
            if (firstCardsAt < 0 && !cardItems(window->contentItem()).isEmpty()) {
                firstCardsAt = sinceStart.nsecsElapsed() / 1e6;
                pageBeforeCards = lastPageAt;
            }
        });
        while (firstCardsAt < 0 && sinceStart.elapsed() < 600000) {
            window->update();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }
    QObject::disconnect(pageConnection);
    BoardViewModel *board = application.board();
    qsizetype issues = 0;
    for (const BoardColumn &column : board->columns())
        issues += column.issues.size();
    settle(window, 500);
    const double curlMs = curlPages(environment.value(QStringLiteral("QUILLMERE_API_URL")) + pagesPath,
                                    boardQuery(siteFolder), issues, BoardService::issuePagesInFlight);
    std::printf("\n%s: %lld issues in %lld pages, %lld ms added to every answer; %s\n",
                qPrintable(siteFolder), qint64(issues), qint64(pages), qint64(latency.count()),
                benchPlatformName(window).constData());
    std::printf("  %-52s %9.0f ms\n", "load start to first frame with cards", firstCardsAt);
    std::printf("  %-52s %9.0f ms\n", "load start to the first page asked for", firstPageAt);
    std::printf("  %-52s %9.0f ms\n", "last page served to first frame with cards",
                firstCardsAt - pageBeforeCards);
    if (curlMs < 0) {
        std::printf("  %-52s %9s\n", "curl, the same pages as many at a time", "no curl");
    } else {
        std::printf(
            "  %-52s %9.0f ms\n",
            qPrintable(
                QStringLiteral("curl, the same pages %1 at a time").arg(BoardService::issuePagesInFlight)),
            curlMs);
        std::printf("  %-52s %9.2f\n", "first cards against curl", firstCardsAt / curlMs);
    }
    std::printf("  %-52s %9.0f MB\n", "resident memory right after the load (low point)",
                residentMegabytes());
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
        {
            const FrameWatch watch(window, [&] {
                frames.append(frameTimer.nsecsElapsed() / 1e6);
                frameTimer.restart();
            });
            const QPointF centre = longest->mapToScene(QPointF(longest->width() / 2, longest->height() / 2));
            for (int notch = 0; notch < 150; ++notch) {
                QWheelEvent wheel(longest->mapFromScene(centre), centre, {}, QPoint(0, -120), Qt::NoButton,
                                  {}, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(window, &wheel);
                untilFrame(window, [] { return true; });
            }
        }
        frames.removeFirst();
        std::printf("  %-52s %9.1f ms\n", "longest frame scrolling the longest column",
                    frames.isEmpty() ? 0.0 : *std::max_element(frames.begin(), frames.end()));
        std::printf("  %-52s %9.1f ms\n", "median frame scrolling the longest column", median(frames));
        longest->setProperty("contentY", longest->property("originY").toReal() - 12);
        settle(window, 300);
    }
    settle(window, 1000);
    std::printf("  %-52s %9.0f MB\n", "resident memory settled after searches and scrolls",
                residentMegabytes());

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
    chooseBenchPlatform();
    // The fake Jira Cloud's log off: it runs the application's code in a process of its own.
    qputenv("QT_LOGGING_RULES", "com.quillmere.*=false");
    // As the application starts: the web engine first, which shares one OpenGL context among
    // the windows.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    // The application's own log off: no line is written while measuring.
    QLoggingCategory::setFilterRules(QStringLiteral("com.quillmere.*=false"));
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QStringList folders = application.arguments().mid(1);
    std::chrono::milliseconds latency(300);
    if (folders.size() >= 2 && folders.first() == QLatin1String("--latency")) {
        latency = std::chrono::milliseconds(folders.at(1).toInt());
        folders = folders.mid(2);
    }
    if (folders.isEmpty()) {
        std::printf("bench_boardview: give one or more site folders made by the site generator "
                    "(bench/tools/gen-site.py --board-issues N --out FOLDER)\n");
        return 0;
    }
    std::printf("bench_boardview: the application's logging off\n");
    for (const QString &folder : folders)
        benchSite(folder, latency);
    return 0;
}
