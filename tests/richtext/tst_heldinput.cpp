#include "HeldInputTestCase.h"
#include "KeysReadInOneGo.h"
#include "WebEngineTestMain.h"

#include <QJsonArray>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillmere_RichTextPlugin)

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

// The document's paragraphs, a line each.
QString paragraphs(const QJsonObject &document)
{
    QStringList lines;
    for (const QJsonValue block : document[u"content"].toArray()) {
        QString line;
        for (const QJsonValue span : block[u"content"].toArray())
            line += span[u"text"].toString();
        lines.append(line);
    }
    return document.contains(u"error") ? document[u"error"].toString() : lines.join(u'\n');
}

} // namespace

// Editing keys, dead keys and accents given to an editor before its page takes keys do what they
// do typed into a ready page.
class HeldInputTest : public HeldInputTestCase
{
    Q_OBJECT

private slots:
    void heldInputDoesWhatAReadyPageDoes_data()
    {
        addInputColumns();
        QTest::newRow("dead keys") << QString()
                                   << QStringList {u"Caf"_s, u"{é}"_s, u" und cr"_s, u"{è}"_s, u"me"_s};
        QTest::newRow("Ctrl+Shift+V") << u"EINGEF"_s << QStringList {u"eins zwei"_s, u"<Ctrl+Left>"_s, u"<Ctrl+Shift+V>"_s};
        QTest::newRow("Ctrl+Backspace") << QString() << QStringList {u"eins zwei drei"_s, u"<Ctrl+Backspace>"_s, u"vier"_s};
        QTest::newRow("Ctrl+Home and Ctrl+End")
            << QString() << QStringList {u"An"_s, u"<Return>"_s, u"fang"_s, u"<Ctrl+Home>"_s, u"X"_s, u"<Ctrl+End>"_s, u"Y"_s};
        QTest::newRow("Ctrl+Left and Ctrl+Right")
            << QString() << QStringList {u"Hallo Welt"_s, u"<Ctrl+Left>"_s, u"X"_s, u"<Ctrl+Right>"_s, u"Y"_s};
        QTest::newRow("Ctrl+X, then Ctrl+V")
            << u"alt"_s << QStringList {u"abc"_s, u"<Shift+Left>"_s, u"<Ctrl+X>"_s, u"<Home>"_s, u"<Ctrl+V>"_s};
        QTest::newRow("Page Up and Page Down")
            << QString() << QStringList {u"Oben"_s, u"<Return>"_s, u"Unten"_s, u"<PgUp>"_s, u"X"_s, u"<PgDown>"_s, u"Y"_s};
        QTest::newRow("Home on an empty line") << QString() << QStringList {u"Erste"_s, u"<Return>"_s, u"<Home>"_s, u"Oh"_s};
        QTest::newRow("a list typed") << QString() << QStringList {u"- Punkt"_s, u"<Return>"_s, u"zwei"_s};
        QTest::newRow("bold typed") << QString() << QStringList {u"**fett** und mehr"_s};
    }

    void heldInputDoesWhatAReadyPageDoes() { compareWithAReadyPage(); }

    // A dead key pressed as the page takes the held keys, its accent still composing, keeps the
    // keyboard where the input method composes it until its letter comes: a composition the
    // focus leaves is dropped by the input method, and the letter would come without its accent.
    void anAccentComposedAcrossTheHandOverKeepsItsLetter()
    {
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);
        EditorWindow held(engine);
        QPointer<LateEditorPage> late;
        HeldInput *holder = nullptr;
        held.clickWithThePageLate(late, holder);
        if (QTest::currentTestFailed())
            return;
        press(held.window, u"Caf"_s);
        QInputMethodEvent accent(u"´"_s, {});
        QCoreApplication::sendEvent(held.window.focusObject(), &accent);
        late->release();
        QTRY_VERIFY_WITH_TIMEOUT(held.tookHeldKeys(holder), 30000);
        QVERIFY2(holder->hasActiveFocus(), "the keyboard left the accent's composition");

        QInputMethodEvent letter;
        letter.setCommitString(u"é"_s);
        QCoreApplication::sendEvent(held.window.focusObject(), &letter);
        QTRY_VERIFY_WITH_TIMEOUT(!holder->hasActiveFocus() && !holder->property("handingOver").toBool(),
                                 15000);
        press(held.window, u" x"_s);
        const QJsonObject document = held.document();
        QCOMPARE(document[u"content"][0][u"content"][0][u"text"].toString(), u"Café x"_s);
    }

    void aComposedLetterKeepsItsPlaceAmongTheKeys_data()
    {
        // "ready": typed into a ready page; "before": before the page is ready, which it then
        // becomes; "becoming ready": as it becomes ready; "taking": while it slowly takes keys
        // held before; "Tab": before it is ready, with the Tab that moves into the editor.
        QTest::addColumn<QString>("moment");
        // What the user types, as the windowing system reads it: "{é}" committed by an input
        // method of its own, "{´e}" a dead key and its letter composed as they are read.
        QTest::addColumn<QStringList>("keys");
        const QStringList committed {u"Caf"_s, u"{é}"_s, u" h"_s, u"{ô}"_s, u"tel"_s};
        const QStringList composed {u"Caf"_s, u"{´e}"_s, u" h"_s, u"{^o}"_s, u"tel"_s};
        for (const char *moment : {"ready", "before", "becoming ready", "taking"})
            QTest::addRow("%s, committed", moment) << QString::fromLatin1(moment) << committed;
        QTest::newRow("Tab, composed") << u"Tab"_s << QStringList {u"<Tab>"_s} + composed;
    }

    // A letter an input method composes of a dead key and the key after it reaches the editor
    // after the keys typed before it and before those after it, also when the machine is too busy
    // to deliver each key before the next is read, wherever the page is in taking the keys, and
    // also when the key before the dead key moves the focus into the editor.
    void aComposedLetterKeepsItsPlaceAmongTheKeys()
    {
        QFETCH(QString, moment);
        QFETCH(QStringList, keys);
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);
        EditorWindow editor(engine);
        QPointer<LateEditorPage> late;
        HeldInput *holder = nullptr;
        if (moment == u"ready") {
            QVERIFY(editor.coordinator);
            editor.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
            QTRY_VERIFY_WITH_TIMEOUT(editor.view->property("pageUsable").toBool(), 30000);
            QTest::mouseClick(&editor.window, Qt::LeftButton, {}, QPoint(200, 150));
            holder = editor.view->findChild<HeldInput *>(u"editorKeyHolder"_s);
            QTRY_VERIFY_WITH_TIMEOUT(
                editor.view->property("editorFocused").toBool() && !holder->hasActiveFocus(), 15000);
        } else if (moment == u"Tab") {
            // The focus is not in the editor: only the Tab takes it there.
            QVERIFY(editor.coordinator);
            late = new LateEditorPage(editor.view);
            editor.window.show();
            QVERIFY(QTest::qWaitForWindowActive(&editor.window));
            QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
            holder = editor.view->findChild<HeldInput *>(u"editorKeyHolder"_s);
            QVERIFY(holder && !holder->hasActiveFocus());
        } else {
            editor.clickWithThePageLate(late, holder);
            if (QTest::currentTestFailed())
                return;
        }
        QString before;
        if (moment == u"taking") {
            // Each line break waits for the page, which answers late.
            for (const QString &step :
                 {u"eins"_s, u"<Return>"_s, u"zwei"_s, u"<Return>"_s, u"drei"_s, u"<Return>"_s})
                press(editor.window, step);
            before = u"eins\nzwei\ndrei\n"_s;
            late->slowDown(250ms);
            QSignalSpy taken(editor.coordinator, &TipTapCoordinator::inputFenceSeen);
            late->release();
            QTRY_VERIFY_WITH_TIMEOUT(!taken.isEmpty(), 20000);
            QVERIFY2(!editor.tookHeldKeys(holder), "the page took all the keys before the next were typed");
        } else if (moment == u"becoming ready") {
            late->release();
        }
        readInOneGo(&editor.window, keys);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(keysDelivered(), 15000);
        if (moment == u"before" || moment == u"Tab")
            late->release();
        QTRY_VERIFY_WITH_TIMEOUT(editor.tookHeldKeys(holder), 30000);
        QCOMPARE(paragraphs(editor.document()), before + u"Café hôtel"_s);
    }
};

int main(int argc, char *argv[])
{
    return execWithWebEngine<HeldInputTest>(argc, argv);
}

#include "tst_heldinput.moc"
