#pragma once

// Input given to an editor before its page takes keys does what the same input does typed into
// a ready page: the page is given it key by key, as the keyboard gives it. What the tests of it
// share: the editor as the application makes it, in a window of its own, and the user's input.
#include "ApplicationQml.h"
#include "HeldInput.h"
#include "LateEditorPage.h"
#include "TipTapCoordinator.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

namespace quillmere {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// One step of the user's input: "<Name>" presses the key of that name, as key sequences spell it
// ("<Ctrl+Shift+V>", "<PgUp>"); "{text}" is an input method's commit of the text (a dead key and
// its letter); "pause" is the user's pause between two keys; any other text types its
// characters, a capital with Shift pressed around it, as the keyboard gives it.
inline void press(QQuickWindow &window, const QString &step)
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

class HeldInputTestCase : public QObject
{
    Q_OBJECT

protected:
    // The columns of heldInputDoesWhatAReadyPageDoes: what the clipboard holds, and the user's
    // input, step by step (see press()).
    static void addInputColumns()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("steps");
    }

    // The row's input typed into a ready page and given to a page not there yet make the same
    // document.
    static void compareWithAReadyPage()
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
        QTRY_VERIFY_WITH_TIMEOUT(
            ready.view->property("editorFocused").toBool()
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
            for (const QString &key :
                 typed ? step.split(QString(), Qt::SkipEmptyParts) : QStringList {step}) {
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
};

} // namespace quillmere
