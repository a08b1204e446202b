#include "AppState.h"
#include "BoardViewModel.h"
#include "IssueDetailViewModel.h"
#include "PanelDriving.h"
#include "RendererDriving.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"
#include "TipTapCoordinator.h"

#include <QElapsedTimer>
#include <QtQuickTest/quicktest.h>

#include <chrono>

using namespace quillmere;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A comment or a description sent from ORB-8 while its editor's page is stopped, as a busy
// machine starves it, and the user goes on at once: the send's bound runs from the press,
// wherever the user went, so the user is told by then that nothing was sent, where they are; a
// page that goes on later sends nothing.
class TestSendBound : public TakeoverTestCase
{
    Q_OBJECT

    // What the window says of the send not made: its notice, or the panel's when it shows ORB-8.
    static QString told(const DemoSession &session)
    {
        for (const QString &name : {u"writeNoticeText"_s, u"saveErrorBanner"_s, u"commentError"_s}) {
            if (shown(session, name))
                return name;
        }
        return {};
    }

private slots:
    void aSendIsGivenUpWithinItsBound_data()
    {
        // "comment" (ORB-8's box) or "description".
        QTest::addColumn<QString>("editor");
        // Right after the press: "close button" (the panel's ×), "Escape" or "another card"
        // (ORB-4).
        QTest::addColumn<QString>("after");
        const QList<std::pair<QString, QString>> rows {{u"comment"_s, u"close button"_s},
                                                       {u"comment"_s, u"another card"_s},
                                                       {u"description"_s, u"close button"_s},
                                                       {u"description"_s, u"Escape"_s}};
        for (const auto &[editor, after] : rows)
            QTest::addRow("%s, %s", qPrintable(editor), qPrintable(after)) << editor << after;
    }

    void aSendIsGivenUpWithinItsBound()
    {
        QFETCH(QString, editor);
        QFETCH(QString, after);
        const QString name = editorName(editor);
        DemoSession session(chosenBoard());
        openIssue(session, u"ORB-8"_s);
        clickShown(session, editor == u"description" ? u"editDescription"_s : u"commentPlaceholder"_s);
        QQuickItem *box = shownOnceMade(session, name);
        QVERIFY(box);
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, name)).isEmpty(), qPrintable(why),
                                  testBound(30000));
        if (editor == u"description")
            press(session.window(), u"<Ctrl+End>"_s);
        press(session.window(), u" Kurz notiert"_s);
        auto *coordinator = box->findChild<TipTapCoordinator *>();
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->document() && !coordinator->holdsUntoldText()
                                     && coordinator->document()->plainText().contains(u"Kurz notiert"_s),
                                 testBound(10000));
        StoppedRenderer stopped(box);
        QVERIFY(stopped.isStopped());

        QElapsedTimer sinceThePress;
        sinceThePress.start();
        clickShown(session, editor == u"description" ? u"saveDescription"_s : u"addComment"_s);
        AppState &state = *session.app().appState();
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() > 0, testBound(5000));
        if (after == u"close button") {
            clickShown(session, u"closeDetail"_s);
            QTRY_VERIFY(!session.board()->selectedIssueKey());
        } else if (after == u"Escape") {
            QTest::keyClick(session.window(), Qt::Key_Escape);
        } else {
            selectCard(session, u"ORB-4"_s);
        }

        // Past the send's ten seconds from the press, with time to spare for a busy machine, the
        // page still stopped: the user has been told.
        const qint64 bound = coordinator->sendBound();
        QTest::qWait(int(std::max<qint64>(0, bound + testBound(3000) - sinceThePress.elapsed())));
        QVERIFY2(!told(session).isEmpty(),
                 qPrintable(u"nothing told %1 ms after the press"_s.arg(sinceThePress.elapsed())));
        QCOMPARE(state.changesInFlight(), 0);

        // The page going on sends nothing.
        stopped.goOn();
        QVERIFY(!QTest::qWaitFor([&] { return !sentTo(session, editor, u"ORB-8"_s).isEmpty(); }, 3000));
        QCOMPARE(sentTo(session, editor, u"ORB-4"_s), QStringList());
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestSendBound>(argc, argv);
}
#include "tst_sendbound.moc"
