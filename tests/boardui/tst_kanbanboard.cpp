/*
 * Runs the board view in a real window, on the real client, services and view model, against a
 * fake Jira server, and works it with simulated mouse and keyboard input. Each test makes a Board
 * of its own, which wires up that whole chain, so tests share no state. A test sets up routes or
 * faults on the server, starts a load, and then waits, since answers, layout and drawing all
 * arrive through the event loop. Results are read at three places: the model, the items or pixels
 * on screen, and what the server received or stored. Items are found by objectName or by a
 * property, so those names in the QML must change together with the tests.
 */
#include "AppSettings.h"
#include "ApplicationQml.h"
#include "BoardIssueActions.h"
#include "BoardService.h"
#include "BoardViewModel.h"
#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "HeldAnswers.h"
#include "IssueService.h"
#include "JiraAPIClient.h"
#include "JsonSettingsFormat.h"
#include "QmlWarnings.h"
#include "QuickItemSearch.h"
#include "ScenePictures.h"
#include "TokenProvider.h"

#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

// A statically linked QML plugin has to be referenced from C++, or the linker may leave it out and
// "import Quillmere.BoardUI" fails at run time.
Q_IMPORT_QML_PLUGIN(Quillmere_BoardUIPlugin)

using namespace quillmere;
using namespace std::chrono_literals;

namespace {

// Gives the client a fixed token without any sign-in. The token has to be the one Board grants on
// the server, or the requests would not be accepted.
class StaticTokenProvider : public TokenProvider
{
public:
    QCoro::Task<> refreshTokenIfNeeded() override { co_return; }
    QCoro::Task<QString> currentAccessToken() override { co_return QStringLiteral("board-view-token"); }
};

// Walks the tree depth first, a parent before its children, and adds to what `found` already
// holds. It goes on below a match and also visits hidden items, so a caller that wants only shown
// items has to test isVisible() in `match`. `root` must not be null.
void findItems(QQuickItem *root, const std::function<bool(QQuickItem *)> &match, QList<QQuickItem *> &found)
{
    if (match(root))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        findItems(child, match, found);
}

// A member of a record the view holds ({accountId, ...}), empty when there is no record.
QString memberOf(const QVariant &record, const QString &name)
{
    // A QML property can hand its record to C++ either as a QJSValue or as an ordinary variant
    // map. A null or undefined QJSValue is no object and counts as "no record".
    if (record.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue value = record.value<QJSValue>();
        return value.isObject() ? value.property(name).toString() : QString();
    }
    // A variant that holds no map converts to an empty one, so this too ends in an empty string.
    return record.toMap().value(name).toString();
}

} // namespace

// The board area on a real board view model, loaded from the sample site on the fake Jira
// Cloud: its states and the moves made with the mouse.
class TestKanbanBoard : public QObject
{
    Q_OBJECT

    struct Board
    {
        // The order of these members matters: they are built from top to bottom and destroyed from
        // bottom to top, and those that hold a reference to another stand below it. The server
        // therefore outlives the client, and the client the services.
        FakeJiraServer server;
        FakeJiraSite site {server};
        JiraAPIClient client {server.baseUrl()};
        BoardService boardService {client};
        IssueService issueService {client};
        IssueServiceActions actions {issueService};
        QTemporaryDir directory;
        // The preferences live in a temporary directory that goes with the Board, so a test
        // neither reads nor changes the settings of whoever runs it.
        QSettings preferences {directory.filePath(QStringLiteral("preferences.json")), jsonSettingsFormat()};
        AppSettings settings {&preferences};
        // Made in the constructor's body and not here, because the chosen board has to be in the
        // settings before the model is given them.
        std::unique_ptr<BoardViewModel> model;
        QQmlEngine engine;
        // Stands below the engine so that it goes before it: objects made from QML must not
        // outlive their engine.
        std::unique_ptr<QQuickWindow> window;

        // Wires everything up but loads nothing; a test calls load(), or startRefresh() when it
        // wants to watch the loading itself. If the QML cannot be created, `window` stays null and
        // the component's errors are printed.
        explicit Board(bool chooseBoard)
        {
            server.grantAccessToken(QStringLiteral("board-view-token"));
            client.configure(site.cloudId(), std::make_shared<StaticTokenProvider>());
            // The client's waits end at once, so tests in which requests are tried again do not
            // spend real time between the attempts.
            client.setSleeper([](auto, auto) -> QCoro::Task<> { co_return; });
            if (chooseBoard)
                settings.setSelectedBoardId(1);
            model = std::make_unique<BoardViewModel>(boardService, actions, settings);
            // Comes before any QML is loaded, so that warnings given while the window is being
            // created are caught as well.
            failOnQmlWarnings(engine);
            loadQmlAsTheApplication(engine);
            QQmlComponent component(&engine);
            // The window declares both properties as required, which is why they are passed at
            // creation: a required property that has no value by then makes the creation fail.
            component.setData(R"(
                import QtQuick
                import QtQuick.Controls
                import Quillmere.BoardUI
                ApplicationWindow {
                    id: window
                    required property var viewModel
                    required property var settings
                    width: 1500
                    height: 800
                    visible: true
                    KanbanBoardView {
                        anchors.fill: parent
                        viewModel: window.viewModel
                        settings: window.settings
                    }
                })",
                              QUrl());
            QObject *created = component.createWithInitialProperties(
                {{QStringLiteral("viewModel"), QVariant::fromValue(model.get())},
                 {QStringLiteral("settings"), QVariant::fromValue(&settings)}});
            if (!created)
                qWarning() << component.errors();
            // The cast gives null when creation failed or when the root is not a window, and
            // otherwise the unique_ptr takes the object over.
            window.reset(qobject_cast<QQuickWindow *>(created));
        }

        // The window goes first, while the model and the settings its bindings read still exist.
        // The model is then stopped before the members it works with, the services and the client,
        // are destroyed.
        ~Board()
        {
            window.reset();
            model->stop();
        }

        // Finds hidden items too and gives null when there is none, so "not shown" and "not there"
        // are different results; callers that mean the first have to ask isVisible().
        QQuickItem *named(const QString &name) const
        {
            return findItem(window->contentItem(),
                            [&](QQuickItem *item) { return item->objectName() == name; });
        }
        // A card on the board: the lists keep cards they no longer show, hidden, to hand them
        // to other issues.
        QQuickItem *card(const QString &key) const
        {
            // Null for an issue whose card is not built, as with rows far out of sight in a long
            // column. A visible card may still lie a little outside the list's view, because lists
            // build some rows ahead.
            return findItem(window->contentItem(), [&](QQuickItem *item) {
                return item->objectName() == QLatin1String("card:") + key && item->isVisible();
            });
        }
        QQuickItem *column(const QString &id) const
        {
            // Asks for a `rows` property as well as the id, so that the item holding the column's
            // rows is found and not another that merely carries the same columnId.
            return findItem(window->contentItem(), [&](QQuickItem *item) {
                return item->property("columnId").toString() == id && item->property("rows").isValid();
            });
        }
        // The cards built so far and shown, by key.
        QStringList builtCards() const
        {
            QList<QQuickItem *> cards;
            findItems(
                window->contentItem(),
                [](QQuickItem *item) {
                    return item->objectName().startsWith(QLatin1String("card:")) && item->isVisible();
                },
                cards);
            QStringList keys;
            // Cuts off the five characters of "card:", so "card:LONG-12" becomes "LONG-12". The
            // keys come in the order of the item tree, which need not be the order on screen.
            for (QQuickItem *card : cards)
                keys.append(card->objectName().mid(5));
            return keys;
        }
        // Board 1 as one column "To Do" of `count` issues, LONG-1 to LONG-<count>, on one page.
        void serveLongColumn(int count)
        {
            // May be called again during a test: the new routes then answer the next refresh,
            // which is how a test makes the column grow. The column and the issues share status
            // "1", so all issues land in it.
            const QJsonObject configuration {
                {"id", 1},
                {"name", "Long"},
                {"columnConfig",
                 QJsonObject {
                     {"columns",
                      QJsonArray {QJsonObject {{"name", "To Do"},
                                               {"statuses", QJsonArray {QJsonObject {{"id", "1"}}}}}}}}}};
            QJsonArray issues;
            for (int i = 1; i <= count; ++i) {
                // For i = 3 this gives id "50003", key "LONG-3" and summary "Long card 3". The
                // number in the summary is what the searches in the tests below select by.
                issues.append(
                    QJsonObject {{"id", QString::number(50000 + i)},
                                 {"key", QStringLiteral("LONG-%1").arg(i)},
                                 {"fields",
                                  QJsonObject {{"summary", QStringLiteral("Long card %1").arg(i)},
                                               {"status", QJsonObject {{"id", "1"}, {"name", "To Do"}}}}}});
            }
            // The page size equals the total, which tells the client that nothing follows this
            // page.
            const QJsonObject page {
                {"startAt", 0}, {"maxResults", count}, {"total", count}, {"issues", issues}};
            // The handlers run long after this function has returned, so they capture the JSON by
            // value.
            server.route(
                "GET", site.agilePattern(QStringLiteral("board/1/configuration")),
                [configuration](const auto &) { return FakeJiraServer::Response::json(configuration); });
            server.route("GET", site.agilePattern(QStringLiteral("board/1/issue")),
                         [page](const auto &) { return FakeJiraServer::Response::json(page); });
        }
        QString shownState() const
        {
            // Collects all states in view instead of stopping at the first. Comparing with a
            // single name therefore also proves that no second state is shown: both at once would
            // read "loadingState,boardState".
            QStringList shown;
            for (const char *name :
                 {"loadingState", "errorState", "noBoardState", "noMatchState", "boardState"}) {
                // A state whose item does not exist counts as not shown. isVisible() also takes
                // the parents into account, so a state inside a hidden part is not counted either.
                if (QQuickItem *item = named(QLatin1String(name)); item && item->isVisible())
                    shown.append(QLatin1String(name));
            }
            return shown.join(QLatin1Char(','));
        }
        // Starts a refresh and waits up to 10 seconds for the columns and their items, then up to
        // 5 for the layout. It gives false on a timeout, so its result belongs in a QVERIFY.
        bool load()
        {
            model->startRefresh();
            // Laid out too: a press placed from a card's position before its column's polish
            // lands on another card.
            return QTest::qWaitFor(
                       [&] {
                           // Not loading is not enough by itself, since that also holds after a
                           // first load that failed; the model must have columns, and the view
                           // must have built them.
                           return model->hasColumns() && !model->isLoading()
                               && boardColumnsBuilt(window->contentItem());
                       },
                       10000)
                && QQuickTest::qWaitForPolish(window.get(), 5000);
        }
        QString statusOf(const QString &key) const
        {
            // Reads what the fake site has stored and not what the model believes, so it tells
            // whether a move really reached the server.
            return site.issue(key)[QLatin1String("fields")][QLatin1String("status")][QLatin1String("id")]
                .toString();
        }
        // Presses on a card, moves past the drag threshold in steps and releases at `to`.
        void drag(QQuickItem *card, QPointF to) const
        {
            // The card's position is read right after this wait. It returns nothing and does not
            // wait for the outcome of the drop; callers do that.
            QQuickTest::qWaitForPolish(window.get(), 5000);
            const QPointF from = card->mapToScene(QPointF(30, 12));
            QTest::mousePress(window.get(), Qt::LeftButton, {}, from.toPoint());
            // One jump would not look like a drag, so the way is cut into twelve steps. For a
            // target 240 pixels away the pointer moves 20 pixels at a time, first passing the drag
            // threshold and then crossing what lies between.
            for (int step = 1; step <= 12; ++step)
                QTest::mouseMove(window.get(), (from + (to - from) * step / 12.0).toPoint());
            // One more small move at the target gives the view a last chance to work out what is
            // under the pointer; the release then comes at exactly that point.
            QTest::mouseMove(window.get(), to.toPoint() + QPoint(0, 1));
            QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to.toPoint() + QPoint(0, 1));
        }
    };

private slots:
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded. Naming one
    // also keeps the controls the same on each platform.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void noBoardChosen()
    {
        // With no board id in the settings nothing needs to be loaded, so the state is compared at
        // once, without starting a refresh or waiting.
        Board board(false);
        QVERIFY(board.window);
        QCOMPARE(board.shownState(), QStringLiteral("noBoardState"));
    }

    // While the board loads, the loading state says how far it has come.
    void loadingThenTheBoard()
    {
        Board board(true);
        // The 40 issues of the sample board then take three pages, of 15, 15 and 10.
        board.site.setMaxPageSize(15);
        // Holds the configuration back, so that there is a time in which loading is under way but
        // no count is known yet. That is when the progress text must still be hidden.
        board.server.injectFault(
            "GET", board.site.agilePattern(QStringLiteral("board/([^/]+)/configuration")), {.delay = 300ms});
        const QString pages = board.site.agilePattern(QStringLiteral("board/([^/]+)/issue"));
        // Faults are used up in the order they were added. This empty one lets the first page
        // through unchanged, and the next holds back the two pages after it by a second each,
        // which keeps "15 of 40 issues" on screen long enough to be seen.
        board.server.injectFault("GET", pages, {});
        board.server.injectFault("GET", pages, {.delay = 1000ms}, 2);
        board.model->startRefresh();
        QTRY_COMPARE(board.shownState(), QStringLiteral("loadingState"));
        // The indicator moves only while it is on screen.
        QQuickItem *indicator = board.named(QStringLiteral("loadingIndicator"));
        QVERIFY(indicator);
        QCOMPARE(indicator->property("turning"), QVariant(true));
        QQuickItem *progress = board.named(QStringLiteral("loadProgress"));
        QVERIFY(progress && !progress->isVisible());
        // The first page has arrived and the second is held: 15 issues read out of a total of 40.
        QTRY_COMPARE(progress->property("text").toString(), QStringLiteral("15 of 40 issues"));
        QVERIFY(progress->isVisible());
        QTRY_COMPARE(board.shownState(), QStringLiteral("boardState"));
        QVERIFY(board.column(QStringLiteral("In Progress")));
        QTRY_VERIFY(board.card(QStringLiteral("ORB-17")));
        // The same item as before: it stays after the board has replaced the loading state, and
        // must have stopped turning.
        QCOMPARE(indicator->property("turning"), QVariant(false));
    }

    void loadErrorAndRetry()
    {
        Board board(true);
        // No project is known to the board service, so the agile failure has no fall-back.
        board.server.injectFault(
            "GET", board.site.agilePattern(QStringLiteral("board/([^/]+)/configuration")), {.status = 404});
        // The fault is used up by this load, so the request that Retry makes below gets the site's
        // own answer.
        board.model->startRefresh();
        QTRY_COMPARE(board.shownState(), QStringLiteral("errorState"));
        // Searches below errorState only, so that a detail text in another state's message is not
        // taken for this one.
        QQuickItem *detail = findItem(board.named(QStringLiteral("errorState")), [](QQuickItem *item) {
            return item->objectName() == QLatin1String("messageDetail");
        });
        QCOMPARE(detail->property("text").toString(), board.model->error().value_or(QString()));
        // The comparison above would also hold if both were empty, because a missing error is read
        // as an empty string.
        QVERIFY(!detail->property("text").toString().isEmpty());

        QQuickItem *retry = findItem(board.named(QStringLiteral("errorState")), [](QQuickItem *item) {
            return item->property("text").toString() == QLatin1String("Retry");
        });
        QVERIFY(retry);
        // Mouse events take window coordinates, so a point 10 pixels into the button is mapped to
        // the scene first.
        QTest::mouseClick(board.window.get(), Qt::LeftButton, {},
                          retry->mapToScene(QPointF(10, 10)).toPoint());
        QTRY_COMPARE(board.shownState(), QStringLiteral("boardState"));
    }

    // A refresh that fails while the board is on screen keeps the board and says so above it,
    // with Retry; the notice goes once a load works.
    void failedRefreshOverTheBoard()
    {
        Board board(true);
        QVERIFY(board.load());
        // The first attempt and each of the client's retries have to fail: with 3 retries that
        // would be 4 failures. One fewer and the last retry would succeed, and no notice would
        // appear; one more and the Retry button would meet a fault as well.
        board.server.injectFault("GET", board.site.agilePattern(QStringLiteral("board/1/issue")),
                                 {.status = 503}, 1 + JiraAPIClient::maxRetries);
        QQuickItem *notice = board.named(QStringLiteral("loadFailureNotice"));
        QVERIFY(notice && !notice->isVisible());

        board.model->startRefresh();
        QTRY_VERIFY(notice->isVisible());
        // The notice comes on top of the board and does not replace it, so the state is still the
        // board's.
        QCOMPARE(board.shownState(), QStringLiteral("boardState"));
        QCOMPARE(propertyOf(board.named(QStringLiteral("loadFailureText")), "text").toString(),
                 QStringLiteral("Could not refresh the board: Server error (503): Injected failure"));

        QQuickItem *retry = board.named(QStringLiteral("loadFailureRetry"));
        QVERIFY(retry);
        QTest::mouseClick(board.window.get(), Qt::LeftButton, {},
                          retry->mapToScene(QPointF(10, 10)).toPoint());
        // The same notice item must hide again, and the model must drop its error, once the load
        // that Retry started has worked.
        QTRY_VERIFY(!notice->isVisible());
        QVERIFY(!board.model->error());
    }

    void loadFailureKeepsJirasNamesInTheirOrder_data()
    {
        QTest::addColumn<bool>("boardShown");
        // The label that says it, inside the part of the board that shows it.
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        // The server sends this text with U+202E in front of "gnp.exe". The expected text has the
        // letters in the same order but without the control character.
        const QString reason = QStringLiteral("HTTP 400: The filter names Review gnp.exe, which is gone");
        // The rows differ in when the failure comes: before there is a board it fills the whole
        // area, and later it stands in the notice above the columns, behind a prefix of its own.
        QTest::newRow("first load") << false << QStringLiteral("errorState")
                                    << QStringLiteral("messageDetail") << reason;
        QTest::newRow("refresh over the board")
            << true << QStringLiteral("loadFailureNotice") << QStringLiteral("loadFailureText")
            << QStringLiteral("Could not refresh the board: ") + reason;
    }

    // Jira's reason for a failed load may quote a name carrying the controls that turn letters
    // around ("Review \u202Egnp.exe" reads "Review exe.png"): the board says it as written, in
    // its failed state and over a board already shown.
    void loadFailureKeepsJirasNamesInTheirOrder()
    {
        QFETCH(bool, boardShown);
        QFETCH(QString, part);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        Board board(true);
        // For the refresh row the board is loaded first from the site's own answers; only then
        // does the route below take over.
        if (boardShown)
            QVERIFY(board.load());
        // A first load is made to fail at the configuration. With the board shown it is the
        // request for the issues that fails.
        board.server.route("GET",
                           board.site.agilePattern(boardShown ? QStringLiteral("board/1/issue")
                                                              : QStringLiteral("board/1/configuration")),
                           [](const auto &) {
                               return FakeJiraServer::Response::jiraError(
                                   400,
                                   {QStringLiteral("The filter names Review \u202Egnp.exe, which is gone")});
                           });

        board.model->startRefresh();
        QQuickItem *shownPart = board.named(part);
        QVERIFY(shownPart);
        QTRY_VERIFY(shownPart->isVisible());
        QCOMPARE(board.shownState(),
                 boardShown ? QStringLiteral("boardState") : QStringLiteral("errorState"));
        // Looked up within its part, so the text must be in the place where the failure is meant
        // to be shown.
        QQuickItem *text = findItem(shownPart, [&](QQuickItem *item) { return item->objectName() == label; });
        QVERIFY(text && text->isVisible());
        QCOMPARE(text->property("text").toString(), shown);
    }

    // A service that pages without end is read up to the bound; the board then shows what it
    // read and says where it was cut, under the columns.
    void boardCutShortSaysSo()
    {
        Board board(true);
        board.server.route(
            "GET", board.site.agilePattern(QStringLiteral("board/1/issue")), [](const auto &request) {
                // Each answer holds one issue and claims that one more exists. At startAt 0 it is
                // MORE-1 of 2, at startAt 1 it is MORE-2 of 3, and so on: the total stays ahead of
                // what has been read, so only the client side's own bound ends the reading.
                const int startAt = request.queryValue(QStringLiteral("startAt")).toInt();
                const QJsonObject issue {
                    {"id", QString::number(70000 + startAt)},
                    {"key", QStringLiteral("MORE-%1").arg(startAt + 1)},
                    {"fields",
                     QJsonObject {{"summary", QStringLiteral("One more %1").arg(startAt + 1)},
                                  {"status", QJsonObject {{"id", "10000"}, {"name", "To Do"}}}}}};
                return FakeJiraServer::Response::json(QJsonObject {{"startAt", startAt},
                                                                   {"maxResults", 50},
                                                                   {"total", startAt + 2},
                                                                   {"issues", QJsonArray {issue}}});
            });
        // The spy is made before the refresh starts, so the signal cannot be missed. The wait is
        // long because, with one issue per answer, reading up to the bound takes about a thousand
        // requests.
        QSignalSpy refreshed(board.model.get(), &BoardViewModel::didRefresh);
        board.model->startRefresh();
        QVERIFY(refreshed.wait(60000));

        QCOMPARE(board.shownState(), QStringLiteral("boardState"));
        QTRY_VERIFY(board.card(QStringLiteral("MORE-1")));
        QQuickItem *notice = board.named(QStringLiteral("cutShortNotice"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        const QString text = propertyOf(board.named(QStringLiteral("cutShortText")), "text").toString();
        // The number is written as the locale writes it, such as "1,000" in English, so the test
        // does not depend on the language of the machine.
        QVERIFY2(text.contains(QStringLiteral("cut at %1 issues").arg(QLocale().toString(1000))),
                 qPrintable(text));
        // Whole, inside the window.
        const auto shownAt = [&] { return notice->mapRectToScene(notice->boundingRect()); };
        // The notice can be visible before it is laid out. The lambda therefore measures it again
        // on each try, until it has a height and lies wholly inside the window.
        QTRY_VERIFY2(shownAt().height() > 0 && shownAt().top() > 0
                         && shownAt().bottom() <= board.window->height(),
                     qPrintable(QStringLiteral("%1..%2").arg(shownAt().top()).arg(shownAt().bottom())));

        // An answer that is complete, if empty: the total of 0 is reached at once, nothing is cut,
        // and the notice must go.
        board.server.route("GET", board.site.agilePattern(QStringLiteral("board/1/issue")), [](const auto &) {
            return FakeJiraServer::Response::json(
                QJsonObject {{"startAt", 0}, {"maxResults", 50}, {"total", 0}, {"issues", QJsonArray {}}});
        });
        board.model->startRefresh();
        QTRY_VERIFY(!notice->isVisible());
    }

    void searchThatMatchesNothing()
    {
        Board board(true);
        QVERIFY(board.load());
        // Only the search text changes here; no refresh is started. The board must come back just
        // as well when the text is cleared.
        board.model->setSearchText(QStringLiteral("no issue is called this"));
        QTRY_COMPARE(board.shownState(), QStringLiteral("noMatchState"));
        board.model->setSearchText(QString());
        QTRY_COMPARE(board.shownState(), QStringLiteral("boardState"));
    }

    void dragToAnotherColumnMovesTheIssue()
    {
        Board board(true);
        QVERIFY(board.load());
        QQuickItem *source = board.card(QStringLiteral("ORB-17"));
        QQuickItem *target = board.column(QStringLiteral("In Progress"));
        QVERIFY(source && target);
        // Drops in the middle of the column's width and 20 pixels below its top.
        board.drag(source, target->mapToScene(QPointF(target->width() / 2, 20)));

        // The board moves the card at once; the server follows through the workflow.
        const auto inProgress = [&] {
            // Looks in the model's columns, by id and then by key; a column that is not there
            // counts as "not moved".
            for (const BoardColumn &column : board.model->columns()) {
                if (column.id == QLatin1String("In Progress"))
                    return std::any_of(
                        column.issues.begin(), column.issues.end(),
                        [](const JiraIssue &issue) { return issue.key == QLatin1String("ORB-17"); });
            }
            return false;
        };
        QTRY_VERIFY(inProgress());
        // Waited for separately from the model, since the server changes later than the board
        // does. 10002 is the status id the site holds for the issue once it has moved.
        QTRY_COMPARE(board.statusOf(QStringLiteral("ORB-17")), QStringLiteral("10002"));
        QVERIFY(board.model->moveErrorMessage().isEmpty());
    }

    // The "Cannot Move Issue" alert reads as written when the names it quotes carry the
    // controls that turn letters around: a column named "Review \u202Egnp.exe" would otherwise
    // read "Review exe.png" with the period moved, and so would Jira's reason naming a status.
    void moveAlertKeepsNamesInTheirOrder_data()
    {
        QTest::addColumn<bool>("jiraRefuses");
        QTest::addColumn<QString>("shown");
        // Here the board has to word the message itself, quoting the column's name; in the other
        // row it passes on Jira's reason, which quotes a status. The two names reach the alert by
        // different ways, and both must lose the control character.
        QTest::newRow("column no transition reaches")
            << false
            << QStringLiteral("Cannot move MSG-1 to Review gnp.exe. No valid workflow transition available.");
        QTest::newRow("status Jira refuses")
            << true
            << QStringLiteral("Failed to move issue: HTTP 400: Cannot move to Shipped gnp.exe from here");
    }

    void moveAlertKeepsNamesInTheirOrder()
    {
        QFETCH(bool, jiraRefuses);
        QFETCH(QString, shown);
        Board board(true);
        // The name is read as UTF-8 because it may hold U+202E; the status id is plain ASCII.
        const auto column = [](const char *name, const char *status) {
            return QJsonObject {{"name", QString::fromUtf8(name)},
                                {"statuses", QJsonArray {QJsonObject {{"id", QString::fromLatin1(status)}}}}};
        };
        const QJsonObject configuration {
            {"id", 1},
            {"name", "Messages"},
            {"columnConfig",
             QJsonObject {
                 {"columns", QJsonArray {column("To Do", "1"), column("Review \u202Egnp.exe", "2")}}}}};
        const QJsonObject issue {{"id", "61001"},
                                 {"key", "MSG-1"},
                                 {"fields",
                                  QJsonObject {{"summary", "A card to move"},
                                               {"status", QJsonObject {{"id", "1"}, {"name", "To Do"}}}}}};
        const QJsonObject page {
            {"startAt", 0}, {"maxResults", 50}, {"total", 1}, {"issues", QJsonArray {issue}}};
        board.server.route(
            "GET", board.site.agilePattern(QStringLiteral("board/1/configuration")),
            [configuration](const auto &) { return FakeJiraServer::Response::json(configuration); });
        board.server.route("GET", board.site.agilePattern(QStringLiteral("board/1/issue")),
                           [page](const auto &) { return FakeJiraServer::Response::json(page); });
        // Status "2" belongs to the Review column, so with this transition the move is attempted
        // and the POST below refuses it. With an empty list there is no way to that column and the
        // board has to say so itself.
        const QJsonArray transitions = jiraRefuses
            ? QJsonArray {QJsonObject {{"id", "31"},
                                       {"name", "Ship"},
                                       {"to", QJsonObject {{"id", "2"}, {"name", "Shipped \u202Egnp.exe"}}}}}
            : QJsonArray {};
        board.server.route(
            "GET", board.site.platformPattern(QStringLiteral("issue/MSG-1/transitions")),
            [transitions](const auto &) {
                return FakeJiraServer::Response::json(QJsonObject {{"transitions", transitions}});
            });
        board.server.route("POST", board.site.platformPattern(QStringLiteral("issue/MSG-1/transitions")),
                           [](const auto &) {
                               return FakeJiraServer::Response::jiraError(
                                   400, {QStringLiteral("Cannot move to Shipped \u202Egnp.exe from here")});
                           });
        // The routes for the board must be in place before this load, or the sample board would be
        // shown without MSG-1.
        QVERIFY(board.load());

        QQuickItem *card = board.card(QStringLiteral("MSG-1"));
        // The column is found by its name with the control character still in it: the id keeps the
        // name as Jira sent it, and only the text shown to the user is changed.
        QQuickItem *target = board.column(QStringLiteral("Review \u202Egnp.exe"));
        QVERIFY(card && target);
        board.drag(card, target->mapToScene(QPointF(target->width() / 2, 20)));

        QQuickItem *alert = nullptr;
        // The alert's text may not exist until the alert opens, so it is looked up again on each
        // try.
        QTRY_VERIFY((alert = board.named(QStringLiteral("moveAlertText"))) && alert->isVisible());
        QCOMPARE(alert->property("text").toString(), shown);
    }

    // Jira moves the issue, the gateway answers 504 and every read then fails, as in an outage:
    // the alert says the move may have been made, not that it cannot be; the card goes back to
    // where it was known to be, and once Jira answers the board's refresh shows it where it is.
    void aDragWhoseOutcomeIsNotKnown()
    {
        Board board(true);
        QVERIFY(board.load());
        const QString transitions = board.site.platformPattern(QStringLiteral("issue/ORB-17/transitions"));
        // With actFirst the server carries the move out and only then answers 504, so the site and
        // the answer disagree.
        board.server.injectFault("POST", transitions, {.status = 504, .actFirst = true});
        bool sent = false;
        // The outage begins with the first POST and no earlier, because the board has to read the
        // possible transitions before it can send the move. std::exchange lets only that first
        // POST add the faults; the count of 1000 is there to outlast all reads that follow.
        connect(&board.server, &FakeJiraServer::requestReceived, this, [&](const QByteArray &method) {
            if (method == "POST" && !std::exchange(sent, true))
                board.server.injectFault("GET", QStringLiteral(".*"), {.status = 503}, 1000);
        });
        QQuickItem *source = board.card(QStringLiteral("ORB-17"));
        QQuickItem *target = board.column(QStringLiteral("In Progress"));
        QVERIFY(source && target);
        // The cards under the press, once the columns are laid out: ORB-17 alone.
        const auto cardsAt = [&](QPointF scene) {
            QList<QQuickItem *> cards;
            findItems(
                board.window->contentItem(),
                [&](QQuickItem *item) {
                    // A card counts when the point lies inside its own bounds. The point tested
                    // below, 30 and 12 pixels into the card, is the one drag() presses on.
                    return item->objectName().startsWith(QLatin1String("card:")) && item->isVisible()
                        && item->contains(item->mapFromScene(scene));
                },
                cards);
            QStringList names;
            for (QQuickItem *card : cards)
                names.append(card->objectName());
            return names;
        };
        // Until the column is laid out, cards can lie on top of each other and the press could
        // take the wrong one. Finding exactly one card there shows that the layout is done.
        QTRY_COMPARE_WITH_TIMEOUT(cardsAt(source->mapToScene(QPointF(30, 12))), QStringList {"card:ORB-17"},
                                  5000);
        board.drag(source, target->mapToScene(QPointF(target->width() / 2, 20)));

        // The alert is found through the tree of QObjects and not with named(), which only walks
        // visual items.
        QObject *alert = board.window->findChild<QObject *>(QStringLiteral("moveAlert"));
        QVERIFY(alert);
        QTRY_VERIFY_WITH_TIMEOUT(alert->property("visible").toBool(), 5000);
        const QString told = board.model->moveErrorMessage();
        // The message must leave the outcome open and point to the next refresh; the word "Failed"
        // would claim more than is known.
        QVERIFY2(told.contains(QStringLiteral("whether the change was made is not known"))
                     && told.contains(QStringLiteral("next refresh"))
                     && !told.contains(QStringLiteral("Failed")),
                 qPrintable(told));
        QCOMPARE(alert->property("title").toString(), QStringLiteral("Move Not Confirmed"));
        // The site has made the move, while the check on the model further down finds the issue
        // outside that column. This is the disagreement the alert is about.
        QCOMPARE(board.statusOf(QStringLiteral("ORB-17")), QStringLiteral("10002"));
        // Gives the id of the column that holds the issue in the model, or an empty string when no
        // column does.
        const auto shownIn = [&](const QString &key) {
            for (const BoardColumn &column : board.model->columns())
                for (const JiraIssue &issue : column.issues)
                    if (issue.key == key)
                        return column.id;
            return QString();
        };
        QVERIFY(shownIn(QStringLiteral("ORB-17")) != QLatin1String("In Progress"));

        // Jira answers again: the alert is dismissed with Escape, and the board refreshed.
        board.server.clearFaults();
        QTest::keyClick(board.window.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!alert->property("visible").toBool(), 5000);
        QVERIFY(board.load());
        QCOMPARE(shownIn(QStringLiteral("ORB-17")), QStringLiteral("In Progress"));
        QTRY_VERIFY_WITH_TIMEOUT(board.card(QStringLiteral("ORB-17")), 5000);
    }

    void dragWithinAColumnRanksTheIssue_data()
    {
        // A share of the target card's height: 0.25 is a point in its upper half, 0.75 one in its
        // lower half.
        QTest::addColumn<qreal>("height");
        QTest::addColumn<int>("offset");
        QTest::newRow("upper half places before") << 0.25 << -1;
        QTest::newRow("lower half places after") << 0.75 << 1;
    }

    void dragWithinAColumnRanksTheIssue()
    {
        QFETCH(qreal, height);
        QFETCH(int, offset);
        Board board(true);
        QVERIFY(board.load());
        QQuickItem *source = board.card(QStringLiteral("ORB-24"));
        QQuickItem *target = board.card(QStringLiteral("ORB-6"));
        QVERIFY(source && target);
        board.drag(source, target->mapToScene(QPointF(40, target->height() * height)));

        // Asks the site for its order, so the test waits for the rank to be stored there. If ORB-6
        // ends up at index 5, ORB-24 has to be at 4 for the upper half and at 6 for the lower one.
        const auto position = [&](const QString &key) { return board.site.boardIssueKeys(1).indexOf(key); };
        QTRY_COMPARE(position(QStringLiteral("ORB-24")), position(QStringLiteral("ORB-6")) + offset);
    }

    // A card dropped on another column is drawn there in the first frame after the release, and
    // never back in its own column first, however long the board's worker takes over the two
    // columns; the worker's rows then change nothing on screen.
    void droppedCardIsDrawnInItsNewColumnAtOnce_data()
    {
        QTest::addColumn<QString>("strategy");
        // With lanes the rows of a column hold more than issues, so the place where a dropped card
        // goes has to be worked out differently.
        QTest::newRow("no lanes") << QStringLiteral("none");
        QTest::newRow("by assignee") << QStringLiteral("assignee");
    }

    void droppedCardIsDrawnInItsNewColumnAtOnce()
    {
        QFETCH(QString, strategy);
        Board board(true);
        QVERIFY(board.load());
        board.model->setSwimlaneStrategyName(strategy);
        // Regrouping is done by the worker. Cards found before it has finished could be replaced
        // or moved before they are used.
        QTRY_VERIFY(!board.model->isWorkingOutView());
        // A card of the first column goes to the next, where it lands in sight.
        const BoardColumnListModel *columns = board.model->columnModel();
        // Skips the rows that hold no issue, for which issueAt() gives null, and gives the key of
        // the first real card, or an empty string for a column without any.
        const auto firstCard = [&](int column) {
            const ColumnRowListModel *rows = columns->rowsAt(column);
            for (int row = 0; row < rows->rowCount(); ++row) {
                if (const JiraIssue *issue = rows->issueAt(row))
                    return issue->key;
            }
            return QString();
        };
        const int target = 1;
        const QString key = firstCard(0);
        const QString targetId =
            columns->data(columns->index(target), BoardColumnListModel::ColumnIdRole).toString();
        QQuickItem *card = nullptr;
        QQuickItem *over = nullptr;
        QTRY_VERIFY((card = board.card(key)) && (over = board.card(firstCard(target))));
        // Climbs from the card to the nearest parent with a `rows` property, which is how column()
        // recognises a column, and gives that column's id.
        const auto columnOf = [](QQuickItem *item) {
            for (; item; item = item->parentItem()) {
                if (item->property("rows").isValid())
                    return item->property("columnId").toString();
            }
            return QString();
        };
        // The picture of the card before the drag is the measure for both checks that follow: it
        // must be gone from the old place and present in the new one.
        const QImage before = board.window->grabWindow();
        const QRect sourcePlace = pixelsOf(card, before);
        const QImage drawn = before.copy(sourcePlace);

        // The semaphore starts empty, so the job on the board's executor waits and holds up the
        // work queued behind it. It is shared because the job may still hold it when the test has
        // ended. The releaser frees the job when a failed check leaves the test early, and does so
        // before the Board is destroyed, as it was declared later.
        auto held = std::make_shared<QSemaphore>();
        QSemaphoreReleaser releaser(*held);
        board.boardService.executor().start([held] { held->tryAcquire(1, 10000); });
        QSignalSpy frames(board.window.get(), &QQuickWindow::frameSwapped);
        board.drag(card, over->mapToScene(QPointF(40, over->height() * 0.25)));
        // Frames drawn during the drag do not count; the next one is the first after the release.
        frames.clear();
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, 5000);
        const QImage after = board.window->grabWindow();
        QVERIFY2(!looksAlike(after.copy(sourcePlace), drawn), "the card is drawn back in its own column");
        // Looked up again, because the item that shows the issue now may be another than the one
        // that was dragged.
        QQuickItem *landed = board.card(key);
        QVERIFY(landed);
        QCOMPARE(columnOf(landed), targetId);
        const QRect landingPlace = pixelsOf(landed, after);
        QVERIFY(looksAlike(after.copy(landingPlace), drawn));

        // From here the worker can finish. The releaser adds one more permit at the end of the
        // test, which nothing waits for.
        held->release();
        QTRY_VERIFY_WITH_TIMEOUT(!board.model->isWorkingOutView(), 5000);
        frames.clear();
        // If the worker's rows change nothing, no frame would be drawn by itself and the wait
        // below would run out, so one is asked for.
        board.window->update();
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, 5000);
        const QImage worked = board.window->grabWindow();
        // Compares the whole area of the source and the target column before and after the
        // worker's rows, so a card that jumps or flickers into another place is noticed.
        for (const QString &id :
             {columns->data(columns->index(0), BoardColumnListModel::ColumnIdRole).toString(), targetId}) {
            const QRect place = pixelsOf(board.column(id), worked);
            QVERIFY2(looksAlike(worked.copy(place), after.copy(place)), qPrintable(id));
        }
    }

    // A refresh can take the dragged card off the board while it is held: its picture goes, and
    // so does the insertion line it drew over the card under the pointer.
    void cardLeavingMidDragLeavesNoInsertionLine_data()
    {
        QTest::addColumn<QString>("targetKey");
        // The two rows matter because the line is drawn by different rules: beside the card under
        // the pointer in the card's own column, and at the end of any other column.
        QTest::newRow("over a card of its own column") << QStringLiteral("ORB-6");
        QTest::newRow("over a card of another column") << QStringLiteral("ORB-17");
    }

    void cardLeavingMidDragLeavesNoInsertionLine()
    {
        QFETCH(QString, targetKey);
        Board board(true);
        QVERIFY(board.load());
        QQuickItem *source = board.card(QStringLiteral("ORB-24"));
        QQuickItem *target = board.card(targetKey);
        QVERIFY(source && target);
        // Counts both kinds of line on all cards, so a line left on any card shows up and not just
        // one on the target.
        const auto shownLines = [&] {
            QList<QQuickItem *> lines;
            findItems(
                board.window->contentItem(),
                [](QQuickItem *item) {
                    return item->isVisible()
                        && (item->objectName() == QLatin1String("insertionAbove")
                            || item->objectName() == QLatin1String("insertionBelow"));
                },
                lines);
            return lines.size();
        };
        const QPointF from = source->mapToScene(QPointF(30, 12));
        const QPointF onTarget = target->mapToScene(QPointF(40, target->height() * 0.25));
        // The drag is made by hand here because drag() ends with the release, and this test needs
        // the button still down.
        QTest::mousePress(board.window.get(), Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(board.window.get(), (from + (onTarget - from) * step / 8.0).toPoint());
        QTRY_COMPARE(shownLines(), 1);

        // Takes the issue out of the model directly, which has the effect of a refresh without it
        // but comes at a known moment.
        board.model->removeIssue(QStringLiteral("ORB-24"));
        QTRY_VERIFY(!board.card(QStringLiteral("ORB-24")));
        QTRY_COMPARE(shownLines(), 0);
        // named() also finds hidden items, so the preview has to be gone altogether and not just
        // out of sight.
        QVERIFY(!board.named(QStringLiteral("dragPreview")));
        // Nor does the board go on scrolling after the drag.
        QQuickItem *area = findItem(board.window->contentItem(),
                                    [](QQuickItem *item) { return item->property("state_").isValid(); });
        QVERIFY(area);
        // The button is still down at this point: the drag must have ended because its card left,
        // not because of a release.
        QTRY_VERIFY(!area->property("dragging").toBool());
        // The late release belongs to a drag that no longer exists and must not bring a line back.
        QTest::mouseRelease(board.window.get(), Qt::LeftButton, {}, onTarget.toPoint());
        QCOMPARE(shownLines(), 0);
    }

    // A card from another column always lands at the end of the column it is dropped on: over
    // any card of that column the line stands below its last card, and there the card lands.
    void dragOverAnotherColumnMarksWhereTheCardLands()
    {
        Board board(true);
        QVERIFY(board.load());
        // Gives a copy of the column as the model has it at the time of the call, or an empty one
        // when the key is nowhere. Calling it again after the drop therefore shows the new place.
        const auto columnOf = [&](const QString &key) -> BoardColumn {
            for (const BoardColumn &column : board.model->columns()) {
                if (std::any_of(column.issues.cbegin(), column.issues.cend(),
                                [&](const JiraIssue &issue) { return issue.key == key; }))
                    return column;
            }
            return {};
        };
        const BoardColumn target = columnOf(QStringLiteral("ORB-17"));
        // The test only tells something if ORB-17 is not the last card: otherwise a line below the
        // card under the pointer and one below the last card would be the same.
        QVERIFY(target.issues.size() > 1 && target.issues.first().key == QLatin1String("ORB-17"));
        const QString lastKey = target.issues.last().key;
        QString sourceKey;
        for (const BoardColumn &column : board.model->columns()) {
            // Takes the first card of the first other column that has any; once a key is set, the
            // remaining columns are passed over.
            if (column.id != target.id && !column.issues.isEmpty() && sourceKey.isEmpty())
                sourceKey = column.issues.first().key;
        }
        QQuickItem *source = board.card(sourceKey);
        QQuickItem *over = board.card(QStringLiteral("ORB-17"));
        QVERIFY(source && over && board.card(lastKey));
        const auto shownLines = [&] {
            QList<QQuickItem *> lines;
            findItems(
                board.window->contentItem(),
                [](QQuickItem *item) {
                    return item->isVisible() && item->objectName().startsWith(QLatin1String("insertion"));
                },
                lines);
            QStringList shown;
            for (QQuickItem *line : lines)
                shown.append(line->parentItem()->objectName() + u' ' + line->objectName());
            return shown;
        };
        const QPointF from = source->mapToScene(QPointF(30, 12));
        // A point in the upper half, which within one column would mean "before this card". Over
        // another column it must make no difference.
        const QPointF onTarget = over->mapToScene(QPointF(40, over->height() * 0.25));
        QTest::mousePress(board.window.get(), Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(board.window.get(), (from + (onTarget - from) * step / 8.0).toPoint());
        // Exactly one line in the whole window, below the last card of the column, although the
        // pointer is over the first.
        QTRY_COMPARE(shownLines(), QStringList {QStringLiteral("card:%1 insertionBelow").arg(lastKey)});

        QTest::mouseMove(board.window.get(), onTarget.toPoint() + QPoint(0, 1));
        QTest::mouseRelease(board.window.get(), Qt::LeftButton, {}, onTarget.toPoint() + QPoint(0, 1));
        // The issue is looked up by its key until the model has it in the target column; there it
        // has to be the last one, where the line stood.
        QTRY_COMPARE(columnOf(sourceKey).id, target.id);
        QCOMPARE(columnOf(sourceKey).issues.last().key, sourceKey);
        QTRY_VERIFY(shownLines().isEmpty());
    }

    void dropOnItselfChangesNothing()
    {
        Board board(true);
        QVERIFY(board.load());
        QQuickItem *card = board.card(QStringLiteral("ORB-6"));
        QVERIFY(card);
        const qsizetype requests = board.server.receivedRequests().size();
        // From the usual press point to one in the lower half of the same card, so there is a real
        // drag but nowhere to go.
        board.drag(card, card->mapToScene(QPointF(60, card->height() * 0.75)));
        // Makes a request of its own and waits for the answer, which gives any request caused by
        // the drop time to arrive. That is the one extra request in the count below.
        QVERIFY(waitForHeldAnswers(board.server, 0ms));
        QCOMPARE(board.server.receivedRequests().size(), requests + 1); // the test's own
    }

    // A long column builds the cards in sight and a few more, and builds the others as they
    // scroll into view.
    void longColumnBuildsOnlyTheCardsInSight()
    {
        Board board(true);
        board.serveLongColumn(1000);
        QVERIFY(board.load());
        QTRY_VERIFY(board.builtCards().contains(QStringLiteral("LONG-1")));
        // A loose bound: far more than fit in a window 800 pixels high, and far fewer than the
        // 1000 issues in the column.
        QVERIFY2(board.builtCards().size() < 100, qPrintable(QString::number(board.builtCards().size())));

        auto *list = qobject_cast<QQuickItem *>(board.named(QStringLiteral("laneList")));
        QVERIFY(list);
        // A scroll bar tells where the view is in the column.
        QQuickItem *scrollBar = findItem(
            list, [](QQuickItem *item) { return item->objectName() == QLatin1String("columnScrollBar"); });
        QVERIFY(scrollBar && scrollBar->isVisible());
        // The size is the share of the list in view, and the position is where that share begins.
        // At the top the position is 0; at the end it is 1 minus the size, so a size below 0.1
        // puts it above 0.9, as checked further down.
        QVERIFY(scrollBar->property("size").toDouble() < 0.1);
        QCOMPARE(scrollBar->property("position").toDouble(), 0.0);

        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(board.builtCards().contains(QStringLiteral("LONG-1000")));
        // The cards at the start must have been given up, not just scrolled away; otherwise the
        // number built would grow with each scroll.
        QVERIFY(!board.builtCards().contains(QStringLiteral("LONG-1")));
        QVERIFY(board.builtCards().size() < 100);
        QTRY_VERIFY(scrollBar->property("position").toDouble() > 0.9);
    }

    // A refresh that brings a changed column keeps its list where the user scrolled it.
    void refreshKeepsTheColumnWhereItWasScrolled()
    {
        Board board(true);
        board.serveLongColumn(300);
        QVERIFY(board.load());
        QQuickItem *list = board.named(QStringLiteral("laneList"));
        QVERIFY(list);
        // LONG-151 at the top of the list (ListView.Beginning).
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 150), Q_ARG(int, 0));
        QTRY_VERIFY(board.builtCards().contains(QStringLiteral("LONG-151")));
        const qreal scrolledTo = list->property("contentY").toReal();
        // Makes sure the list really has moved; at a position near 0, a list that jumped back to
        // the top could go unnoticed.
        QVERIFY(scrolledTo > 1000);

        // The extra issue comes at the end, so the rows above and at the scrolled position stay
        // the same and the position should not change at all.
        board.serveLongColumn(301);
        QVERIFY(board.load());
        // Proves that the refresh brought its new data, without which the checks below would pass
        // for no reason.
        QCOMPARE(board.model->columns().first().issues.size(), 301);
        // It must be the very same item: a list built anew would start at the top.
        QCOMPARE(board.named(QStringLiteral("laneList")), list);
        QCOMPARE(list->property("contentY").toReal(), scrolledTo);
        QVERIFY(board.builtCards().contains(QStringLiteral("LONG-151")));
        QVERIFY(!board.builtCards().contains(QStringLiteral("LONG-1")));
    }

    // Held near the bottom of a column, a dragged card scrolls the list; it stays in hand while
    // its own row is out of sight, and drops on a card that was not built when the drag began.
    void dragNearAnEdgeScrollsToCardsNotYetBuilt()
    {
        Board board(true);
        board.serveLongColumn(300);
        QVERIFY(board.load());
        QTRY_VERIFY(board.card(QStringLiteral("LONG-2")));
        auto *list = board.named(QStringLiteral("laneList"));
        QQuickItem *source = board.card(QStringLiteral("LONG-2"));
        QVERIFY(list && source);
        const QPointF from = source->mapToScene(QPointF(30, 12));
        // Eight pixels above the lower edge, inside the strip in which a held card makes the list
        // scroll.
        const QPointF nearBottom = list->mapToScene(QPointF(list->width() / 2, list->height() - 8));
        QTest::mousePress(board.window.get(), Qt::LeftButton, {}, from.toPoint());
        // After the last step the pointer rests there. The scrolling goes on by itself while the
        // test waits below, since waiting runs the event loop.
        for (int step = 1; step <= 12; ++step)
            QTest::mouseMove(board.window.get(), (from + (nearBottom - from) * step / 12.0).toPoint());
        // The target is built a little before it comes into sight: wait until it is on screen,
        // clear of the edges that scroll.
        const auto targetPoint = [&]() -> std::optional<QPointF> {
            QQuickItem *target = board.card(QStringLiteral("LONG-150"));
            if (!target)
                return std::nullopt;
            const QPointF point = target->mapToScene(QPointF(40, target->height() * 0.25));
            // Leaves out 60 pixels at the top and at the bottom: in a list 700 pixels high the
            // point has to lie between 60 and 640. Moving the pointer there then stops the
            // scrolling and does not start it the other way.
            const qreal top = list->mapToScene(QPointF(0, 60)).y();
            const qreal bottom = list->mapToScene(QPointF(0, list->height() - 60)).y();
            return point.y() > top && point.y() < bottom ? std::optional(point) : std::nullopt;
        };
        // The list scrolls by steps, which a slow (sanitized) build takes long to draw.
        QTRY_VERIFY_WITH_TIMEOUT(targetPoint(), 60000);
        // The neighbour of the dragged card has been given up, so the dragged card's own row is
        // out of sight as well.
        QVERIFY(!board.builtCards().contains(QStringLiteral("LONG-3")));

        const QPointF onTarget = *targetPoint();
        // The first move takes the pointer out of the strip that scrolls and onto the target; the
        // second, one pixel on, lets the view settle on what is under it before the release.
        QTest::mouseMove(board.window.get(), onTarget.toPoint());
        QTest::mouseMove(board.window.get(), onTarget.toPoint() + QPoint(0, 1));
        QTest::mouseRelease(board.window.get(), Qt::LeftButton, {}, onTarget.toPoint() + QPoint(0, 1));

        const auto ranks = [&] {
            return board.server.receivedRequests("PUT",
                                                 board.site.agilePattern(QStringLiteral("issue/rank")));
        };
        // One drop must send exactly one rank request, whatever the list did during the drag.
        QTRY_COMPARE(ranks().size(), 1);
        const QJsonObject rank = ranks().first().json().toObject();
        QCOMPARE(rank.value("issues").toArray(), QJsonArray {"LONG-2"});
        // The drop was at a quarter of the card's height, in its upper half, so the issue is
        // ranked before LONG-150.
        QCOMPARE(rank.value("rankBeforeIssue").toString(), QStringLiteral("LONG-150"));
    }

    // The lists hand the cards they stop showing to the issues that come into view: after a
    // search narrows the board and is cleared, and after a regroup and back, every card on
    // screen shows its own issue's key, summary, priority and assignee. On the sample board the
    // lists change row by row; on a long column they are replaced whole.
    void reusedCardsShowTheirOwnIssue_data()
    {
        QTest::addColumn<int>("longColumn"); // its issues; 0 for the sample board
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("leaving"); // a card in sight that the search takes away
        QTest::newRow("sample board") << 0 << QStringLiteral("offline") << QStringLiteral("ORB-6");
        // "card 1" is found in "Long card 1", in 10 to 19, 100 to 199 and 1000, but not in "Long
        // card 2", whose card therefore has to go.
        QTest::newRow("long column") << 1000 << QStringLiteral("card 1") << QStringLiteral("LONG-2");
    }

    void reusedCardsShowTheirOwnIssue()
    {
        QFETCH(int, longColumn);
        QFETCH(QString, search);
        QFETCH(QString, leaving);
        Board board(true);
        if (longColumn > 0)
            board.serveLongColumn(longColumn);
        QVERIFY(board.load());
        // Compares each card on screen with the issue of the same key in the filtered columns and
        // lists those that differ. It compares against the model at the moment of the call, so it
        // can be asked again after each change.
        const auto mismatches = [&] {
            QHash<QString, JiraIssue> shown;
            for (const BoardColumn &column : board.model->filteredColumns()) {
                for (const JiraIssue &issue : column.issues)
                    shown.insert(issue.key, issue);
            }
            QStringList wrong;
            for (const QString &key : board.builtCards()) {
                QQuickItem *card = board.card(key);
                const auto issue = shown.constFind(key);
                // A card can still stand for an issue the filter has removed, while the lists
                // catch up. That is reported as a mismatch, and the callers try again.
                if (!card || issue == shown.cend()) {
                    wrong.append(key + QStringLiteral(" is not on the board"));
                    continue;
                }
                const auto part = [card](const char *name) {
                    QQuickItem *item = findItem(card, [name](QQuickItem *child) {
                        return child->objectName() == QLatin1String(name);
                    });
                    // Falls back on the card when a part is missing, so the property reads below
                    // never go through a null pointer.
                    return item ? item : card;
                };
                // Priority and assignee may be missing from an issue; both sides then read as an
                // empty string and agree.
                const QString priority = issue->fields->priority ? issue->fields->priority->name : QString();
                const QString assignee =
                    issue->fields->assignee ? issue->fields->assignee->accountId : QString();
                if (part("cardKey")->property("text").toString() != key
                    || part("cardSummary")->property("text").toString() != issue->fields->summary
                    || memberOf(part("cardPriority")->property("priority"), QStringLiteral("name"))
                        != priority
                    || memberOf(part("cardAvatar")->property("user"), QStringLiteral("accountId"))
                        != assignee)
                    wrong.append(key + QStringLiteral(" shows another issue"));
            }
            return wrong;
        };
        QTRY_VERIFY(board.builtCards().contains(leaving));
        // Joined to one string so that a failure prints which cards are wrong. It is tried
        // repeatedly because the items follow the model a little later.
        QTRY_COMPARE(mismatches().join(u'\n'), QString());

        board.model->setSearchText(search);
        QTRY_VERIFY(!board.builtCards().contains(leaving));
        QTRY_COMPARE(mismatches().join(u'\n'), QString());
        board.model->setSearchText(QString());
        QTRY_VERIFY(board.builtCards().contains(leaving));
        QTRY_COMPARE(mismatches().join(u'\n'), QString());
        board.model->setSwimlaneStrategyName(QStringLiteral("assignee"));
        QTRY_VERIFY(board.named(QStringLiteral("laneHeader")));
        QTRY_COMPARE(mismatches().join(u'\n'), QString());
        board.model->setSwimlaneStrategyName(QStringLiteral("none"));
        // The header may remain as a hidden item kept for reuse, so the test asks whether it is
        // visible and not whether it exists.
        QTRY_VERIFY(!propertyOf(board.named(QStringLiteral("laneHeader")), "visible").toBool());
        QTRY_COMPARE(mismatches().join(u'\n'), QString());
    }

    // A search that replaces most of a long column's rows, and its clearing, show the new rows
    // from the top of the column, in the card items the list already had: nothing is built anew.
    void changeOfViewReusesTheCardItems()
    {
        Board board(true);
        board.serveLongColumn(1000);
        QVERIFY(board.load());
        QQuickItem *list = board.named(QStringLiteral("laneList"));
        QVERIFY(list);
        // Unlike builtCards(), this includes hidden cards, since those are the ones the list keeps
        // in stock for later use.
        const auto cardItems = [&] {
            QList<QQuickItem *> cards;
            findItems(
                board.window->contentItem(),
                [](QQuickItem *item) { return item->objectName().startsWith(QLatin1String("card:")); },
                cards);
            return cards;
        };
        // Names the visible cards that were not among the items before the change. The QPointers
        // turn null when an item is destroyed, so a new card that happens to get an old one's
        // address is not mistaken for it.
        const auto builtAnew = [&](const QList<QPointer<QQuickItem>> &before) {
            QStringList anew;
            for (QQuickItem *card : cardItems()) {
                if (card->isVisible()
                    && std::none_of(before.begin(), before.end(),
                                    [card](const QPointer<QQuickItem> &kept) { return kept == card; }))
                    anew.append(card->objectName());
            }
            return anew.join(u',');
        };

        // Long card 7, 70 to 79, 700 to 799, each time the list shows its 61st row at the top.
        for (const QString &search : {QStringLiteral("long card 7"), QString()}) {
            // The second round starts from the narrowed list, which has 1 + 10 + 100 = 111 rows,
            // so index 60 exists there too.
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 60), Q_ARG(int, 0));
            QTRY_VERIFY(list->property("contentY").toReal() > 1000);
            const QList<QQuickItem *> items = cardItems();
            const QList<QPointer<QQuickItem>> before(items.begin(), items.end());
            board.model->setSearchText(search);
            const QString top = search.isEmpty() ? QStringLiteral("LONG-1") : QStringLiteral("LONG-7");
            QTRY_VERIFY(board.builtCards().contains(top));
            QQuickItem *first = board.card(top);
            QVERIFY(first);
            // The first card sits exactly one top margin below the list's upper edge, which means
            // the view is at the very start and not at the place scrolled to before.
            QCOMPARE(first->mapToItem(list, QPointF()).y(), list->property("topMargin").toReal());
            QCOMPARE(builtAnew(before), QString());
        }
    }

    // A card that leaves the board while its menu is open or it has the focus takes neither to
    // the issue that comes into view in its place: the menu closes, no other card has the focus.
    // A search takes the card off the board; a scroll hands its row at once to a row coming into
    // view.
    void cardLeavingTakesItsMenuAndFocus_data()
    {
        QTest::addColumn<int>("longColumn"); // its issues; 0 for the sample board
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("scrolls"); // else a search takes the card away
        QTest::newRow("search") << 0 << QStringLiteral("ORB-6") << false;
        // Only 300 issues are needed: row 150 is far enough away for LONG-2 to lose its card.
        QTest::newRow("scroll") << 300 << QStringLiteral("LONG-2") << true;
    }

    void cardLeavingTakesItsMenuAndFocus()
    {
        QFETCH(int, longColumn);
        QFETCH(QString, key);
        QFETCH(bool, scrolls);
        Board board(true);
        if (longColumn > 0)
            board.serveLongColumn(longColumn);
        QVERIFY(board.load());
        QQuickItem *list = board.named(QStringLiteral("laneList"));
        QVERIFY(list);
        // The two ways of leaving differ in what becomes of the item, and comeBack() undoes
        // whichever was used.
        const auto leave = [&] {
            if (scrolls)
                QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 150), Q_ARG(int, 0));
            else
                board.model->setSearchText(QStringLiteral("offline"));
        };
        const auto comeBack = [&] {
            if (scrolls)
                QMetaObject::invokeMethod(list, "positionViewAtBeginning");
            else
                board.model->setSearchText(QString());
        };
        QTRY_VERIFY(board.card(key));
        // The list may destroy the item once its row has left. The QPointer then becomes null, and
        // openMenus() counts no menu instead of reading a dead item.
        QPointer<QQuickItem> card = board.card(key);
        const auto openMenus = [&] {
            qsizetype open = 0;
            if (card) {
                for (QObject *child : card->findChildren<QObject *>())
                    open += child->inherits("QQuickMenu") && child->property("opened").toBool();
            }
            return open;
        };
        QTest::mouseClick(board.window.get(), Qt::RightButton, {},
                          card->mapToScene(QPointF(40, card->height() / 2)).toPoint());
        QTRY_COMPARE(openMenus(), 1);

        leave();
        QTRY_VERIFY(!board.builtCards().contains(key));
        QTRY_COMPARE(openMenus(), 0);
        comeBack();
        QTRY_VERIFY(board.builtCards().contains(key));

        // The issue may have come back in another item, so the card is fetched again before the
        // focus part begins.
        card = board.card(key);
        QVERIFY(card);
        card->forceActiveFocus();
        QVERIFY(card->hasActiveFocus());
        leave();
        QTRY_VERIFY(!board.builtCards().contains(key));
        // All cards on screen are checked, because the item that had the focus may by now show any
        // of them.
        for (const QString &shown : board.builtCards())
            QVERIFY2(!propertyOf(board.card(shown), "activeFocus").toBool(), qPrintable(shown));
        comeBack();
        QTRY_VERIFY(board.builtCards().contains(key));
        // Checked again after the return: the focus must not come back by itself with the card,
        // nor go to any other.
        for (const QString &shown : board.builtCards())
            QVERIFY2(!propertyOf(board.card(shown), "activeFocus").toBool(), qPrintable(shown));
    }

    // Without a mouse: a card takes the focus, Return selects it and Shift+F10 opens its menu.
    void cardFromTheKeyboard()
    {
        Board board(true);
        QVERIFY(board.load());
        QQuickItem *card = board.card(QStringLiteral("ORB-6"));
        QVERIFY(card);
        // Key events go to the item with the active focus, so without this neither Return nor
        // Shift+F10 would reach the card.
        card->forceActiveFocus();
        QVERIFY(card->hasActiveFocus());
        QTest::keyClick(board.window.get(), Qt::Key_Return);
        QCOMPARE(board.model->selectedIssueKey().value_or(QString()), QStringLiteral("ORB-6"));

        // The menu is made when it opens.
        const auto openMenu = [card]() -> QObject * {
            for (QObject *child : card->findChildren<QObject *>()) {
                // A menu with an objectName is passed over, so only the card's own unnamed menu
                // counts, and only while it is open.
                if (child->inherits("QQuickMenu") && child->objectName().isEmpty()
                    && child->property("opened").toBool())
                    return child;
            }
            return nullptr;
        };
        // Shows that Return only selected the card, and that the menu found below was opened by
        // Shift+F10.
        QVERIFY(!openMenu());
        QTest::keyClick(board.window.get(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(openMenu());
    }
};

QTEST_MAIN(TestKanbanBoard)
#include "tst_kanbanboard.moc"
