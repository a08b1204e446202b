#include "AppState.h"
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "FakeJiraServer.h"
#include "IssueDetailViewModel.h"
#include "JiraAPIClient.h"
#include "MainViewModel.h"
#include "PanelDriving.h"
#include "QuitDriving.h"
#include "TaskOutcome.h"
#include "TestBounds.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickStyle>
#include <QTest>

using namespace quillmere;

// A change the detail panel sent to an issue (a field, the description, the status, an archive, a
// delete), whose answer was lost or refused, in the whole application with auto-refresh off:
// wherever the user went meanwhile, the change is read back until Jira answers, "Wait and Quit"
// ends with it, and its outcome is told once, where the user is.
class TestUnsettledChanges : public QObject
{
    Q_OBJECT

public:
    enum Kind { Summary, Description, Status, Archive, Delete };
    enum Outcome {
        MadeAnswerLost, // Jira acts, the gateway answers 504, and nothing can be read after it
        NotMadeAnswerLost, // the gateway answers 502 before Jira acts, and nothing can be read after it
        Refused, // Jira answers 400
    };
    enum Where { Stayed, PanelClosed, AnotherIssue };
    Q_ENUM(Kind)
    Q_ENUM(Outcome)
    Q_ENUM(Where)

private:
    static inline const QString key = QStringLiteral("ORB-14");
    static inline const QString other = QStringLiteral("ORB-8");
    static inline const QString typed = QStringLiteral("Typed while Jira was away");
    static inline const QString notMade = QStringLiteral("Jira did not make the change; try again.");

    // What the test knows of one kind of change: its request, what the panel and the main window
    // say when it fails, and whether Jira holds it.
    struct Change
    {
        QByteArray method;
        QString path;
        QString panelPrefix;
        QString noticeTitle;
        QString noticePrefix;
    };

    static Change changeOf(Kind kind)
    {
        switch (kind) {
        case Summary:
            return {"PUT", QStringLiteral("issue/%1").arg(key), QStringLiteral("Failed to save: "),
                    QStringLiteral("Change Not Saved"),
                    QStringLiteral("Failed to save the summary of %1: ").arg(key)};
        case Description:
            return {"PUT", QStringLiteral("issue/%1").arg(key), QStringLiteral("Failed to save: "),
                    QStringLiteral("Change Not Saved"),
                    QStringLiteral("Failed to save the description of %1: ").arg(key)};
        case Status:
            return {"POST", QStringLiteral("issue/%1/transitions").arg(key),
                    QStringLiteral("Failed to change status: "), QStringLiteral("Status Not Changed"),
                    QStringLiteral("Failed to change the status of %1: ").arg(key)};
        case Archive:
            return {"PUT", QStringLiteral("issue/archive"), QStringLiteral("Failed to archive issue: "),
                    QStringLiteral("Issue Not Archived"), QStringLiteral("Failed to archive %1: ").arg(key)};
        case Delete:
            return {"DELETE", QStringLiteral("issue/%1").arg(key), QStringLiteral("Failed to delete issue: "),
                    QStringLiteral("Issue Not Deleted"), QStringLiteral("Failed to delete %1: ").arg(key)};
        }
        return {};
    }

    static IssueDetailViewModel *detail(const DemoSession &session)
    {
        auto *main = qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
        return main ? main->issueDetailViewModel() : nullptr;
    }

    static QJsonValue fieldOf(const DemoSession &session, const QString &field)
    {
        return session.site.issue(key)[QLatin1String("fields")][field];
    }

    // Whether Jira holds the change now.
    static bool held(const DemoSession &session, Kind kind, const QString &statusBefore)
    {
        switch (kind) {
        case Summary:
            return fieldOf(session, QStringLiteral("summary")).toString() == typed;
        case Description:
            return QJsonDocument(fieldOf(session, QStringLiteral("description")).toObject())
                .toJson()
                .contains(typed.toUtf8());
        case Status:
            return fieldOf(session, QStringLiteral("status"))[QLatin1String("id")].toString() != statusBefore;
        case Archive:
            return session.site.isArchived(key);
        case Delete:
            return session.site.issue(key).isEmpty();
        }
        return false;
    }

    static QCoro::Task<> send(IssueDetailViewModel *model, Kind kind)
    {
        switch (kind) {
        case Summary:
            co_await model->saveField(QStringLiteral("summary"), AnyCodableValue(typed));
            break;
        case Description: {
            const QJsonObject text {{"type", "text"}, {"text", typed}};
            const QJsonObject paragraph {{"type", "paragraph"}, {"content", QJsonArray {text}}};
            const QJsonObject document {{"version", 1}, {"type", "doc"}, {"content", QJsonArray {paragraph}}};
            co_await model->saveField(QStringLiteral("description"),
                                      AnyCodableValue::fromJsonValue(document));
            break;
        }
        case Status: {
            const QString current = model->issue()->fields->status->id;
            const QList<JiraTransition> transitions = model->availableTransitions();
            const auto elsewhere = std::find_if(transitions.cbegin(), transitions.cend(),
                                                [&](const JiraTransition &t) { return t.to.id != current; });
            if (elsewhere != transitions.cend())
                co_await model->changeStatus(*elsewhere);
            break;
        }
        case Archive:
            co_await model->archiveIssue();
            break;
        case Delete:
            co_await model->deleteIssue();
            break;
        }
    }

    static QString noticeText(const DemoSession &session)
    {
        return shownText(session, QStringLiteral("writeNoticeText"));
    }

    // The user leaves the issue as `where` says.
    static void goTo(const DemoSession &session, Where where)
    {
        if (where == PanelClosed) {
            click(session, QStringLiteral("closeDetail"));
            QTRY_VERIFY(!session.board()->selectedIssueKey());
        } else if (where == AnotherIssue) {
            // Its panel may not load while Jira fails every read.
            click(session, QStringLiteral("card:") + other);
            QTRY_COMPARE(session.board()->selectedIssueKey(), std::optional(other));
        }
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void aChangeIsSettledAndToldWhereTheUserIs_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<Where>("where");
        const QList<std::tuple<Kind, Outcome, Where>> rows {
            {Summary, MadeAnswerLost, AnotherIssue},
            {Summary, NotMadeAnswerLost, AnotherIssue},
            {Summary, NotMadeAnswerLost, Stayed},
            {Summary, Refused, AnotherIssue},
            {Description, MadeAnswerLost, PanelClosed},
            {Description, NotMadeAnswerLost, PanelClosed},
            {Status, MadeAnswerLost, Stayed},
            {Status, NotMadeAnswerLost, AnotherIssue},
            {Status, Refused, PanelClosed},
            {Archive, MadeAnswerLost, AnotherIssue},
            {Archive, NotMadeAnswerLost, AnotherIssue},
            {Delete, MadeAnswerLost, AnotherIssue},
            {Delete, NotMadeAnswerLost, PanelClosed},
            {Delete, Refused, Stayed},
        };
        const QMetaEnum kinds = QMetaEnum::fromType<Kind>();
        const QMetaEnum outcomes = QMetaEnum::fromType<Outcome>();
        const QMetaEnum places = QMetaEnum::fromType<Where>();
        for (const auto &[kind, outcome, where] : rows)
            QTest::addRow("%s, %s, %s", kinds.valueToKey(kind), outcomes.valueToKey(outcome),
                          places.valueToKey(where))
                << kind << outcome << where;
    }

    // The change is sent from ORB-14's panel and the user goes where the row says while its answer
    // is on its way or after it was lost. A lost answer: Ctrl+Q asks, "Wait and Quit", and Jira
    // answers again after the first look back failed; made, the application quits, and not made,
    // it stays and says so once: in the panel while it shows ORB-14, over the main window
    // elsewhere. Refused (late): told once, where the user is by then. Nothing is sent twice.
    void aChangeIsSettledAndToldWhereTheUserIs()
    {
        QFETCH(Kind, kind);
        QFETCH(Outcome, outcome);
        QFETCH(Where, where);
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        quickenLookups(session);
        openOnTheBoard(session, key);
        if (QTest::currentTestFailed())
            return;
        IssueDetailViewModel *model = detail(session);
        QTRY_VERIFY(model->issue());
        if (kind == Status) {
            test::run(model->loadTransitions());
            QVERIFY(!model->availableTransitions().isEmpty());
        }
        const QString statusBefore =
            fieldOf(session, QStringLiteral("status"))[QLatin1String("id")].toString();
        const Change change = changeOf(kind);
        const QString write = session.site.platformPattern(change.path);
        switch (outcome) {
        case MadeAnswerLost:
            session.server.injectFault(change.method, write, {.status = 504, .actFirst = true});
            // An edit is sent again after a lost answer: that finds the gateway down too.
            session.server.injectFault(change.method, write, {.status = 503}, 100);
            failReadsOnceWritten(session, change.method);
            break;
        case NotMadeAnswerLost:
            session.server.injectFault(change.method, write, {.status = 502}, 100);
            failReadsOnceWritten(session, change.method);
            break;
        case Refused:
            // Late enough for the user to be elsewhere when it comes.
            session.server.injectFault(
                change.method, write,
                {.status = 400, .delay = std::chrono::milliseconds(where == Stayed ? 0 : testBound(1500))});
            break;
        }

        const auto sent = test::capture(send(model, kind));
        if (outcome == Refused) {
            goTo(session, where);
            QTRY_VERIFY_WITH_TIMEOUT(sent.isReady(), testBound(30000));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(sent.isReady(), testBound(15000));
            QVERIFY2(shownText(session, QStringLiteral("saveErrorText")).contains("not known"),
                     qPrintable(shownText(session, QStringLiteral("saveErrorText"))));
            goTo(session, where);
        }
        if (QTest::currentTestFailed())
            return;
        const qsizetype writes = session.server.receivedRequests(change.method, write).size();
        QVERIFY(writes >= 1);
        const QString read = session.site.platformPattern(QStringLiteral("issue/%1").arg(key));
        const qsizetype readsBefore = session.server.receivedRequests("GET", read).size();

        if (outcome != Refused) {
            // The question names the change: quitting now is no silent loss.
            session.window()->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(session.window()));
            askToQuit(session, session.window());
            QVERIFY2(questionText(session).contains(key), qPrintable(questionText(session)));
            chooseWaitThenQuit(session);
            if (QTest::currentTestFailed())
                return;
            // Jira answers again only once a look back at the issue failed, with every retry.
            QTRY_VERIFY_WITH_TIMEOUT(session.server.receivedRequests("GET", read).size()
                                         > readsBefore + JiraAPIClient::maxRetries,
                                     testBound(15000));
            QVERIFY2(!leaving(session), "the application quit before Jira answered");
            session.server.clearFaults();
            if (outcome == MadeAnswerLost) {
                QTRY_VERIFY_WITH_TIMEOUT(leaving(session), testBound(15000));
                QVERIFY(held(session, kind, statusBefore));
                QVERIFY(noticeText(session).isEmpty());
                QCOMPARE(session.server.receivedRequests(change.method, write).size(), writes);
                return;
            }
            QTRY_VERIFY_WITH_TIMEOUT(!question(session)->isVisible() || leaving(session), testBound(15000));
            QVERIFY2(!leaving(session), "the application quit with the change not made");
        }

        // Told once, where the user is.
        if (where == Stayed) {
            const QString said = shownText(session, QStringLiteral("saveErrorText"));
            QVERIFY2(said.startsWith(change.panelPrefix), qPrintable(said));
            if (outcome == NotMadeAnswerLost)
                QVERIFY2(said.endsWith(notMade), qPrintable(said));
            QVERIFY(noticeText(session).isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!noticeText(session).isEmpty(), testBound(10000));
            const QString told = noticeText(session);
            QVERIFY2(told.startsWith(change.noticePrefix), qPrintable(told));
            if (outcome == NotMadeAnswerLost)
                QVERIFY2(told.endsWith(notMade), qPrintable(told));
            QVERIFY(findItem(session.window()->contentItem(), [&](QQuickItem *item) {
                return item->isVisible() && item->property("text").toString() == change.noticeTitle;
            }));
            // Show opens the issue again.
            click(session, QStringLiteral("writeNoticeShow"));
            QTRY_COMPARE(shownText(session, QStringLiteral("issueKey")), key);
            // Told twice, the second notice would show now.
            QTRY_VERIFY(noticeText(session).isEmpty());
        }
        QVERIFY(!held(session, kind, statusBefore));
        QCOMPARE(session.server.receivedRequests(change.method, write).size(), writes);
        QCOMPARE(session.app().appState()->changesInFlight(), 0);
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestUnsettledChanges test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_unsettledchanges.moc"
