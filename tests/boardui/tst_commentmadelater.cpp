#include "AppState.h"
#include "BoardViewModel.h"
#include "CommentComposer.h"
#include "IssueDetailViewModel.h"
#include "JsonReader.h"
#include "NextCommentTestCase.h"
#include "QuitDriving.h"
#include "TestBounds.h"

#include <QJsonArray>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

// A comment whose answer was lost, found made or not made later, with the next comment typed
// straight on after its press: Jira holds each text the user sent once, and the box holds what
// is left to send.
class TestCommentMadeLater : public NextCommentTestCase
{
    Q_OBJECT

    // The texts of the comments Jira holds on `key`.
    static QStringList heldComments(const DemoSession &session, const QString &key)
    {
        QStringList texts;
        for (const QJsonValue &comment : session.site.comments(key))
            texts.append(ADFDocument::fromJson(JsonReader(comment[QLatin1String("body")])).plainText());
        return texts;
    }

private slots:
    void nextCommentAfterALostAnswer_data()
    {
        // "stayed": ORB-8 stays shown; "back": ORB-4 is shown while Jira is looked at again, then
        // ORB-8 once more; "sent at once": Add Comment is pressed as soon as Jira answers again.
        QTest::addColumn<QString>("way");
        // The first comment is written in ORB-8's box opened with a click on its placeholder, or
        // as a reply to its first comment, opened with Reply.
        QTest::addColumn<QString>("opener");
        // Whether Jira made the first comment before its gateway answered 504.
        QTest::addColumn<bool>("made");
        const QList<std::tuple<QString, QString, bool>> rows {
            {u"stayed"_s, u"commentPlaceholder"_s, true},
            {u"back"_s, u"commentPlaceholder"_s, true},
            {u"stayed"_s, u"replyButton"_s, true},
            {u"back"_s, u"replyButton"_s, true},
            {u"stayed"_s, u"commentPlaceholder"_s, false},
            {u"back"_s, u"commentPlaceholder"_s, false},
            {u"sent at once"_s, u"commentPlaceholder"_s, true}};
        for (const auto &[way, opener, made] : rows)
            QTest::addRow("%s, %s, %s", qPrintable(way), qPrintable(opener), made ? "made" : "not made")
                << way << opener << made;
    }

    // The first comment's press is answered 504 while ORB-8's comments cannot be read, and the
    // next comment is typed straight on: the box shows both, saying the first is not known. Jira
    // answers again, and the first is looked for by itself. Found made, it leaves the box, which
    // holds the next comment alone, and Add Comment sends that: Jira holds each text once. Not
    // made, the box keeps both and says why, and Add Comment sends them together. Pressed before
    // the first is looked for by itself, Add Comment looks first and sends the next one alone.
    void nextCommentAfterALostAnswer()
    {
        QFETCH(QString, way);
        QFETCH(QString, opener);
        QFETCH(bool, made);
        DemoSession session(chosenBoard());
        quickenLookups(session);
        QQuickItem *editor = typeTheFirstComment(session, opener);
        QVERIFY2(editor, "ORB-8's comment box did not become ready");
        CommentComposer *composer = detailViewModel(session)->composer();
        auto *coordinator = editor->findChild<TipTapCoordinator *>();
        QTRY_VERIFY_WITH_TIMEOUT(!composer->isCommentEmpty() && !coordinator->holdsUntoldText(),
                                 testBound(10000));
        const QString first = composer->commentContent()->plainText();
        const QStringList before = heldComments(session, u"ORB-8"_s);

        holdTheCommentAnswer(session, 504, made);
        session.server.injectFault("GET", session.site.platformPattern(u"issue/ORB-8/comment"_s),
                                   {.status = 503}, 100000);
        press(session.window(), u"<Ctrl+Return>"_s);
        QVERIFY(commentsArrived(session, u"ORB-8"_s, 1));
        const QString next = u"Zweiter Kommentar"_s;
        press(session.window(), next);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(session, u"heldKeys"_s).endsWith(u'\n' + next), testBound(5000));
        session.server.releaseHeldAnswers();
        QTRY_VERIFY_WITH_TIMEOUT(shownText(session, u"commentError"_s).contains(u"not known"_s),
                                 testBound(20000));
        QTRY_VERIFY_WITH_TIMEOUT(pageSettled(editor), testBound(20000));
        QString both;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (both = lines(session, u"commentEditorView"_s)).endsWith(u"Erster Kommentar\n"_s + next),
            qPrintable(both), testBound(10000));

        AppState &state = *session.app().appState();
        const QStringList held = made ? QStringList {first, next} : QStringList {first + u'\n' + next};
        if (way == u"sent at once") {
            session.server.clearFaults();
            clickShown(session, u"addComment"_s);
            QTRY_COMPARE_WITH_TIMEOUT(heldComments(session, u"ORB-8"_s).mid(before.size()), held,
                                      testBound(20000));
            QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
            QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), QString(), testBound(10000));
            QVERIFY(!shown(session, u"commentError"_s));
            return;
        }
        if (way == u"back")
            selectCard(session, u"ORB-4"_s);
        session.server.clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(state.changesInFlight() == 0, testBound(20000));
        if (way == u"back" && made) {
            openIssue(session, u"ORB-8"_s);
        } else if (way == u"back") {
            // Told over the window, whose Show opens ORB-8 again.
            QTRY_VERIFY_WITH_TIMEOUT(shown(session, u"writeNoticeShow"_s), testBound(10000));
            clickShown(session, u"writeNoticeShow"_s);
            QTRY_COMPARE(session.board()->selectedIssueKey(), std::optional(u"ORB-8"_s));
        }
        editor = commentBox(session);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(pageSettled(editor), testBound(20000));
        if (made) {
            QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), next, testBound(10000));
            QVERIFY(!shown(session, u"commentError"_s));
            QVERIFY(!shown(session, u"replyBanner"_s));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), both, testBound(10000));
            QString told;
            QTRY_VERIFY2_WITH_TIMEOUT(
                (told = shownText(session, u"commentError"_s)).startsWith(u"Failed to add comment: "_s)
                    && told.endsWith(u"Jira did not make the change; try again."_s),
                qPrintable(told), testBound(10000));
        }

        clickShown(session, u"addComment"_s);
        QTRY_COMPARE_WITH_TIMEOUT(heldComments(session, u"ORB-8"_s).mid(before.size()), held,
                                  testBound(20000));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestCommentMadeLater>(argc, argv);
}
#include "tst_commentmadelater.moc"
