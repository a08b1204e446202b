#include "ApplicationQml.h"
#include "EditorPageSource.h"
#include "HeldInput.h"
#include "KeysReadInOneGo.h"
#include "LateEditorPage.h"
#include "TipTapCoordinator.h"
#include "WebEngineStartup.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>

Q_IMPORT_QML_PLUGIN(Quillmere_RichTextPlugin)

using namespace quillmere;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One step of the user's input: "<Name>" presses the key of that name, as key sequences spell it
// ("<Ctrl+Shift+V>", "<PgUp>"); "{text}" is an input method's commit of the text (a dead key and
// its letter); "pause" is the user's pause between two keys; any other text types its
// characters, a capital with Shift pressed around it, as the keyboard gives it.
void press(QQuickWindow &window, const QString &step)
{
    if (step == u"pause") {
        QTest::qWait(800);
    } else if (step.size() > 2 && step.startsWith(u'<') && step.endsWith(u'>')) {
        const QKeyCombination key = QKeySequence::fromString(step.mid(1, step.size() - 2))[0];
        QTest::keyClick(&window, key.key(), key.keyboardModifiers());
    } else if (step.size() > 2 && step.startsWith(u'{') && step.endsWith(u'}')) {
        QInputMethodEvent commit;
        commit.setCommitString(step.mid(1, step.size() - 2));
        QVERIFY(window.focusObject());
        QCoreApplication::sendEvent(window.focusObject(), &commit);
    } else {
        for (const QChar character : step) {
            const Qt::Key key = character == u' ' ? Qt::Key_Space : Qt::Key(character.toUpper().unicode());
            const bool capital = character.isUpper();
            if (capital)
                QTest::sendKeyEvent(QTest::Press, &window, Qt::Key_Shift, QString(), Qt::NoModifier);
            const Qt::KeyboardModifiers modifiers = capital ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::sendKeyEvent(QTest::Press, &window, key, QString(character), modifiers);
            QTest::sendKeyEvent(QTest::Release, &window, key, QString(character), modifiers);
            if (capital)
                QTest::sendKeyEvent(QTest::Release, &window, Qt::Key_Shift, QString(), Qt::ShiftModifier);
        }
    }
}

// The editor as the application makes it, in a window of its own.
struct EditorWindow
{
    std::unique_ptr<QObject> root;
    QQuickItem *view = nullptr;
    TipTapCoordinator *coordinator = nullptr;
    QQuickWindow window;

    explicit EditorWindow(QQmlEngine &engine)
    {
        QQmlComponent component(&engine);
        component.setData("import Quillmere.RichText\nTipTapEditorView { width: 400; height: 300 }", QUrl());
        root.reset(component.create());
        view = qobject_cast<QQuickItem *>(root.get());
        if (!view)
            qWarning("%s", qPrintable(component.errorString()));
        coordinator = view ? view->findChild<TipTapCoordinator *>() : nullptr;
        window.resize(420, 320);
        if (view)
            view->setParentItem(window.contentItem());
    }

    // Shown with its page made late, and clicked: the keys typed next are held.
    void clickWithThePageLate(QPointer<LateEditorPage> &late, HeldInput *&holder)
    {
        QVERIFY(coordinator);
        late = new LateEditorPage(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(200, 150));
        holder = view->findChild<HeldInput *>(u"editorKeyHolder"_s);
        QVERIFY(holder && holder->hasActiveFocus());
    }

    // The page takes keys, and every key held has gone into it.
    bool tookHeldKeys(const HeldInput *holder) const
    {
        return view->property("pageUsable").toBool() && !holder->property("handingOver").toBool()
            && !holder->holdsInput();
    }

    // Whether the page has taken every key given to it: the view hands it an F24 after them, as
    // the application does, and the page answers that one last.
    bool tookKeys()
    {
        QSignalSpy fence(coordinator, &TipTapCoordinator::inputFenceSeen);
        QTest::keyClick(&window, Qt::Key_F24);
        return QTest::qWaitFor([&] { return !fence.isEmpty(); }, 15000);
    }

    // Whether the page ran `script` without an error.
    bool run(const QString &script) { return QCoro::waitFor(coordinator->page()->evaluate(script)).ok; }

    // The page's document once it has taken every key given to it.
    QJsonObject document()
    {
        if (!tookKeys())
            return {{"error", "the page took no more keys"}};
        const EditorPage::Result read =
            QCoro::waitFor(coordinator->page()->evaluate(u"JSON.stringify(window.editorAPI.getADF())"_s));
        return QJsonDocument::fromJson(read.value.toString().toUtf8()).object();
    }
};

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

QStringList randomMix(quint32 seed)
{
    static const QStringList pool {u"a"_s,          u"ß"_s,           u" "_s,          u"Wort"_s,
                                   u"<Return>"_s,   u"<Backspace>"_s, u"<Del>"_s,      u"<Left>"_s,
                                   u"<Right>"_s,    u"<Up>"_s,        u"<Home>"_s,     u"<End>"_s,
                                   u"<Shift+Left>"_s, u"<Shift+End>"_s, u"<Ctrl+Backspace>"_s, u"<Ctrl+Left>"_s,
                                   u"<Ctrl+A>"_s,   u"<Ctrl+B>"_s,    u"{é}"_s,        u"<Ctrl+V>"_s,
                                   u"- "_s,         u"<Ctrl+Home>"_s, u"<PgDown>"_s,   u"<Shift+Up>"_s};
    QRandomGenerator random(seed);
    QStringList steps;
    for (int i = 0; i < 30; ++i)
        steps.append(pool.at(random.bounded(pool.size())));
    return steps;
}

} // namespace

// Input given to an editor before its page takes keys does what the same input does typed into
// a ready page: the page is given it key by key, as the keyboard gives it.
class HeldInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(EditorPageSource::hasBundledPage()); }

    void heldInputDoesWhatAReadyPageDoes_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("steps");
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
        QTest::newRow("Home in a line that wraps")
            << QString()
            << QStringList {u"Dies ist eine lange Zeile, die im schmalen Editor umbricht und weitergeht bis ans Ende"_s,
                            u"<Home>"_s, u"X"_s};
        QTest::newRow("Ctrl+B, Ctrl+I and Ctrl+U")
            << QString()
            << QStringList {u"<Ctrl+B>"_s, u"fett"_s, u"<Ctrl+B>"_s, u" "_s, u"<Ctrl+I>"_s, u"schräg"_s,
                            u"<Ctrl+I>"_s, u"<Ctrl+U>"_s, u" unten"_s};
        QTest::newRow("undo of what was typed together")
            << QString() << QStringList {u"abc"_s, u"<Left>"_s, u"X"_s, u"<Ctrl+Z>"_s, u"neu"_s};
        // "slowly": the page takes the held keys as a busy machine gives them, each run well
        // after the one before: undo still groups them as they were typed.
        QTest::newRow("undo of what was typed together, taken slowly")
            << QString() << QStringList {u"slowly"_s, u"abc"_s, u"<Left>"_s, u"X"_s, u"<Ctrl+Z>"_s, u"neu"_s};
        QTest::newRow("undo after a pause")
            << QString() << QStringList {u"abc"_s, u"pause"_s, u"X"_s, u"<Ctrl+Z>"_s, u"<Ctrl+Z>"_s, u"<Ctrl+Shift+Z>"_s};
        QTest::newRow("a paste's place among the keys") << u"X"_s << QStringList {u"abc"_s, u"<Home>"_s, u"<Ctrl+V>"_s, u"Y"_s};
        for (const quint32 seed : {66u, 2026u, 7u})
            QTest::addRow("random mix %u", seed) << u"Ablage"_s << randomMix(seed);
    }

    void heldInputDoesWhatAReadyPageDoes()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, steps);
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);

        // Typed into a page that takes keys.
        QGuiApplication::clipboard()->setText(clipboard);
        EditorWindow ready(engine);
        QVERIFY(ready.coordinator);
        ready.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ready.window));
        QTRY_VERIFY_WITH_TIMEOUT(ready.view->property("pageUsable").toBool(), 30000);
        QTest::mouseClick(&ready.window, Qt::LeftButton, {}, QPoint(200, 150));
        QTRY_VERIFY_WITH_TIMEOUT(ready.view->property("editorFocused").toBool()
                                     && !ready.view->findChild<QQuickItem *>(u"editorKeyHolder"_s)->hasActiveFocus(),
                                 15000);
        // As a person types: each key is done with before the next. The page groups its undo
        // steps by its clock, and a busy machine takes longer than the page's grouping delay to
        // give it each key: its clock stands still while the keys go in, as it does for held
        // keys, and goes on only at the user's pause, so undo groups the keys as they were typed.
        const QString stopClock = u"window.editorAPI.takingHeldKeys(true)"_s;
        QVERIFY(ready.run(stopClock));
        for (const QString &step : steps) {
            if (step == u"slowly")
                continue;
            const bool typed = !step.startsWith(u'<') && !step.startsWith(u'{') && step != u"pause";
            for (const QString &key : typed ? step.split(QString(), Qt::SkipEmptyParts) : QStringList {step}) {
                press(ready.window, key);
                QVERIFY(ready.tookKeys());
            }
            if (step == u"pause")
                QVERIFY(ready.run(stopClock));
        }
        QVERIFY(ready.run(u"window.editorAPI.takingHeldKeys(false)"_s));
        const QJsonObject typedReady = ready.document();
        ready.window.hide();

        // The same input given to an editor whose page is not there yet.
        QGuiApplication::clipboard()->setText(clipboard);
        EditorWindow held(engine);
        QPointer<LateEditorPage> late;
        HeldInput *holder = nullptr;
        held.clickWithThePageLate(late, holder);
        if (QTest::currentTestFailed())
            return;
        for (const QString &step : steps) {
            if (step != u"slowly")
                press(held.window, step);
        }
        QVERIFY(!held.view->property("pageUsable").toBool());
        if (steps.contains(u"slowly"_s))
            late->slowDown(800ms);
        late->release();
        QTRY_VERIFY_WITH_TIMEOUT(held.tookHeldKeys(holder), 30000);
        QCOMPARE(held.document(), typedReady);
    }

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
    startWebEngine(argc, argv);
    QGuiApplication app(argc, argv);
    HeldInputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_heldinput.moc"
