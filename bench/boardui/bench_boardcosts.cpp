// What the board holds in memory for each issue, each card and each lane, from a generated site's
// board 1. Each figure is the growth of this process's memory while N of a kind are made and
// held, divided by N:
// - a slim issue: the board's issues decoded from the site's answer as the board service decodes
//   them (the board's fields only, repeated records shared) and placed in their columns; the
//   answer itself is let go before the heap is read;
// - a card row and a lane's header row in the list models: a column's rows not grouped, and the
//   same issues each in a lane of its own (every card then follows a header);
// - a card item and a lane's header item: a column view as the board shows it, first with the
//   rows in sight, then with every row built (the list's cache made as long as the column), not
//   grouped and grouped as above.
// The heap in use (what is allocated and not freed) counts the C++ objects; the resident memory
// (read after the heap is trimmed and the script engine's garbage collected) also counts the
// script engine's own pages, which it does not take from the heap.
//
// Usage: bench_boardcosts [--rows N] SITE_FOLDER   the folder made by the site generator (`make
//        bench` makes one); the column views hold the first N issues (500 unless given). Drawn
//        on the X display in DISPLAY with OpenGL, as a desktop draws them; without a display,
//        offscreen by Qt Quick's software renderer, which paints every rounded rectangle into an
//        image of its own; on another platform when QT_QPA_PLATFORM names one.
#include "AppSettings.h"
#include "BenchPlatform.h"
#include "BoardColumnListModel.h"
#include "BoardIssuePages.h"
#include "BoardPresentation.h"
#include "BoardService.h"
#include "ColumnArrangement.h"
#include "FrameLoop.h"
#include "JiraAPIClient.h"
#include "JiraAgileBoardConfiguration.h"
#include "ResidentMemory.h"
#include "SharedRecords.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace quillmere;

namespace {

// What this process holds, in megabytes, read after freed memory went back to the system.
struct Held
{
    double heap = 0;
    double resident = 0;

    static Held now(QQmlEngine *engine = nullptr)
    {
        if (engine)
            engine->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        return {heapInUseMegabytes(), residentMegabytes()};
    }

    Held operator-(const Held &other) const
    {
        return {heap - other.heap, resident - other.resident};
    }
    Held operator*(double factor) const
    {
        return {heap * factor, resident * factor};
    }
};

// One kind's cost: what `count` of it added, per one, in kilobytes.
void print(const char *what, const Held &added, qsizetype count)
{
    if (count <= 0) {
        std::printf("  %-52s none made\n", what);
        return;
    }
    std::printf("  %-52s %7.2f KB heap %7.2f KB resident (%lld made)\n", what,
                added.heap * 1024 / double(count), added.resident * 1024 / double(count),
                static_cast<long long>(count));
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The columns of the site's board 1 as the board service builds them; the answer they are
// decoded from is let go.
QList<BoardColumn> boardColumns(const QDir &site, BoardService &service)
{
    QList<JiraIssue> issues;
    {
        BoardAgilePage page = BoardAgilePage::fromJson(
            JsonReader(readJson(site.filePath(QStringLiteral("board-issues-1.json")))));
        SharedRecords records;
        records.share(page.issues);
        issues = std::move(page.issues);
    }
    const auto configuration = JiraAgileBoardConfiguration::fromJson(
        JsonReader(readJson(site.filePath(QStringLiteral("board-config-1.json")))));
    QList<BoardColumn> columns = QCoro::waitFor(service.buildColumns(configuration, std::move(issues)));
    makeColumnIdsUnique(columns);
    return columns;
}

// The same issues, each in a lane of its own when grouped by epic.
QList<JiraIssue> eachInALane(QList<JiraIssue> issues)
{
    for (JiraIssue &issue : issues) {
        JiraEpicLink epic;
        epic.key = QStringLiteral("EPIC-") + issue.key;
        epic.name = QStringLiteral("Epic of ") + issue.key;
        issue.fields.edit().epic = epic;
    }
    return issues;
}

// One column of `issues` in the board's list models.
std::unique_ptr<BoardColumnListModel> columnModel(const QList<JiraIssue> &issues, SwimlaneStrategy strategy)
{
    PresentationInputs inputs;
    inputs.strategy = strategy;
    inputs.now = QDateTime::currentDateTime();
    const BoardColumn column {QStringLiteral("Column"), QStringLiteral("Column"), {}, issues, {}, {}};
    auto model = std::make_unique<BoardColumnListModel>();
    model->sync(presentBoard({column}, inputs).columns);
    return model;
}

// The rows of a column view's list that are built: cards and lanes' headers.
struct Rows
{
    qsizetype cards = 0;
    qsizetype lanes = 0;

    static Rows builtIn(QQuickItem *root)
    {
        Rows rows;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            const QVariant kind = item->property("rowKind");
            if (kind.isValid())
                ++(kind.toString() == QLatin1String("lane") ? rows.lanes : rows.cards);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(root);
        return rows;
    }
};

// What building every row of a column view adds to the rows in sight, as the board shows the
// column in a window of its own.
struct RowsAdded
{
    Rows rows;
    Held memory;
    QByteArray platform;
};

RowsAdded buildEveryRow(QQmlEngine &engine, AppSettings &settings, BoardColumnListModel &model)
{
    ColumnRowListModel *rows = model.rowsAt(0);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "import Quillmere.BoardUI\n"
                      "Window {\n"
                      "    width: 300; height: 900; visible: true\n"
                      "    property alias column: view\n"
                      "    BoardColumnView {\n"
                      "        id: view\n"
                      "        anchors.fill: parent\n"
                      "        columnId: \"Column\"; name: \"Column\"; minLimit: null; maxLimit: null\n"
                      "        issueCount: 0; rows: null\n"
                      "    }\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/bench/ColumnWindow.qml")));
    const std::unique_ptr<QObject> made(component.create());
    auto *window = qobject_cast<QQuickWindow *>(made.get());
    auto *column = window ? window->property("column").value<QQuickItem *>() : nullptr;
    if (!column) {
        std::printf("  the column view was not made: %s\n", qPrintable(component.errorString()));
        return {};
    }
    column->setProperty("settings", QVariant::fromValue(&settings));
    column->setProperty("rows", QVariant::fromValue(rows));
    column->setProperty("issueCount", rows->rowCount());
    QQuickItem *list = nullptr;
    until([&] {
        list = column->property("builtList").value<QQuickItem *>();
        return list && Rows::builtIn(column).cards > 0;
    });
    if (!list)
        return {};
    settle(window, 300);
    const Rows inSight = Rows::builtIn(column);
    const Held before = Held::now(&engine);
    list->setProperty("cacheBuffer", 10000000);
    until([&] {
        const Rows built = Rows::builtIn(column);
        return built.cards + built.lanes == rows->rowCount();
    });
    settle(window, 300);
    const Held after = Held::now(&engine);
    const Rows built = Rows::builtIn(column);
    return {{built.cards - inSight.cards, built.lanes - inSight.lanes},
            after - before,
            benchPlatformName(window)};
}

} // namespace

int main(int argc, char **argv)
{
    chooseBenchPlatform();
    QGuiApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.quillmere.*.debug=false"));
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QStringList arguments = application.arguments().mid(1);
    qsizetype viewRows = 500;
    if (arguments.size() == 3 && arguments.first() == QLatin1String("--rows")) {
        arguments.takeFirst();
        viewRows = std::max(1, arguments.takeFirst().toInt());
    }
    if (arguments.size() != 1
        || !QFile::exists(QDir(arguments.first()).filePath(QStringLiteral("board-issues-1.json")))) {
        std::printf("bench_boardcosts: give a site folder made by the site generator "
                    "(bench/tools/gen-site.py --board-issues N --out FOLDER)\n");
        return arguments.isEmpty() ? 0 : 1;
    }
    const QString siteFolder = arguments.first();

    JiraAPIClient client;
    BoardService service(client);
    const Held empty = Held::now();
    const QList<BoardColumn> columns = boardColumns(QDir(siteFolder), service);
    const Held withIssues = Held::now();
    qsizetype issueCount = 0;
    const BoardColumn *longest = nullptr;
    for (const BoardColumn &column : columns) {
        issueCount += column.issues.size();
        if (!longest || column.issues.size() > longest->issues.size())
            longest = &column;
    }
    std::printf("\n%s: %lld issues in %lld columns, machine load %.1f; memory per one of a kind\n",
                qPrintable(siteFolder), static_cast<long long>(issueCount),
                static_cast<long long>(columns.size()), machineLoad());
    print("slim issue, as the board holds it", withIssues - empty, issueCount);
    std::printf("  %-52s %7.2f KB\n", "  of which its record itself (sizeof JiraIssue)",
                sizeof(JiraIssue) / 1024.0);
    if (!longest)
        return 0;

    // The list models of the longest column: its cards, then each card in a lane of its own,
    // where every card follows its lane's header.
    const QList<JiraIssue> inLanes = eachInALane(longest->issues);
    {
        const Held before = Held::now();
        const auto flat = columnModel(longest->issues, SwimlaneStrategy::None);
        print("card row of the list model", Held::now() - before, longest->issues.size());
    }
    {
        const Held before = Held::now();
        const auto flat = columnModel(inLanes, SwimlaneStrategy::None);
        const Held between = Held::now();
        const auto grouped = columnModel(inLanes, SwimlaneStrategy::Epic);
        const Held after = Held::now();
        print("lane's header row of the list model", (after - between) - (between - before), inLanes.size());
    }

    QTemporaryDir profile;
    QSettings stored(profile.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    AppSettings settings(&stored);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto *selector = new QQmlFileSelector(&engine, &engine);
    selector->setExtraSelectors({QStringLiteral("Fusion")});
    const auto cardModel = columnModel(longest->issues.mid(0, viewRows), SwimlaneStrategy::None);
    const auto laneModel = columnModel(inLanes.mid(0, viewRows), SwimlaneStrategy::Epic);
    const RowsAdded cards = buildEveryRow(engine, settings, *cardModel);
    std::printf("  column views drawn with the %s\n", cards.platform.constData());
    print("card item (a row of the column's list)", cards.memory, cards.rows.cards);
    const RowsAdded lanes = buildEveryRow(engine, settings, *laneModel);
    // What the headers add beyond the cards built with them.
    const Held perCard = cards.rows.cards > 0 ? cards.memory * (1.0 / double(cards.rows.cards)) : Held {};
    print("lane's header item (a row of the column's list)",
          lanes.memory - perCard * double(lanes.rows.cards), lanes.rows.lanes);
    return 0;
}
