#include "ADFDocument.h"
#include "BoardViewModel.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "SheetDriving.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QPointer>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

QString plainText(const QJsonValue &document)
{
    return document.isObject() ? JsonReader(document).decode<ADFDocument>().plainText() : QString();
}

} // namespace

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

    void editingKeysBeforeThePageIsReady_data()
    {
        // "comment", "description" (ORB-40's, which is empty) or "sheet" (after the summary and Tab).
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("keys");
        // What Jira receives.
        QTest::addColumn<QString>("sent");
        // What the box shows while the page is not there, when it is not that: a picture of what
        // the keys do, which undoes one key at a time where the page undoes what was typed
        // together.
        QTest::addColumn<QString>("pictured");
        const QString comment = u"comment"_s;
        const QString description = u"description"_s;
        const QString sheet = u"sheet"_s;
        QTest::newRow("comment: a paste") << comment << u"Eingefügt: Maße 1½ × 2"_s
                                          << QStringList {u"<Ctrl+V>"_s} << u"Eingefügt: Maße 1½ × 2"_s << QString();
        QTest::newRow("comment: Left between the keys")
            << comment << QString() << QStringList {u"abc"_s, u"<Left>"_s, u"X"_s} << u"abXc"_s << QString();
        QTest::newRow("comment: Tab after the keys")
            << comment << QString() << QStringList {u"abc"_s, u"<Left>"_s, u"X"_s, u"<Tab>"_s} << u"abXc"_s << QString();
        QTest::newRow("description: Shift+Insert, the caret keys, Backspace and Delete")
            << description << u"abc"_s
            << QStringList {u"<Shift+Ins>"_s, u"<Left>"_s, u"<Left>"_s, u"<Backspace>"_s, u"<Right>"_s,
                            u"X"_s,           u"<End>"_s,  u"!"_s,      u"<Home>"_s,      u"<Del>"_s}
            << u"Xc!"_s << QString();
        QTest::newRow("description: two lines pasted, Up and Down")
            << description << u"eins\r\nzwei"_s
            << QStringList {u"<Ctrl+V>"_s, u"<Up>"_s,   u"<Home>"_s, u"E"_s,
                            u"<Del>"_s,    u"<Down>"_s, u"<End>"_s,  u"!"_s}
            << u"Eins\nzwei!"_s << QString();
        QTest::newRow("comment: Shift+Left selects, Left ends the selection at its start")
            << comment << QString() << QStringList {u"abcd"_s,
                                                    u"<Shift+Left>"_s,
                                                    u"<Shift+Left>"_s,
                                                    u"<Left>"_s,
                                                    u"X"_s,
                                                    u"<Shift+Right>"_s,
                                                    u"Y"_s}
            << u"abXYd"_s << QString();
        QTest::newRow("comment: Ctrl+A over two lines, then the keys")
            << comment << QString()
            << QStringList {u"eins"_s, u"<Return>"_s, u"zwei"_s, u"<Ctrl+A>"_s, u"neu"_s} << u"neu"_s << QString();
        QTest::newRow("comment: Backspace after a letter typed over a selection")
            << comment << QString()
            << QStringList {u"alte"_s, u"<Shift+Left>"_s, u"x"_s, u"<Backspace>"_s, u"<Left>"_s, u"n"_s}
            << u"alnt"_s << QString();
        QTest::newRow("description: Ctrl+A and Backspace")
            << description << QString() << QStringList {u"alt"_s, u"<Ctrl+A>"_s, u"<Backspace>"_s, u"neu"_s}
            << u"neu"_s << QString();
        QTest::newRow("description: Shift+Down and Shift+End across a line")
            << description << u"eins\r\nzwei\r\ndrei"_s
            << QStringList {u"<Ctrl+V>"_s,     u"<Up>"_s,        u"<Up>"_s, u"<End>"_s,
                            u"<Shift+Down>"_s, u"<Shift+End>"_s, u"!"_s}
            << u"eins!\ndrei"_s << QString();
        QTest::newRow("comment: Ctrl+Z after Left")
            << comment << QString() << QStringList {u"abc"_s, u"<Left>"_s, u"X"_s, u"<Ctrl+Z>"_s} << QString() << u"abc"_s;
        QTest::newRow("description: Ctrl+Z twice, Ctrl+Shift+Z, then the keys")
            << description << QString()
            << QStringList {u"eins"_s,     u"<Return>"_s,       u"zwei"_s, u"<Ctrl+Z>"_s,
                            u"<Ctrl+Z>"_s, u"<Ctrl+Shift+Z>"_s, u"drei"_s}
            << u"eins\nzweidrei"_s << u"eins\ndrei"_s;
        QTest::newRow("comment: dead keys")
            << comment << QString() << QStringList {u"Caf"_s, u"{é}"_s, u" und cr"_s, u"{è}"_s, u"me"_s}
            << u"Café und crème"_s << QString();
        QTest::newRow("comment: Ctrl+Backspace and Ctrl+Home")
            << comment << QString()
            << QStringList {u"eins zwei drei"_s, u"<Ctrl+Backspace>"_s, u"vier"_s, u"<Ctrl+Home>"_s, u"X"_s}
            << u"Xeins zwei vier"_s << u"Xeins zwei dreivier"_s;
        // Return picks the person the mention list offers once Jira has answered, as in a page
        // that was ready; the keys after it wait for that.
        QTest::newRow("comment: a mention picked with Return")
            << comment << QString() << QStringList {u"@Tom"_s, u"<Return>"_s, u"danke"_s}
            << u"@Tomasz Wierzba danke"_s << u"@Tom\ndanke"_s;
        QTest::newRow("comment: a list typed")
            << comment << QString() << QStringList {u"- Punkt"_s} << u"Punkt"_s << u"- Punkt"_s;
        QTest::newRow("sheet: a paste right after Tab")
            << sheet << u"Beschreibung"_s << QStringList {u"<Ctrl+V>"_s} << u"Beschreibung"_s << QString();
        QTest::newRow("sheet: Tab after a paste and the caret keys")
            << sheet << u"Beschreibung"_s
            << QStringList {u"<Ctrl+V>"_s, u"<Home>"_s, u"Die "_s, u"<End>"_s, u"<Backspace>"_s, u"<Tab>"_s}
            << u"Die Beschreibun"_s << QString();
        QTest::newRow("sheet: Shift+Up and Shift+Home, then the keys")
            << sheet << u"eins\r\nzwei"_s
            << QStringList {u"<Ctrl+V>"_s, u"<Shift+Up>"_s, u"<Shift+Home>"_s, u"neu"_s, u"<Tab>"_s}
            << u"neu"_s << QString();
        QTest::newRow("sheet: Ctrl+Z twice and Ctrl+Y after a paste")
            << sheet << u"Beschreibung"_s
            << QStringList {u"<Ctrl+V>"_s, u"!"_s, u"<Ctrl+Z>"_s, u"<Ctrl+Z>"_s, u"<Ctrl+Y>"_s, u"<Tab>"_s}
            << u"Beschreibung!"_s << u"Beschreibung"_s;
    }

    // A paste and the editing keys pressed into an editor whose page is late take effect as they
    // would in the page, in order with the keys typed: the box shows it while the page is not
    // there, and Jira gets it once the page took them, also after Tab moved on meanwhile.
    void editingKeysBeforeThePageIsReady()
    {
        QFETCH(QString, editor);
        QFETCH(QString, clipboard);
        QFETCH(QStringList, keys);
        QFETCH(QString, sent);
        QFETCH(QString, pictured);
        const QString key = editor == u"comment" ? u"ORB-8"_s : u"ORB-40"_s;
        DemoSession session(chosenBoard());
        QPointer<QQuickWindow> window;
        QQuickItem *box = openEditor(session, editor, key, window);
        QVERIFY(box);
        QPointer<LateEditorPage> late = new LateEditorPage(box);
        QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        if (editor == u"sheet") {
            waitUntilLoaded(window);
            typeInto(window, u"Titel"_s);
            QTest::keyClick(window, Qt::Key_Tab);
        }
        QGuiApplication::clipboard()->setText(clipboard);
        for (const QString &step : keys)
            press(window, step);

        QQuickItem *held = box->findChild<QQuickItem *>(u"heldKeys"_s);
        QVERIFY(held);
        QTRY_COMPARE_WITH_TIMEOUT(held->property("text").toString(), pictured.isNull() ? sent : pictured,
                                  testBound(5000));
        QVERIFY(!box->property("pageUsable").toBool());
        if (keys.constLast() == u"<Tab>")
            QTRY_VERIFY2_WITH_TIMEOUT(!box->property("editorFocused").toBool(), "Tab did not move on",
                                      testBound(5000));
        late->release();
        QQuickItem *holder = box->findChild<QQuickItem *>(u"editorKeyHolder"_s);
        QVERIFY(holder);
        QTRY_VERIFY_WITH_TIMEOUT(box->property("pageUsable").toBool()
                                     && !holder->property("handingOver").toBool(),
                                 testBound(30000));

        if (editor == u"comment" && sent.isEmpty()) {
            // Nothing is left to send.
            QTRY_VERIFY_WITH_TIMEOUT(!propertyOf(shown(session, u"addComment"_s), "enabled").toBool(),
                                     testBound(10000));
        } else if (editor == u"comment") {
            clickShown(session, u"addComment"_s);
            QTRY_COMPARE_WITH_TIMEOUT(postedComments(session, key), QStringList {sent}, testBound(10000));
        } else if (editor == u"description") {
            clickShown(session, u"saveDescription"_s);
            QTRY_COMPARE_WITH_TIMEOUT(savedDescriptions(session, key).size(), 1, testBound(10000));
            QCOMPARE(savedDescriptions(session, key).constFirst(), sent);
        } else {
            auto *model = window->property("viewModel").value<CreateIssueViewModel *>();
            fillRequiredFields(model, session.site);
            const QJsonObject fields = createdFields(session, window);
            QCOMPARE(fields[u"summary"].toString(), u"Titel"_s);
            QCOMPARE(plainText(fields[u"description"]), sent);
        }
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestTypedKeys>(argc, argv);
}
#include "tst_typedkeys.moc"
