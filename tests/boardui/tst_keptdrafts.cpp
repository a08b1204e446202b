#include "AppState.h"
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "EditorPage.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "MainViewModel.h"
#include "PanelDriving.h"
#include "SentText.h"
#include "TipTapCoordinator.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// What is typed into the detail panel's editors stays with the issue it was typed for also when
// the panel goes without the issue being left: the board or the project changed under it.
class TestKeptDrafts : public QObject
{
    Q_OBJECT

private:
    static QQuickItem *shown(const DemoSession &session, const QString &name)
    {
        return findItem(session.window()->contentItem(),
                        [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
    }

    // Clicks the named item in its middle, once it is shown and laid out wholly inside the window.
    static void clickShown(const DemoSession &session, const QString &name)
    {
        QQuickItem *target = nullptr;
        const QRectF window(QPointF(), session.window()->size());
        QTRY_VERIFY2_WITH_TIMEOUT((target = shown(session, name)) && target->width() > 0
                                      && window.contains(target->mapRectToScene(target->boundingRect())),
                                  qPrintable(name), 10000);
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        QTest::mouseClick(session.window(), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

    static void openIssue(const DemoSession &session, const QString &key)
    {
        QVERIFY(session.waitForBoard());
        QTRY_VERIFY(boardColumnsBuilt(session.window()->contentItem()));
        clickShown(session, QStringLiteral("card:") + key);
        QTRY_COMPARE(session.board()->selectedIssueKey(), std::optional(key));
    }

    // The text the named editor's page draws; empty while it has no page that takes edits.
    static QString editorText(const DemoSession &session, const QString &editorName)
    {
        QQuickItem *editor = shown(session, editorName);
        auto *coordinator = editor ? editor->findChild<TipTapCoordinator *>() : nullptr;
        if (!coordinator || !coordinator->isReady() || !coordinator->navigationComplete())
            return {};
        const EditorPage::Result result = QCoro::waitFor(coordinator->page()->evaluate(
            QStringLiteral("document.querySelector('.ProseMirror').innerText")));
        return result.ok ? result.value.toString().trimmed() : QString();
    }

    // The comments posted to `key`, by the text of their bodies.
    static QStringList postedComments(const DemoSession &session, const QString &key)
    {
        QStringList texts;
        for (const auto &request : session.server.receivedRequests(
                 "POST", session.site.platformPattern(QStringLiteral("issue/%1/comment").arg(key))))
            texts.append(sentText(request.json(), {QStringLiteral("body")}));
        return texts;
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void keysHeldForThePageStayWithTheirIssue_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("board");
        QTest::addColumn<QString>("key");
        // The picker chosen from while the keys wait for the page, and the options chosen in
        // turn before the issue is opened again.
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QStringList>("options");
        // NOVA-6 is on both of its project's boards.
        QTest::newRow("another board") << "NOVA" << 2 << "NOVA-6"
                                       << "boardPicker" << QStringList {"NOVA Bug triage"};
        QTest::newRow("another project, and back")
            << "ORB" << 1 << "ORB-8"
            << "projectPicker" << QStringList {"Nova Sync Service (NOVA)", "Orbelle App (ORB)"};
    }

    // Keys typed into a comment box whose page is not ready yet are the issue's draft when
    // another board or project takes the panel away: the box shows them when the issue opens
    // again, and Add Comment posts them once.
    void keysHeldForThePageStayWithTheirIssue()
    {
        QFETCH(QString, project);
        QFETCH(int, board);
        QFETCH(QString, key);
        QFETCH(QString, picker);
        QFETCH(QStringList, options);
        const QString typed = QStringLiteral("Entwurf zwei");
        const QString editor = QStringLiteral("commentEditorView");
        DemoSession session(
            {{QStringLiteral("selectedProjectKey"), project}, {QStringLiteral("selectedBoardId"), board}});
        session.window()->resize(1800, 1600);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QVERIFY(QTest::qWaitForWindowActive(session.window()));
        openIssue(session, key);
        IssueDetailViewModel *detail =
            qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel())->issueDetailViewModel();
        QTRY_VERIFY_WITH_TIMEOUT(!detail->isLoadingIssue() && !detail->isLoadingComments(), 10000);

        clickShown(session, QStringLiteral("commentPlaceholder"));
        QTRY_VERIFY(shown(session, editor));
        QPointer<LateEditorPage> late = new LateEditorPage(shown(session, editor));
        QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        for (const QChar character : typed)
            QTest::keyClick(session.window(), character.toLatin1());
        QTRY_COMPARE(propertyOf(shown(session, QStringLiteral("heldKeys")), "text"), QVariant(typed));

        choose(session, picker, options.constFirst());
        QTRY_VERIFY(!session.board()->selectedIssueKey());
        QTRY_VERIFY(!shown(session, QStringLiteral("issueDetail")));
        QVERIFY(!late);
        for (const QString &option : options.sliced(1))
            choose(session, picker, option);
        openIssue(session, key);

        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor) == typed, 30000);
        QVERIFY(!shown(session, QStringLiteral("commentPlaceholder")));
        clickShown(session, QStringLiteral("addComment"));
        QTRY_COMPARE_WITH_TIMEOUT(postedComments(session, key), QStringList {typed}, 10000);
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestKeptDrafts test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_keptdrafts.moc"
