// The whole application's board as a user meets it, over the fake Jira Cloud serving a generated
// site from a process of its own, every answer held back as over a real network. The application
// is launched three times (or as often as asked), each in a process of its own, and between the launches curl
// fetches the same pages; the medians are printed with the machine's load. The clock starts at launch.
// The server answers the board's pages from files, each rendered once before the first launch, so
// that the time against curl measures the client rather than the server's search. Last, the medians
// that miss their goals.
//
// Each launch reports: the time to the first frame with cards; the highest memory while the board
// loads; the longest stall of the window's thread (what a key typed then waits) and the longest
// frame, its part on the window's thread apart from its rendering and swap, while the board loads
// and while its cards first appear; the frames the app drew and the processor time the load took.
// Nothing asks the window for frames and nothing is done on every frame, so these are the app's
// own. Then the changes of view, each as a user makes it, through the X server (XTest) and timed
// from that input to the first grab of the screen whose pixels of the board's area show it
// complete: a search typed into the search field at a person's pace (from its first key, with
// the keys 150 ms apart and its 300 ms typing delay, and from the end of that delay), a regroup
// and back chosen with clicks in the toolbar's menu, the assignee filter on and off, a column
// hidden, shown and moved in the settings window, each with the longest stall of the window's
// thread and longest frame meanwhile; scrolling the longest column, and the memory after five
// rounds of these; the memory over refreshes; and a drag across columns, timed from the drop.
//
// Usage: bench_boardview [--latency MS] [--launches N] [--load-only] [--pictures FOLDER]
//        SITE_FOLDER...   each folder made by the site generator, for example
//        bench/tools/gen-site.py --board-issues 5000 --out /tmp/site-5000 (`make bench` makes
//        one); the latency is 300 ms and the launches 3 unless given. One launch gives a figure
//        quickly, three give a median; --load-only ends each launch once its cards have appeared,
//        without the changes, scrolling, refreshes and drag; --pictures saves the picture each
//        change settled on, and the one shown 80 ms after the model held it (NAME-first.png),
//        as PNG files. The launches draw with OpenGL on xcb, on the X display in DISPLAY or,
//        without one, on an Xvfb of the bench's own with GLX (through Mesa), wide enough for
//        the settings window beside the main one; on another platform when
//        QT_QPA_PLATFORM names one, e.g. QT_QPA_PLATFORM=offscreen, where only the load is timed.
#include "AppState.h"
#include "BenchPlatform.h"
#include "BoardService.h"
#include "BoardViewModel.h"
#include "DemoApplication.h"
#include "DemoSession.h"
#include "FakeJiraProcess.h"
#include "FrameLoop.h"
#include "FrameTimings.h"
#include "JiraAPIClient.h"
#include "PixelWatch.h"
#include "ResidentMemory.h"
#include "StallWatch.h"
#include "WebEngineStartup.h"
#include "WindowSystemInput.h"
#include "XvfbDisplay.h"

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
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace quillmere;

namespace {

// The access token curl fetches the pages with.
const QString curlToken = QStringLiteral("bench-curl-token");
// How a launch is told where its token file is and when it was launched.
const char *runArgument = "--launched";
// How a launch is told to end once its cards have appeared.
const char *loadOnlyArgument = "--load-only";
// How a launch is told where to save the picture each change of view settled on.
const char *picturesArgument = "--pictures";
// How long a change of view may take before it counts as not shown.
constexpr int changeLimitMs = 10000;
// The bench's own X screen: the main window and the settings window beside it.
const QSize benchScreen(2160, 1000);

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The monotonic clock, which every process on the machine shares, in milliseconds.
double monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The processor time this process has used, in milliseconds.
double processorMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double longestOf(const QList<FrameTimings::Frame> &frames, double FrameTimings::Frame::*part)
{
    double longest = 0;
    for (const FrameTimings::Frame &frame : frames)
        longest = std::max(longest, frame.*part);
    return longest;
}

// Whether any column shows a lane's header.
bool showsLanes(const BoardViewModel &board)
{
    const BoardColumnListModel &columns = *board.columnModel();
    for (int column = 0; column < columns.rowCount(); ++column) {
        const ColumnRowListModel &rows = *columns.rowsAt(column);
        if (rows.rowCount() > 0 && !rows.issueAt(0))
            return true;
    }
    return false;
}

QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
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

// The path of board 1's issue pages on the fake Jira Cloud serving `siteFolder`, and how many
// issues they hold, as the site's files give them.
QPair<QString, qsizetype> boardPages(const QString &siteFolder)
{
    QFile site(QDir(siteFolder).filePath(QStringLiteral("site.json")));
    site.open(QIODevice::ReadOnly);
    const QString cloudId =
        QJsonDocument::fromJson(site.readAll()).array().first()[QStringLiteral("id")].toString();
    // The count stands at the head of a file that may hold hundreds of megabytes.
    QFile issues(QDir(siteFolder).filePath(QStringLiteral("board-issues-1.json")));
    issues.open(QIODevice::ReadOnly);
    const QRegularExpression total(QStringLiteral("\"total\"\\s*:\\s*(\\d+)"));
    const qsizetype count = total.match(QString::fromUtf8(issues.read(4096))).captured(1).toLongLong();
    return {QStringLiteral("/ex/jira/%1/rest/agile/1.0/board/1/issue").arg(cloudId), count};
}

// One figure of a launch, as the launch prints it and the bench reads it back.
void report(const QByteArray &name, double value)
{
    std::printf("%s %.3f\n", name.constData(), value);
    std::fflush(stdout);
}

// What a launch could not measure, printed with the figures.
void note(const QByteArray &text)
{
    std::printf("note %s\n", text.constData());
    std::fflush(stdout);
}

// The sign-in renewed the tokens, and the server takes a refresh token once: the next launch
// starts from these.
void keepTokens(const QString &tokenDirectory, const QString &tokenFile)
{
    const QString shared = QDir(tokenDirectory).filePath(QStringLiteral("auth.dat"));
    QFile::remove(shared);
    QFile::copy(tokenFile, shared);
}

// One launch of the application, in this process: it signs in with the token file in
// `tokenDirectory`, loads the board and measures; every figure goes to standard output.
int launch(const QString &tokenDirectory, double launchedAt, bool loadOnly, const QString &pictureFolder)
{
    DemoApplication application;
    QDir().mkpath(DemoApplication::tokenDirectory());
    QFile::setPermissions(DemoApplication::tokenDirectory(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString tokenFile = QDir(DemoApplication::tokenDirectory()).filePath(QStringLiteral("auth.dat"));
    if (!QFile::copy(QDir(tokenDirectory).filePath(QStringLiteral("auth.dat")), tokenFile))
        return 1;
    QFile::setPermissions(tokenFile, QFile::ReadOwner | QFile::WriteOwner);

    const double processorAtStart = processorMs();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    application.start({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                       {QStringLiteral("selectedBoardId"), 1}},
                      AuthEndpoints::fromEnvironment(environment), environment);
    QQuickWindow *window = application.window();
    if (!window)
        return 1;
    window->setPosition(0, 0);
    window->resize(1600, 900);

    // The window draws what it wants; nothing asks it for a frame. The frames' timings come from
    // its render loop, and the stalls of its thread from a timer's late ticks.
    const double sinceLaunch = monotonicMs() - launchedAt;
    QElapsedTimer clock;
    clock.start();
    const auto now = [&clock] { return clock.nsecsElapsed() / 1e6; };
    const FrameTimings timings(window, clock);
    const StallWatch stalls(clock);
    double firstCardsAt = -1; // on the clock
    double processorAtCards = 0;
    {
        const FrameWatch watch(window, [&] {
            // The item tree is walked only once the board holds cards, not on every frame.
            const BoardViewModel *board = application.board();
            if (firstCardsAt < 0 && board && board->filteredIssueCount() > 0
                && !cardItems(window->contentItem()).isEmpty()) {
                firstCardsAt = now();
                processorAtCards = processorMs();
            }
        });
        while (firstCardsAt < 0 && now() < 300000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (firstCardsAt < 0)
            return 2;
        // While the first cards appear: the rows ahead are built, pictures come in.
        idle(2000);
        const QList<FrameTimings::Frame> loading = timings.frames(0, firstCardsAt);
        const QList<FrameTimings::Frame> appearing =
            timings.frames(firstCardsAt + 0.001, firstCardsAt + 2000);
        report("firstCards", sinceLaunch + firstCardsAt);
        report("firstCardsAbsolute", launchedAt + sinceLaunch + firstCardsAt);
        report("peakDuringLoad", peakResidentMegabytes());
        report("stallLoading", stalls.longest(0, firstCardsAt));
        report("windowThreadFrameLoading", longestOf(loading, &FrameTimings::Frame::windowThreadMs));
        report("renderFrameLoading", longestOf(loading, &FrameTimings::Frame::renderMs));
        report("stallAppearing", stalls.longest(firstCardsAt, firstCardsAt + 2000));
        report("windowThreadFrameAppearing", longestOf(appearing, &FrameTimings::Frame::windowThreadMs));
        report("renderFrameAppearing", longestOf(appearing, &FrameTimings::Frame::renderMs));
        report("framesPerSecondLoading", loading.size() * 1000.0 / firstCardsAt);
        report("processorLoading",
               (processorAtCards - processorAtStart) / (sinceLaunch + firstCardsAt) * 100);
    }

    BoardViewModel *board = application.board();
    qsizetype issues = 0;
    for (const BoardColumn &column : board->columns())
        issues += column.issues.size();
    report("issues", double(issues));
    report("cardItems", double(cardItems(window->contentItem()).size()));
    idle(500);
    report("residentAfterLoad", residentMegabytes());
    std::printf("platformName %s\n", benchPlatformName(window).constData());
    // The changes of view are timed from input through the window system to the screen's
    // pixels, which only X gives.
    WindowSystemInput input;
    if (!loadOnly && (QGuiApplication::platformName() != QLatin1String("xcb") || !input.isOpen())) {
        note("the changes of view are timed only on xcb, with the X server's XTest extension");
        loadOnly = true;
    }
    if (loadOnly) {
        keepTokens(tokenDirectory, tokenFile);
        return 0;
    }
    window->requestActivate();
    until([&] { return QGuiApplication::focusWindow() == window; }, 5000);

    // The board's area as the screen shows it: below the toolbar, whose search field's cursor
    // blinks. The pointer rests outside every window between inputs, so that no hover or tooltip
    // changes what the grabs see.
    QQuickItem *boardState = findItemByName(window->contentItem(), QStringLiteral("boardState"));
    QQuickItem *boardView = boardState ? boardState->parentItem() : nullptr;
    const QRect boardArea = boardView
        ? QRect(window->mapToGlobal(boardView->mapToScene(QPointF(0, 0)).toPoint()),
                boardView->size().toSize())
        : QRect();
    const QPoint parking = window->screen()->geometry().bottomRight() - QPoint(4, 4);
    const auto onScreen = [](const QQuickItem *item) { return item->window()->mapToGlobal(centreOf(item)); };
    // A click on `target`, in whichever window holds it.
    const auto click = [&](QQuickItem *target) {
        if (!target || !target->window())
            return;
        input.click(onScreen(target));
        input.moveTo(parking);
    };
    input.moveTo(parking);

    // Waits until no frame of the window came for a while; false if it still drew after 5 s.
    const auto settle = [&] {
        constexpr double quietMs = 400;
        const double from = now();
        const auto quiet = [&] {
            const double at = now();
            return at - from >= quietMs && timings.frames(at - quietMs, at).isEmpty();
        };
        until(quiet, 5000);
        return quiet();
    };
    // Each change of view is timed from the user's input, as the X server takes it, to the first
    // grab of the board's area that shows the picture the change settles on: the one grabbed
    // once the model and item tree hold the change and the window has drawn nothing for a while.
    // Beside it, the first frame after the model holds it, and the longest stall of the window's
    // thread and longest frame meanwhile.
    struct Change
    {
        QList<double> shown;
        QList<double> modelShown;
        QList<double> stalls;
        QList<double> windowThreadFrames;
        QList<double> renderFrames;
    };
    QList<double> grabIntervals;
    // Returns when the change was seen complete (on the clock), or -1 when it was not.
    const auto timeChange = [&](const QByteArray &name, Change &change, const std::function<void()> &act,
                                const std::function<bool()> &shown) -> double {
        settle();
        PixelWatch pixels(boardArea, clock);
        const std::optional<PixelWatch::Grab> before = pixels.grabBegunAfter(now(), 2000);
        if (!before) {
            note(name + ": the screen could not be grabbed");
            return -1;
        }
        const double sent = now();
        act();
        if (!shown())
            untilShown(window, shown, changeLimitMs);
        const double modelAt = now();
        if (!shown()) {
            note(name + ": not held by the model within " + QByteArray::number(changeLimitMs / 1000) + " s");
            return -1;
        }
        // Beside the picture it settles on, the one shown just after the model held the change:
        // the two differ when something comes on screen late (an answer from Jira, say).
        if (!pictureFolder.isEmpty()) {
            QTest::qWait(80);
            pixels.pictureAfter(now(), 2000)
                .save(QDir(pictureFolder).filePath(QString::fromLatin1(name) + QStringLiteral("-first.png")));
        }
        if (!settle()) {
            note(name + ": not seen complete, the window kept drawing for 5 s");
            return -1;
        }
        const std::optional<PixelWatch::Grab> settled = pixels.grabBegunAfter(now(), 2000);
        if (!settled) {
            note(name + ": the screen could not be grabbed to the end");
            return -1;
        }
        if (settled->hash == before->hash) {
            note(name + ": the board's area looked the same after as before");
            return -1;
        }
        const double completeAt = pixels.firstShowing(sent, settled->hash).value_or(settled->endedAt);
        if (!pictureFolder.isEmpty())
            pixels.pictureAfter(now(), 2000)
                .save(QDir(pictureFolder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        grabIntervals.append(pixels.interval());
        change.shown.append(completeAt - sent);
        change.modelShown.append(modelAt - sent);
        change.stalls.append(stalls.longest(sent, completeAt));
        // The frame whose pixels the grab saw reports its swap just after them.
        QList<FrameTimings::Frame> frames = timings.frames(sent, now());
        const auto pastComplete =
            std::find_if(frames.cbegin(), frames.cend(),
                         [&](const FrameTimings::Frame &frame) { return frame.shownAt >= completeAt; });
        if (pastComplete != frames.cend())
            frames.erase(pastComplete + 1, frames.cend());
        change.windowThreadFrames.append(longestOf(frames, &FrameTimings::Frame::windowThreadMs));
        change.renderFrames.append(longestOf(frames, &FrameTimings::Frame::renderMs));
        return completeAt;
    };

    // Five rounds of search, regroup, the assignee filter, the columns in the settings and
    // scroll. The search is typed into the search field, so its time holds the typing delay.
    QQuickItem *searchField = findItemByName(window->contentItem(), QStringLiteral("searchField"));
    QQuickItem *longest = nullptr;
    // The wheel reaches a list only where the window shows it: a column past the window's edge
    // may hold more rows.
    const auto inSight = [&](const QQuickItem *item) {
        return window->contentItem()->contains(centreOf(item));
    };
    const std::function<void(QQuickItem *)> findLists = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("laneList") && item->isVisible() && inSight(item)
            && (!longest
                || item->property("contentHeight").toReal() > longest->property("contentHeight").toReal()))
            longest = item;
        for (QQuickItem *child : item->childItems())
            findLists(child);
    };
    Change searches;
    Change clears;
    Change regroups;
    Change ungroups;
    // From the filter taking the text, when the typing delay is over, to the grab.
    QList<double> searchesShown;
    QList<double> clearsShown;
    double filterTakenAt = -1;
    const QObject filterWatch;
    QObject::connect(board, &BoardViewModel::filterStateChanged, &filterWatch,
                     [&] { filterTakenAt = now(); });
    // Keys come as a person types them, one every 150 ms, the window at work between them.
    const auto typeAtPace = [&](const QList<const char *> &keys) {
        for (qsizetype key = 0; key < keys.size(); ++key) {
            if (key > 0)
                QTest::qWait(150);
            input.key(keys.at(key));
        }
    };
    const auto search = [&](const QByteArray &name, Change &change, QList<double> &fromFilter,
                            const QList<const char *> &keys, const std::function<bool()> &shown) {
        const double completeAt = timeChange(
            name, change, [&] { typeAtPace(keys); }, shown);
        if (completeAt >= 0 && filterTakenAt >= 0)
            fromFilter.append(completeAt - filterTakenAt);
    };
    // The grouping as a user chooses it: the toolbar's button, then the menu's entry.
    QQuickItem *groupingButton = findItemByName(window->contentItem(), QStringLiteral("groupingButton"));
    const auto chooseGrouping = [&](const QByteArray &name, const QString &label, bool lanes,
                                    Change &change) {
        if (!groupingButton)
            return;
        click(groupingButton);
        QQuickItem *entry = nullptr;
        until([&] {
            entry = findItem(window->contentItem(), [&](QQuickItem *item) {
                return item->inherits("QQuickMenuItem") && item->property("text").toString() == label
                    && item->isVisible();
            });
            const QObject *menu = entry ? entry->property("menu").value<QObject *>() : nullptr;
            return menu && menu->property("opened").toBool();
        });
        if (entry)
            timeChange(
                name, change, [&] { click(entry); }, [&] { return showsLanes(*board) == lanes; });
    };

    // The assignee filter as a user works it: the toolbar's button opens the assignable users; a
    // click on a user's row narrows the board to that user's issues, a second click widens it.
    Change assigneeFilters;
    Change assigneeFiltersOff;
    QQuickItem *assigneeButton = findItem(
        window->contentItem(), [](QQuickItem *item) { return item->property("showUserFilter").isValid(); });
    const auto filterByAssignee = [&] {
        if (!assigneeButton)
            return;
        click(assigneeButton);
        // The first user's row, below the row of the unassigned, once the users are in and a
        // frame has laid the list out.
        const auto *popover = assigneeButton->findChild<QObject *>(QStringLiteral("userFilterPopover"));
        QQuickItem *userRow = nullptr;
        untilShown(window, [&] {
            auto *list = popover ? popover->property("contentItem").value<QQuickItem *>() : nullptr;
            userRow = list
                ? findItem(list,
                           [](QQuickItem *item) {
                               return item->property("user").isValid() && item->objectName().isEmpty()
                                   && item->isVisible() && item->width() > 0;
                           })
                : nullptr;
            return userRow != nullptr;
        });
        if (userRow) {
            timeChange(
                "assigneeFilter", assigneeFilters, [&] { click(userRow); },
                [&] { return board->filteredIssueCount() < issues; });
            timeChange(
                "assigneeFilterOff", assigneeFiltersOff, [&] { click(userRow); },
                [&] { return board->filteredIssueCount() == issues; });
        }
        input.key("Escape");
        until([&] { return !assigneeButton->property("showUserFilter").toBool(); });
    };

    // Hidden columns and the column order as a user changes them: the toolbar's button opens the
    // settings window, which is moved beside the main window, clear of the board; in its filters
    // tab the switch of the first column's status takes that column off the board and back, in
    // its board tab the first column moves down one place and back up. The window closes after.
    Change columnsHidden;
    Change columnsShown;
    Change columnsMoved;
    Change columnsMovedBack;
    QQuickItem *settingsButton = findItemByName(window->contentItem(), QStringLiteral("settingsButton"));
    auto *settingsWindow = window->findChild<QQuickWindow *>(QStringLiteral("settingsWindow"));
    const BoardColumnListModel &shownColumns = *board->columnModel();
    const auto shownColumnName = [&](int column) {
        return shownColumns.data(shownColumns.index(column), BoardColumnListModel::NameRole).toString();
    };
    const auto settingsItem = [&](const QString &name) -> QQuickItem * {
        auto *content = settingsWindow->property("content").value<QQuickItem *>();
        QQuickItem *item = content ? findItemByName(content, name) : nullptr;
        return item && item->isVisible() && item->width() > 0 ? item : nullptr;
    };
    // Waits for `name` in the settings window and brings it into sight with the wheel.
    const auto settingsControl = [&](const QString &name) {
        QQuickItem *item = nullptr;
        until([&] { return (item = settingsItem(name)) != nullptr; });
        const QPoint middle =
            settingsWindow->mapToGlobal(QPoint(settingsWindow->width() / 2, settingsWindow->height() / 2));
        for (int notch = 0; item && notch < 40 && centreOf(item).y() > settingsWindow->height() - 12;
             ++notch) {
            input.wheel(middle, 1);
            untilShown(
                settingsWindow, [] { return true; }, 500);
        }
        input.moveTo(parking);
        return item;
    };
    const auto changeColumnsInSettings = [&](int round) {
        if (!settingsButton || !settingsWindow || board->discoveredStatusList().isEmpty())
            return;
        const QRect beside(window->x() + window->width() + 20, window->y(), settingsWindow->width(),
                           settingsWindow->height());
        if (!window->screen()->geometry().contains(beside)) {
            if (round == 0)
                note("the screen has no room for the settings window beside the main one, so its changes "
                     "are not timed");
            return;
        }
        click(settingsButton);
        until([&] { return settingsWindow->isExposed() && settingsItem(QStringLiteral("tab:Filters")); });
        settingsWindow->setPosition(beside.topLeft());
        until([&] { return settingsWindow->position() == beside.topLeft(); }, 5000);
        click(settingsItem(QStringLiteral("tab:Filters")));
        const int columnCount = shownColumns.rowCount();
        const QString status =
            board->discoveredStatusList().first().toMap().value(QStringLiteral("id")).toString();
        const auto statusSwitch = [&] {
            QQuickItem *row = settingsControl(QStringLiteral("status:") + status);
            return row ? findItemByName(row, QStringLiteral("toggle")) : nullptr;
        };
        QQuickItem *toggle = statusSwitch();
        timeChange(
            "columnHidden", columnsHidden, [&] { click(toggle); },
            [&] { return shownColumns.rowCount() == columnCount - 1; });
        toggle = statusSwitch();
        timeChange(
            "columnShown", columnsShown, [&] { click(toggle); },
            [&] { return shownColumns.rowCount() == columnCount; });

        click(settingsItem(QStringLiteral("tab:Board")));
        const QString first = shownColumnName(0);
        const QString second = shownColumnName(1);
        const auto moveButton = [&](const QString &direction) {
            QQuickItem *row = settingsControl(QStringLiteral("column:") + first);
            return row ? findItemByName(row, direction) : nullptr;
        };
        QQuickItem *down = moveButton(QStringLiteral("moveDown"));
        timeChange(
            "columnMoved", columnsMoved, [&] { click(down); }, [&] { return shownColumnName(0) == second; });
        QQuickItem *up = moveButton(QStringLiteral("moveUp"));
        timeChange(
            "columnMovedBack", columnsMovedBack, [&] { click(up); },
            [&] { return shownColumnName(0) == first; });
        // Closed, the settings window hands the keys back to the main window.
        settingsWindow->close();
        window->requestActivate();
        until([&] { return !settingsWindow->isVisible() && QGuiApplication::focusWindow() == window; });
    };
    QList<double> scrollFrames;
    for (int round = 0; round < 5 && searchField; ++round) {
        click(searchField);
        until([&] { return searchField->hasActiveFocus(); }, 5000);
        search("search", searches, searchesShown, {"s", "y", "n", "c"},
               [&] { return board->filteredIssueCount() < issues; });
        search("searchCleared", clears, clearsShown, {"BackSpace", "BackSpace", "BackSpace", "BackSpace"},
               [&] { return board->filteredIssueCount() == issues; });
        chooseGrouping("regroup", QStringLiteral("By Epic"), true, regroups);
        chooseGrouping("ungroup", QStringLiteral("No Group"), false, ungroups);
        filterByAssignee();
        changeColumnsInSettings(round);

        // Down the longest column a wheel notch at a time, each to the frame that shows the list
        // moved on, and back to its top. A column hidden and shown again in the settings has a
        // list of its own now.
        longest = nullptr;
        findLists(window->contentItem());
        if (!longest)
            continue;
        const QPoint centre = window->mapToGlobal(
            longest->mapToScene(QPointF(longest->width() / 2, longest->height() / 2)).toPoint());
        for (int notch = 0; notch < 60 && !longest->property("atYEnd").toBool(); ++notch) {
            const qreal from = longest->property("contentY").toReal();
            const double sent = now();
            input.wheel(centre, 1);
            untilShown(
                window, [&] { return longest->property("contentY").toReal() != from; }, 2000);
            // A notch that moves nothing draws no frame of its own.
            if (longest->property("contentY").toReal() == from)
                break;
            scrollFrames.append(now() - sent);
        }
        input.moveTo(parking);
        longest->setProperty("contentY", longest->property("originY").toReal() - 12);
        idle(100);
    }
    const auto reportChange = [](const QByteArray &name, const Change &change) {
        if (change.shown.isEmpty())
            return;
        report(name, median(change.shown));
        report(name + "Model", median(change.modelShown));
        report(name + "Stall", median(change.stalls));
        report(name + "Frame", median(change.windowThreadFrames));
        report(name + "Render", median(change.renderFrames));
    };
    if (!grabIntervals.isEmpty())
        report("grabInterval", median(grabIntervals));
    reportChange("search", searches);
    if (!searchesShown.isEmpty())
        report("searchShown", median(searchesShown));
    reportChange("searchCleared", clears);
    if (!clearsShown.isEmpty())
        report("searchClearedShown", median(clearsShown));
    reportChange("regroup", regroups);
    reportChange("ungroup", ungroups);
    reportChange("assigneeFilter", assigneeFilters);
    reportChange("assigneeFilterOff", assigneeFiltersOff);
    reportChange("columnHidden", columnsHidden);
    reportChange("columnShown", columnsShown);
    reportChange("columnMoved", columnsMoved);
    reportChange("columnMovedBack", columnsMovedBack);
    if (!scrollFrames.isEmpty()) {
        report("longestFrameScrolling", *std::max_element(scrollFrames.begin(), scrollFrames.end()));
        report("medianFrameScrolling", median(scrollFrames));
    }
    idle(1000);
    report("residentAfterUse", residentMegabytes());

    // Refreshes: the memory after the fifth is what it was after the first.
    const auto refreshOnce = [&] {
        bool done = false;
        const auto connection =
            QObject::connect(board, &BoardViewModel::didRefresh, board, [&] { done = true; });
        board->startRefresh();
        until([&] { return done; }, 600000);
        QObject::disconnect(connection);
        idle(200);
    };
    resetPeakResidentMemory();
    refreshOnce();
    report("residentAfterFirstRefresh", residentMegabytes());
    for (int refresh = 1; refresh < 5; ++refresh)
        refreshOnce();
    report("peakDuringRefreshes", peakResidentMegabytes());
    report("residentAfterFifthRefresh", residentMegabytes());

    // A drag across columns: press on the first card, move to the next column in steps, drop;
    // timed from the release to the grab that shows the card in its new column. The server
    // serves the board's pages as they were rendered before the first launch, so the card is
    // moved back afterwards: the next launch finds it where those pages show it, and Jira takes
    // its move again instead of refusing it and the card going back.
    const QList<BoardColumn> &columns = board->columns();
    qsizetype source = -1;
    for (qsizetype i = 0; i + 1 < columns.size() && source < 0; ++i) {
        if (!columns.at(i).issues.isEmpty())
            source = i;
    }
    const QString key = source < 0 ? QString() : columns.at(source).issues.first().key;
    const QString sourceId = source < 0 ? QString() : columns.at(source).id;
    const QString targetId = source < 0 ? QString() : columns.at(source + 1).id;
    QQuickItem *card =
        key.isEmpty() ? nullptr : findItemByName(window->contentItem(), QStringLiteral("card:") + key);
    QQuickItem *target = findItem(window->contentItem(), [&](QQuickItem *item) {
        return !targetId.isEmpty() && item->property("columnId").toString() == targetId
            && item->property("rows").isValid();
    });
    // The card's row as the column shows it, or an invalid index.
    const auto rowIn = [&](const QString &columnId) -> std::pair<const ColumnRowListModel *, QModelIndex> {
        const BoardColumnListModel &shown = *board->columnModel();
        for (int column = 0; column < shown.rowCount(); ++column) {
            if (shown.data(shown.index(column), BoardColumnListModel::ColumnIdRole) != columnId)
                continue;
            const ColumnRowListModel *rows = shown.rowsAt(column);
            for (int row = 0; row < rows->rowCount(); ++row) {
                if (rows->entries().at(row).key == key)
                    return {rows, rows->index(row)};
            }
        }
        return {nullptr, {}};
    };
    // Shown: the column's rows hold the card. The board's own columns change at the drop,
    // before the views do.
    const auto shownIn = [&](const QString &columnId) { return rowIn(columnId).second.isValid(); };
    if (card && target) {
        const QPointF from = window->mapToGlobal(card->mapToScene(QPointF(30, 12)));
        const QPointF to = window->mapToGlobal(target->mapToScene(QPointF(target->width() / 2, 20)));
        input.press(from.toPoint());
        for (int step = 1; step <= 20; ++step) {
            QTest::qWait(16);
            input.moveTo((from + (to - from) * step / 20.0).toPoint());
        }
        Change drop;
        const double completeAt = timeChange(
            "drop", drop,
            [&] {
                input.release();
                input.moveTo(parking);
            },
            [&] { return shownIn(targetId); });
        if (completeAt >= 0) {
            report("dropShown", drop.shown.first());
            report("dropShownModel", drop.modelShown.first());
            report("dropStall", drop.stalls.first());
        }
        const JiraAPIClient &client = application.app().appState()->apiClient();
        until([&] { return client.changesInFlight() == 0; }, changeLimitMs);
        if (const auto [rows, row] = rowIn(targetId); row.isValid())
            board->moveIssue(rows->data(row, ColumnRowListModel::TransferItemRole), sourceId);
        until([&] { return shownIn(sourceId) && client.changesInFlight() == 0; }, changeLimitMs);
        if (!shownIn(sourceId) || client.changesInFlight() != 0)
            note("the dropped card could not be moved back, so the next launch's drop may be refused");
    }
    keepTokens(tokenDirectory, tokenFile);
    return 0;
}

struct Figure
{
    const char *name;
    const char *label;
    const char *unit;
};

// What the launches report, in the order printed.
const QList<Figure> figures {
    {"firstCards", "launch to first frame with cards", "ms"},
    {"peakDuringLoad", "highest resident memory during the load", "MB"},
    {"stallLoading", "longest stall of the window's thread during the load", "ms"},
    {"windowThreadFrameLoading", "longest frame on the window's thread during the load", "ms"},
    {"renderFrameLoading", "longest rendering and swap of a frame during the load", "ms"},
    {"stallAppearing", "longest stall of the window's thread as cards appear (2 s)", "ms"},
    {"windowThreadFrameAppearing", "longest frame on the window's thread as cards appear", "ms"},
    {"renderFrameAppearing", "longest rendering and swap as cards appear", "ms"},
    {"framesPerSecondLoading", "frames the app drew a second during the load", ""},
    {"processorLoading", "the app's processor time during the load, % of one core", "%"},
    {"cardItems", "card items built", ""},
    {"residentAfterLoad", "resident memory after the load", "MB"},
    {"grabInterval", "the board's area grabbed every (the resolution of the times below)", "ms"},
    {"search", "search typed and seen complete, from the first key (keys 150 ms apart, 300 ms delay)", "ms"},
    {"searchModel", "  first frame once the model held it", "ms"},
    {"searchStall", "  longest stall of the window's thread meanwhile", "ms"},
    {"searchFrame", "  longest frame on the window's thread meanwhile", "ms"},
    {"searchRender", "  longest rendering and swap meanwhile", "ms"},
    {"searchShown", "search seen complete, from the end of the typing delay", "ms"},
    {"searchCleared", "search erased and seen complete, from the first key", "ms"},
    {"searchClearedModel", "  first frame once the model held it", "ms"},
    {"searchClearedStall", "  longest stall of the window's thread meanwhile", "ms"},
    {"searchClearedFrame", "  longest frame on the window's thread meanwhile", "ms"},
    {"searchClearedRender", "  longest rendering and swap meanwhile", "ms"},
    {"searchClearedShown", "search erased and seen complete, from the end of the delay", "ms"},
    {"regroup", "regroup by epic seen complete, from the click on the menu", "ms"},
    {"regroupModel", "  first frame once the model held it", "ms"},
    {"regroupStall", "  longest stall of the window's thread meanwhile", "ms"},
    {"regroupFrame", "  longest frame on the window's thread meanwhile", "ms"},
    {"regroupRender", "  longest rendering and swap meanwhile", "ms"},
    {"ungroup", "back to no grouping seen complete, from the click on the menu", "ms"},
    {"ungroupModel", "  first frame once the model held it", "ms"},
    {"ungroupStall", "  longest stall of the window's thread meanwhile", "ms"},
    {"ungroupFrame", "  longest frame on the window's thread meanwhile", "ms"},
    {"ungroupRender", "  longest rendering and swap meanwhile", "ms"},
    {"assigneeFilter", "assignee filter seen complete, from the click on a user", "ms"},
    {"assigneeFilterModel", "  first frame once the model held it", "ms"},
    {"assigneeFilterStall", "  longest stall of the window's thread meanwhile", "ms"},
    {"assigneeFilterFrame", "  longest frame on the window's thread meanwhile", "ms"},
    {"assigneeFilterRender", "  longest rendering and swap meanwhile", "ms"},
    {"assigneeFilterOff", "assignee filter off seen complete, from the second click", "ms"},
    {"assigneeFilterOffModel", "  first frame once the model held it", "ms"},
    {"assigneeFilterOffStall", "  longest stall of the window's thread meanwhile", "ms"},
    {"assigneeFilterOffFrame", "  longest frame on the window's thread meanwhile", "ms"},
    {"assigneeFilterOffRender", "  longest rendering and swap meanwhile", "ms"},
    {"columnHidden", "column hidden seen complete, from the click on its status switch", "ms"},
    {"columnHiddenModel", "  first frame once the model held it", "ms"},
    {"columnHiddenStall", "  longest stall of the window's thread meanwhile", "ms"},
    {"columnHiddenFrame", "  longest frame on the window's thread meanwhile", "ms"},
    {"columnHiddenRender", "  longest rendering and swap meanwhile", "ms"},
    {"columnShown", "column shown again seen complete, from the second click", "ms"},
    {"columnShownModel", "  first frame once the model held it", "ms"},
    {"columnShownStall", "  longest stall of the window's thread meanwhile", "ms"},
    {"columnShownFrame", "  longest frame on the window's thread meanwhile", "ms"},
    {"columnShownRender", "  longest rendering and swap meanwhile", "ms"},
    {"columnMoved", "column moved down seen complete, from the click on its arrow", "ms"},
    {"columnMovedModel", "  first frame once the model held it", "ms"},
    {"columnMovedStall", "  longest stall of the window's thread meanwhile", "ms"},
    {"columnMovedFrame", "  longest frame on the window's thread meanwhile", "ms"},
    {"columnMovedRender", "  longest rendering and swap meanwhile", "ms"},
    {"columnMovedBack", "column moved back up seen complete, from the click on its arrow", "ms"},
    {"columnMovedBackModel", "  first frame once the model held it", "ms"},
    {"columnMovedBackStall", "  longest stall of the window's thread meanwhile", "ms"},
    {"columnMovedBackFrame", "  longest frame on the window's thread meanwhile", "ms"},
    {"columnMovedBackRender", "  longest rendering and swap meanwhile", "ms"},
    {"longestFrameScrolling", "longest wait from a wheel notch to its frame", "ms"},
    {"medianFrameScrolling", "median wait from a wheel notch to its frame", "ms"},
    {"residentAfterUse", "resident memory after 5 rounds of these changes and scroll", "MB"},
    {"residentAfterFirstRefresh", "resident memory after the first refresh", "MB"},
    {"peakDuringRefreshes", "highest resident memory during five refreshes", "MB"},
    {"residentAfterFifthRefresh", "resident memory after the fifth refresh", "MB"},
    {"dropShown", "the drop seen complete, from the release", "ms"},
    {"dropShownModel", "  first frame once the model held it", "ms"},
    {"dropStall", "  longest stall of the window's thread meanwhile", "ms"},
};

// The goals the figures are held to, on an idle machine: each change of view seen complete within
// 100 ms of the user's input with no frame of the window's thread over 50 ms meanwhile, memory
// after use under 400 MB at 5,000 issues and the first cards within 1.3 times curl's time.
struct Goal
{
    const char *name; // a figure's
    double limit;
};

const QList<Goal> changeGoals {
    {"searchShown", 100},
    {"searchFrame", 50},
    {"searchClearedShown", 100},
    {"searchClearedFrame", 50},
    {"regroup", 100},
    {"regroupFrame", 50},
    {"ungroup", 100},
    {"ungroupFrame", 50},
    {"assigneeFilter", 100},
    {"assigneeFilterFrame", 50},
    {"assigneeFilterOff", 100},
    {"assigneeFilterOffFrame", 50},
    {"columnHidden", 100},
    {"columnHiddenFrame", 50},
    {"columnShown", 100},
    {"columnShownFrame", 50},
    {"columnMoved", 100},
    {"columnMovedFrame", 50},
    {"columnMovedBack", 100},
    {"columnMovedBackFrame", 50},
    {"dropShown", 100},
    {"dropStall", 50},
};
constexpr double memoryGoalMegabytes = 400;
constexpr qsizetype memoryGoalIssues = 5000;
constexpr double curlGoalRatio = 1.3;

// Prints each median that misses its goal, or that none does.
void printShortfalls(const QMap<QString, QList<double>> &measured, double curlRatio)
{
    QStringList shortfalls;
    const auto label = [](const QString &name) {
        for (const Figure &figure : figures) {
            if (name == QLatin1String(figure.name))
                return QString::fromUtf8(figure.label).trimmed();
        }
        return name;
    };
    for (const Goal &goal : changeGoals) {
        const QList<double> values = measured.value(QLatin1String(goal.name));
        if (!values.isEmpty() && median(values) > goal.limit)
            shortfalls.append(QStringLiteral("%1: %2 ms, goal %3 ms")
                                  .arg(label(QLatin1String(goal.name)))
                                  .arg(median(values), 0, 'f', 1)
                                  .arg(goal.limit));
    }
    const QList<double> afterUse = measured.value(QStringLiteral("residentAfterUse"));
    if (!afterUse.isEmpty() && median(measured.value(QStringLiteral("issues"))) <= memoryGoalIssues
        && median(afterUse) > memoryGoalMegabytes)
        shortfalls.append(QStringLiteral("%1: %2 MB, goal under %3 MB")
                              .arg(label(QStringLiteral("residentAfterUse")))
                              .arg(median(afterUse), 0, 'f', 1)
                              .arg(memoryGoalMegabytes));
    if (curlRatio > curlGoalRatio)
        shortfalls.append(QStringLiteral("first cards against curl: %1, goal %2")
                              .arg(curlRatio, 0, 'f', 2)
                              .arg(curlGoalRatio));
    if (shortfalls.isEmpty()) {
        std::printf("  every goal met\n");
        return;
    }
    std::printf("  short of the goals (on a busy machine every figure runs long):\n");
    for (const QString &line : std::as_const(shortfalls))
        std::printf("    %s\n", qPrintable(line));
}

void benchSite(const QString &program, const QString &siteFolder, std::chrono::milliseconds latency,
               int launches, bool loadOnly, const QString &pictureFolder, const QByteArray &screen)
{
    QTemporaryDir tokens;
    // The server answers the pages from files, rendered once before the first launch: the
    // application and curl alike then wait on the network and the client, not on the server's
    // search.
    QTemporaryDir pageFiles;
    FakeJiraProcess server(siteFolder, tokens.path(), latency, curlToken,
                           {QStringLiteral("--page-files"), pageFiles.path()});
    if (!server.waitUntilServing()) {
        std::printf("\n%s: the fake Jira Cloud did not start\n", qPrintable(siteFolder));
        return;
    }
    const auto [pages, pageIssues] = boardPages(siteFolder);
    const QString apiUrl = server.environment().value(QStringLiteral("QUILLMERE_API_URL"));
    curlPages(apiUrl + pages, boardQuery(siteFolder), pageIssues, BoardService::issuePagesInFlight);
    server.readWrittenLines();
    // When each of the board's pages reached the server (monotonic); the receiver ends the
    // connection before what it writes to goes.
    QList<double> pageTimes;
    QString pagesPath;
    const QRegularExpression issuesPath(QStringLiteral("/rest/agile/1\\.0/board/1/issue$"));
    const QObject receiver;
    QObject::connect(&server, &FakeJiraProcess::requestReceived, &receiver,
                     [&](const QByteArray &method, const QString &path) {
                         if (method == "GET" && issuesPath.match(path).hasMatch()) {
                             pageTimes.append(monotonicMs());
                             pagesPath = path;
                         }
                     });

    QMap<QString, QList<double>> measured;
    QList<double> appLoads;
    QList<double> curlLoads;
    QList<double> curlTimes;
    QByteArray platform;
    QStringList notes;
    for (int run = 0; run < launches; ++run) {
        appLoads.append(machineLoad());
        pageTimes.clear();
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(server.environment());
        // The application's log, as it writes it by default, is not the bench's output.
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        app.setProcessEnvironment(environment);
        app.setStandardErrorFile(QProcess::nullDevice());
        const double launchedAt = monotonicMs();
        QStringList arguments {QLatin1String(runArgument), tokens.path(),
                               QString::number(launchedAt, 'f', 3)};
        if (loadOnly)
            arguments.append(QLatin1String(loadOnlyArgument));
        if (!pictureFolder.isEmpty()) {
            QDir().mkpath(pictureFolder);
            arguments += {QLatin1String(picturesArgument), pictureFolder};
        }
        app.start(program, arguments);
        QMap<QString, double> figuresOfRun;
        // The server's lines come in on this thread's event loop while the launch runs.
        while (app.state() != QProcess::NotRunning || app.canReadLine()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            app.waitForReadyRead(50);
            while (app.canReadLine()) {
                const QList<QByteArray> words = app.readLine().trimmed().split(' ');
                if (words.value(0) == "platformName")
                    platform = words.mid(1).join(' ');
                else if (words.value(0) == "note")
                    notes.append(QStringLiteral("launch %1: %2")
                                     .arg(run + 1)
                                     .arg(QString::fromUtf8(words.mid(1).join(' '))));
                else if (words.size() == 2)
                    figuresOfRun.insert(QString::fromLatin1(words.at(0)), words.at(1).toDouble());
            }
        }
        if (app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0)
            std::printf("\n%s: launch %d ended with %d\n", qPrintable(siteFolder), run + 1, app.exitCode());
        for (auto it = figuresOfRun.cbegin(); it != figuresOfRun.cend(); ++it)
            measured[it.key()].append(it.value());
        // The pages of the load, not of the refreshes after it.
        if (figuresOfRun.contains(QStringLiteral("firstCardsAbsolute"))) {
            const double cardsAt = figuresOfRun.value(QStringLiteral("firstCardsAbsolute"));
            QList<double> loadPages;
            for (const double at : std::as_const(pageTimes)) {
                if (at <= cardsAt)
                    loadPages.append(at);
            }
            if (!loadPages.isEmpty()) {
                measured[QStringLiteral("lastPageToCards")].append(cardsAt - loadPages.last());
                measured[QStringLiteral("pages")].append(double(loadPages.size()));
            }
        }
        if (pagesPath.isEmpty())
            continue;
        curlLoads.append(machineLoad());
        curlTimes.append(
            curlPages(server.environment().value(QStringLiteral("QUILLMERE_API_URL")) + pagesPath,
                      boardQuery(siteFolder), qsizetype(figuresOfRun.value(QStringLiteral("issues"))),
                      BoardService::issuePagesInFlight));
        // Curl's pages are read now, not with the next launch's, where they would count as its own.
        server.readWrittenLines();
    }

    // Where the launches drew, when it was an X display.
    const QByteArray where = platform.contains("xcb") ? ' ' + screen : QByteArray();
    std::printf("\n%s: %.0f issues in %.0f pages, %lld ms added to every answer; %s%s\n",
                qPrintable(siteFolder), median(measured.value(QStringLiteral("issues"))),
                median(measured.value(QStringLiteral("pages"))), qint64(latency.count()),
                platform.constData(), where.constData());
    std::printf("  medians of %d launches of the application and %d curl runs, one after the other\n",
                launches, launches);
    std::printf("  %-58s %9.1f (app runs) %5.1f (curl runs)\n", "machine load (1 min)", median(appLoads),
                median(curlLoads));
    for (const Figure &figure : figures) {
        const QList<double> values = measured.value(QLatin1String(figure.name));
        if (values.isEmpty())
            continue;
        std::printf("  %-58s %9.1f %s\n", figure.label, median(values), figure.unit);
    }
    for (const QString &line : std::as_const(notes))
        std::printf("  %s\n", qPrintable(line));
    if (const QList<double> lastPage = measured.value(QStringLiteral("lastPageToCards")); !lastPage.isEmpty())
        std::printf("  %-58s %9.1f ms\n", "last page served to first frame with cards", median(lastPage));
    const double curlMs = median(curlTimes);
    if (curlTimes.isEmpty() || curlMs < 0) {
        std::printf("  %-58s %9s\n", "curl, the same pages as many at a time", "no curl");
        printShortfalls(measured, 0);
        return;
    }
    std::printf(
        "  %-58s %9.1f ms\n",
        qPrintable(QStringLiteral("curl, the same pages %1 at a time").arg(BoardService::issuePagesInFlight)),
        curlMs);
    const double curlRatio = median(measured.value(QStringLiteral("firstCards"))) / curlMs;
    std::printf("  %-58s %9.2f\n", "first cards against curl", curlRatio);
    printShortfalls(measured, curlRatio);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], runArgument) == 0) {
        const QString tokenDirectory = QString::fromLocal8Bit(argv[2]);
        const double launchedAt = QByteArray(argv[3]).toDouble();
        bool loadOnly = false;
        QString pictureFolder;
        for (int argument = 4; argument < argc; ++argument) {
            if (qstrcmp(argv[argument], loadOnlyArgument) == 0)
                loadOnly = true;
            else if (qstrcmp(argv[argument], picturesArgument) == 0 && argument + 1 < argc)
                pictureFolder = QString::fromLocal8Bit(argv[++argument]);
        }
        chooseBenchPlatform();
        // As the application starts: the web engine first, which shares one OpenGL context among
        // the windows; debug lines off unless QT_LOGGING_RULES asks for them.
        startWebEngine(argc, argv);
        QGuiApplication application(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("com.quillmere.*.debug=false"));
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        return launch(tokenDirectory, launchedAt, loadOnly, pictureFolder);
    }
    // The fake Jira Cloud's log off: it runs the application's code in a process of its own.
    qputenv("QT_LOGGING_RULES", "com.quillmere.*=false");
    QCoreApplication application(argc, argv);
    QStringList folders = application.arguments().mid(1);
    std::chrono::milliseconds latency(300);
    int launches = 3;
    bool loadOnly = false;
    QString pictureFolder;
    while (!folders.isEmpty() && folders.first().startsWith(QLatin1String("--"))) {
        const QString option = folders.takeFirst();
        if (option == QLatin1String(loadOnlyArgument))
            loadOnly = true;
        else if (option == QLatin1String("--latency") && !folders.isEmpty())
            latency = std::chrono::milliseconds(folders.takeFirst().toInt());
        else if (option == QLatin1String("--launches") && !folders.isEmpty())
            launches = std::max(1, folders.takeFirst().toInt());
        else if (option == QLatin1String(picturesArgument) && !folders.isEmpty())
            pictureFolder = QDir(folders.takeFirst()).absolutePath();
        else {
            std::printf("bench_boardview: unknown option %s\n", qPrintable(option));
            return 1;
        }
    }
    if (folders.isEmpty()) {
        std::printf("bench_boardview: give one or more site folders made by the site generator "
                    "(bench/tools/gen-site.py --board-issues N --out FOLDER)\n");
        return 0;
    }
    // Without a display or a platform named, the launches draw on an X display of the bench's own.
    std::unique_ptr<XvfbDisplay> ownDisplay;
    QByteArray display = qgetenv("DISPLAY");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && display.isEmpty()) {
        ownDisplay = std::make_unique<XvfbDisplay>(benchScreen);
        if (ownDisplay->name().isEmpty()) {
            std::printf("bench_boardview: no DISPLAY, and Xvfb could not be started\n");
            return 1;
        }
        display = ownDisplay->name().toLatin1();
        qputenv("DISPLAY", display);
    }
    const QByteArray screen = ownDisplay ? QByteArray("on the bench's own Xvfb ") + display + ' '
            + QByteArray::number(benchScreen.width()) + 'x' + QByteArray::number(benchScreen.height())
                                         : QByteArray("on DISPLAY ") + display;
    std::printf("bench_boardview: the application logs as it does by default, into no file\n");
    for (const QString &folder : folders)
        benchSite(application.applicationFilePath(), folder, latency, launches, loadOnly, pictureFolder,
                  screen);
    return 0;
}
