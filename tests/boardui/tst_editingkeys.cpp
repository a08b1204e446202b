/*
 * Presses rows of keys into an editor whose page is kept from becoming ready, then lets the page
 * come and looks at what is sent. Each row is checked twice: first against the text of the box's
 * heldKeys item, then against what the server receives after the page took the keys over. The
 * order matters: the page is made late before the first key, and it is released only once the box
 * shows the expected text. The comment, the description and the create sheet share this path and
 * differ in how they are opened and sent.
 */
#include "LateEditorPage.h"
#include "SentText.h"
#include "SheetDriving.h"
#include "TakeoverTestCase.h"
#include "TestBounds.h"

#include <QClipboard>
#include <QPointer>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

// A paste and the editing keys pressed into the detail panel's editors and the create sheet's
// while their pages are late.
class TestEditingKeys : public TakeoverTestCase
{
    Q_OBJECT

private slots:
    void editingKeysBeforeThePageIsReady_data()
    {
        // "comment", "description" (ORB-40's, which is empty) or "sheet" (after the summary and Tab).
        QTest::addColumn<QString>("editor");
        // Put on the clipboard in each row, also when empty, so a row never pastes what an earlier
        // one left. A pasted "\r\n" is expected back as one line break.
        QTest::addColumn<QString>("clipboard");
        // Steps in angle brackets are single keys with their modifiers, those in braces are
        // letters made with a dead key, and the rest is text typed as it stands.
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
        QTest::newRow("comment: a paste")
            << comment << u"Eingefügt: Maße 1½ × 2"_s << QStringList {u"<Ctrl+V>"_s}
            << u"Eingefügt: Maße 1½ × 2"_s << QString();
        QTest::newRow("comment: Left between the keys")
            << comment << QString() << QStringList {u"abc"_s, u"<Left>"_s, u"X"_s} << u"abXc"_s << QString();
        QTest::newRow("comment: Tab after the keys")
            << comment << QString() << QStringList {u"abc"_s, u"<Left>"_s, u"X"_s, u"<Tab>"_s} << u"abXc"_s
            << QString();
        // Traced with | as the caret: abc|, a|bc after two Lefts, |bc after Backspace, b|c, bX|c,
        // bXc!| after End, and Xc! once Home and Delete took the b.
        QTest::newRow("description: Shift+Insert, the caret keys, Backspace and Delete")
            << description << u"abc"_s
            << QStringList {u"<Shift+Ins>"_s, u"<Left>"_s, u"<Left>"_s, u"<Backspace>"_s, u"<Right>"_s,
                            u"X"_s,           u"<End>"_s,  u"!"_s,      u"<Home>"_s,      u"<Del>"_s}
            << u"Xc!"_s << QString();
        // Up and Home lead to |eins, E and Delete make it E|ins, then Down and End reach the end
        // of zwei for the exclamation mark.
        QTest::newRow("description: two lines pasted, Up and Down")
            << description << u"eins\r\nzwei"_s
            << QStringList {u"<Ctrl+V>"_s, u"<Up>"_s,   u"<Home>"_s, u"E"_s,
                            u"<Del>"_s,    u"<Down>"_s, u"<End>"_s,  u"!"_s}
            << u"Eins\nzwei!"_s << QString();
        // Two Shift+Left select cd, and Left puts the caret before it: ab|cd. X gives abX|cd, then
        // Shift+Right selects the c, which Y replaces.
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
            << QStringList {u"eins"_s, u"<Return>"_s, u"zwei"_s, u"<Ctrl+A>"_s, u"neu"_s} << u"neu"_s
            << QString();
        // The x replaces the selected e, and Backspace takes only the x, without bringing the e
        // back: alt|. Left and n then give alnt.
        QTest::newRow("comment: Backspace after a letter typed over a selection")
            << comment << QString()
            << QStringList {u"alte"_s, u"<Shift+Left>"_s, u"x"_s, u"<Backspace>"_s, u"<Left>"_s, u"n"_s}
            << u"alnt"_s << QString();
        QTest::newRow("description: Ctrl+A and Backspace")
            << description << QString() << QStringList {u"alt"_s, u"<Ctrl+A>"_s, u"<Backspace>"_s, u"neu"_s}
            << u"neu"_s << QString();
        // From the end of eins, Shift+Down selects the line break and zwei, where Shift+End has
        // nothing to add. The exclamation mark replaces both, which joins it to eins.
        QTest::newRow("description: Shift+Down and Shift+End across a line")
            << description << u"eins\r\nzwei\r\ndrei"_s
            << QStringList {u"<Ctrl+V>"_s,     u"<Up>"_s,        u"<Up>"_s, u"<End>"_s,
                            u"<Shift+Down>"_s, u"<Shift+End>"_s, u"!"_s}
            << u"eins!\ndrei"_s << QString();
        // In the page one undo takes back abc and X together, so nothing is left to send, while
        // the picture loses only the X.
        QTest::newRow("comment: Ctrl+Z after Left")
            << comment << QString() << QStringList {u"abc"_s, u"<Left>"_s, u"X"_s, u"<Ctrl+Z>"_s} << QString()
            << u"abc"_s;
        // The picture takes back zwei, then the line break, and the redo returns just the line
        // break before drei. In the page the redo leaves zwei in place as well.
        QTest::newRow("description: Ctrl+Z twice, Ctrl+Shift+Z, then the keys")
            << description << QString()
            << QStringList {u"eins"_s,     u"<Return>"_s,       u"zwei"_s, u"<Ctrl+Z>"_s,
                            u"<Ctrl+Z>"_s, u"<Ctrl+Shift+Z>"_s, u"drei"_s}
            << u"eins\nzweidrei"_s << u"eins\ndrei"_s;
        QTest::newRow("comment: dead keys")
            << comment << QString() << QStringList {u"Caf"_s, u"{é}"_s, u" und cr"_s, u"{è}"_s, u"me"_s}
            << u"Café und crème"_s << QString();
        // The page deletes the word drei before vier is typed. The picture leaves Ctrl+Backspace
        // out but follows Ctrl+Home, so drei stays and the X still lands in front.
        QTest::newRow("comment: Ctrl+Backspace and Ctrl+Home")
            << comment << QString()
            << QStringList {u"eins zwei drei"_s, u"<Ctrl+Backspace>"_s, u"vier"_s, u"<Ctrl+Home>"_s, u"X"_s}
            << u"Xeins zwei vier"_s << u"Xeins zwei dreivier"_s;
        // Return picks the person the mention list offers once Jira has answered, as in a page
        // that was ready; the keys after it wait for that.
        QTest::newRow("comment: a mention picked with Return")
            << comment << QString() << QStringList {u"@Tom"_s, u"<Return>"_s, u"danke"_s}
            << u"@Tomasz Wierzba danke"_s << u"@Tom\ndanke"_s;
        // The page turns the dash and space into a list item, so they are not part of the text
        // sent; the picture shows them as typed.
        QTest::newRow("comment: a list typed")
            << comment << QString() << QStringList {u"- Punkt"_s} << u"Punkt"_s << u"- Punkt"_s;
        QTest::newRow("sheet: a paste right after Tab")
            << sheet << u"Beschreibung"_s << QStringList {u"<Ctrl+V>"_s} << u"Beschreibung"_s << QString();
        QTest::newRow("sheet: Tab after a paste and the caret keys")
            << sheet << u"Beschreibung"_s
            << QStringList {u"<Ctrl+V>"_s, u"<Home>"_s, u"Die "_s, u"<End>"_s, u"<Backspace>"_s, u"<Tab>"_s}
            << u"Die Beschreibun"_s << QString();
        // Shift+Up selects from the end of zwei to the end of eins, and Shift+Home extends that to
        // the start, so neu replaces both lines.
        QTest::newRow("sheet: Shift+Up and Shift+Home, then the keys")
            << sheet << u"eins\r\nzwei"_s
            << QStringList {u"<Ctrl+V>"_s, u"<Shift+Up>"_s, u"<Shift+Home>"_s, u"neu"_s, u"<Tab>"_s}
            << u"neu"_s << QString();
        // The picture undoes the exclamation mark and the paste separately and redoes only the
        // paste. The page treats them as one step, so its redo returns both.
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
        // The description rows need an issue without a description, or its text would be mixed
        // with the keys.
        const QString key = editor == u"comment" ? u"ORB-8"_s : u"ORB-40"_s;
        DemoSession session(chosenBoard());
        // Filled in by openEditor; all keys of the row go to this window.
        QPointer<QQuickWindow> window;
        QQuickItem *box = openEditor(session, editor, key, window);
        QVERIFY(box);
        QPointer<LateEditorPage> late = new LateEditorPage(box);
        // Had the page been ready already, the row could pass without testing the late case at
        // all.
        QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        // The sheet's description is reached from the summary with Tab, so the first key of the
        // row directly follows that change of focus.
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
        // A null pictured, as from QString(), means the box shows the same text as is sent. The
        // test is for null because sent itself may be empty.
        QTRY_COMPARE_WITH_TIMEOUT(held->property("text").toString(), pictured.isNull() ? sent : pictured,
                                  testBound(5000));
        // Proves that the text just compared was shown before the page could take keys.
        QVERIFY(!box->property("pageUsable").toBool());
        // The focus has to leave while the page is still held, so that the keys are handed over to
        // an editor that no longer has it.
        if (keys.constLast() == u"<Tab>")
            QTRY_VERIFY2_WITH_TIMEOUT(!box->property("editorFocused").toBool(), "Tab did not move on",
                                      testBound(5000));
        late->release();
        // A usable page is not enough: the held keys must have been handed over too, or the text
        // could be sent before they are all in it.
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
            // The count is checked first, which also ensures that constFirst() below has an
            // element to return.
            QTRY_COMPARE_WITH_TIMEOUT(savedDescriptions(session, key).size(), 1, testBound(10000));
            QCOMPARE(savedDescriptions(session, key).constFirst(), sent);
        } else {
            auto *model = window->property("viewModel").value<CreateIssueViewModel *>();
            fillRequiredFields(model, session.site);
            const QJsonObject fields = createdFields(session, window);
            // The summary must be untouched: a key of the row that went to the field before Tab
            // would show up here.
            QCOMPARE(fields[u"summary"].toString(), u"Titel"_s);
            QCOMPARE(sentText(fields, {u"description"_s}), sent);
        }
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestEditingKeys>(argc, argv);
}
#include "tst_editingkeys.moc"
