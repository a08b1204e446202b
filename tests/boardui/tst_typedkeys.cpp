#include "BoardViewModel.h"
#include "LateEditorPage.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"

#include <QPointer>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

// Keys typed into the detail panel's editors while their pages are late are kept with the issue
// they were typed for and sent once, whatever the user does next.
class TestTypedKeys : public TakeoverTestCase
{
    Q_OBJECT

private slots:
    void typedKeysAreKept_data()
    {
        QTest::addColumn<QString>("editor");
        // What the user does next, at once: "Escape", "close", "ORB-4" (another issue, and back),
        // "Ctrl+Enter, quit", "Add Comment", "Add Comment, ORB-4" (and another issue) or "Save".
        QTest::addColumn<QString>("then");
        // The page took the keys itself but has not told them yet; else it is not ready at all.
        QTest::addColumn<bool>("pageReady");
        const QString comment = QStringLiteral("commentEditorView");
        const QString description = QStringLiteral("descriptionEditorView");
        QTest::newRow("comment, Escape") << comment << QStringLiteral("Escape") << false;
        QTest::newRow("comment, another issue") << comment << QStringLiteral("ORB-4") << false;
        QTest::newRow("comment, Ctrl+Enter, quit") << comment << QStringLiteral("Ctrl+Enter, quit") << false;
        QTest::newRow("comment, Add Comment") << comment << QStringLiteral("Add Comment") << false;
        QTest::newRow("description, close button") << description << QStringLiteral("close") << false;
        QTest::newRow("description, another issue") << description << QStringLiteral("ORB-4") << false;
        QTest::newRow("description, Ctrl+Enter, quit")
            << description << QStringLiteral("Ctrl+Enter, quit") << false;
        QTest::newRow("ready comment, Escape") << comment << QStringLiteral("Escape") << true;
        QTest::newRow("ready comment, close button") << comment << QStringLiteral("close") << true;
        QTest::newRow("ready comment, another issue") << comment << QStringLiteral("ORB-4") << true;
        QTest::newRow("ready description, close button") << description << QStringLiteral("close") << true;
        QTest::newRow("ready description, another issue") << description << QStringLiteral("ORB-4") << true;
        QTest::newRow("ready comment, Add Comment") << comment << QStringLiteral("Add Comment") << true;
        QTest::newRow("ready comment, Add Comment, another issue")
            << comment << QStringLiteral("Add Comment, ORB-4") << true;
        QTest::newRow("ready description, Save") << description << QStringLiteral("Save") << true;
    }

    // Keys typed into an editor are what the box holds, whether its page is not ready yet or
    // took them and has not told them yet: the panel closed, another issue shown or the text
    // sent at once, they are kept with the issue they were typed for, shown again and sent once,
    // never given to another issue; a send on its way makes quitting ask.
    void typedKeysAreKept()
    {
        QFETCH(QString, editor);
        QFETCH(QString, then);
        QFETCH(bool, pageReady);
        const bool comment = editor == u"commentEditorView";
        const QString typed = QStringLiteral("Entwurf zwei");
        const QString key = QStringLiteral("ORB-8");
        DemoSession session(chosenBoard());
        openIssue(session, key);
        clickShown(session,
                   comment ? QStringLiteral("commentPlaceholder") : QStringLiteral("editDescription"));
        if (pageReady) {
            // The caret is in the page, at the end of its document.
            QString why;
            QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, editor)).isEmpty(), qPrintable(why),
                                      testBound(30000));
        }
        // "Add Comment" takes a draft the page told: its first word, before the page is late.
        const qsizetype told = pageReady && then.startsWith(u"Add Comment") ? typed.indexOf(u' ') : 0;
        type(session, typed.left(told));
        if (told > 0)
            QTRY_VERIFY_WITH_TIMEOUT(
                propertyOf(shown(session, QStringLiteral("addComment")), "enabled").toBool(),
                testBound(30000));
        QVERIFY2(shown(session, editor), "the click did not open the editor");
        QPointer<LateEditorPage> late = new LateEditorPage(shown(session, editor));
        QVERIFY2(pageReady || late->isHolding(), "the page was ready before it could be made late");
        type(session, typed.mid(told));
        if (pageReady)
            QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(typed), testBound(30000));
        else // The box shows its document with the keys after it.
            QTRY_VERIFY_WITH_TIMEOUT(
                propertyOf(shown(session, QStringLiteral("heldKeys")), "text").toString().endsWith(typed),
                testBound(5000));

        const QString update = session.site.platformPattern(QStringLiteral("issue/") + key);
        const auto sent = [&]() -> QStringList {
            return comment ? postedComments(session, key) : savedDescriptions(session, key);
        };
        if (then == u"Ctrl+Enter, quit") {
            session.server.injectFault(
                comment ? "POST" : "PUT",
                comment ? session.site.platformPattern(QStringLiteral("issue/%1/comment").arg(key)) : update,
                {.delay = std::chrono::milliseconds(5000)});
            QTest::keyClick(session.window(), Qt::Key_Return, Qt::ControlModifier);
            // The box shows what is on its way while the page is not there; the send waits for it.
            QVERIFY(
                propertyOf(shown(session, QStringLiteral("heldKeys")), "text").toString().endsWith(typed));
            if (late && !pageReady)
                late->release();
            QTRY_COMPARE_WITH_TIMEOUT(sent().size(), 1, testBound(30000));
            QTest::keyClick(session.window(), Qt::Key_Q, Qt::ControlModifier);
            auto *question = session.window()->findChild<QQuickWindow *>(QStringLiteral("quitConfirmation"));
            QVERIFY(question);
            QTRY_VERIFY_WITH_TIMEOUT(question->isVisible(), testBound(5000));
            const QString message =
                propertyOf(findItemByName(question->contentItem(), QStringLiteral("quitConfirmationMessage")),
                           "text")
                    .toString();
            QVERIFY2(message.startsWith(comment ? QStringLiteral("The comment on ORB-8 ")
                                                : QStringLiteral("The edit of ORB-8 ")),
                     qPrintable(message));
            QQuickItem *stay = findItemByName(question->contentItem(), QStringLiteral("keepOpenButton"));
            QVERIFY(stay);
            QTest::mouseClick(question, Qt::LeftButton, {},
                              stay->mapToScene(QPointF(stay->width() / 2, stay->height() / 2)).toPoint());
            QTRY_VERIFY_WITH_TIMEOUT(!question->isVisible(), testBound(5000));
        } else if (then.startsWith(u"Add Comment") || then == u"Save") {
            clickShown(session, comment ? QStringLiteral("addComment") : QStringLiteral("saveDescription"));
            if (then.endsWith(u"ORB-4"))
                selectCard(session, QStringLiteral("ORB-4"));
            // A page not ready is waited for.
            if (late && !pageReady)
                late->release();
            QTRY_COMPARE_WITH_TIMEOUT(sent().size(), 1, testBound(30000));
            QCOMPARE(postedComments(session, QStringLiteral("ORB-4")), QStringList());
        } else {
            if (then == u"Escape")
                QTest::keyClick(session.window(), Qt::Key_Escape);
            else if (then == u"close")
                clickShown(session, QStringLiteral("closeDetail"));
            else
                selectCard(session, then);
            if (then == u"ORB-4") {
                // The box of the issue now shown holds nothing of it, also once its page is there.
                if (late)
                    late->release();
                if (comment) {
                    QQuickItem *box = nullptr;
                    QTRY_VERIFY_WITH_TIMEOUT(
                        (box = shown(session, editor)) && box->property("pageUsable").toBool()
                            && !propertyOf(shown(session, QStringLiteral("editorKeyHolder")), "handingOver")
                                    .toBool(),
                        testBound(30000));
                    QCOMPARE(editorText(session, editor), QString());
                }
                QTRY_COMPARE_WITH_TIMEOUT(propertyOf(shown(session, QStringLiteral("addComment")), "enabled"),
                                          QVariant(false), testBound(5000));
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!session.board()->selectedIssueKey(), testBound(5000));
            }
            selectCard(session, key);
            QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(typed), testBound(30000));
            QCOMPARE(editorText(session, editor).count(typed), 1);
            // The button takes the click once it is enabled.
            const QString send = comment ? QStringLiteral("addComment") : QStringLiteral("saveDescription");
            QTRY_VERIFY_WITH_TIMEOUT(propertyOf(shown(session, send), "enabled").toBool(), testBound(10000));
            clickShown(session, send);
            QTRY_COMPARE_WITH_TIMEOUT(sent().size(), 1, testBound(10000));
            QCOMPARE(postedComments(session, QStringLiteral("ORB-4")), QStringList());
        }
        QVERIFY2(sent().constFirst().endsWith(typed) && sent().constFirst().count(typed) == 1,
                 qPrintable(sent().constFirst()));
        if (comment)
            QCOMPARE(sent(), QStringList {typed});
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestTypedKeys>(argc, argv);
}
#include "tst_typedkeys.moc"
