// Keys typed into an editor before its page is ready: a comment of about 300 characters (capitals
// with Shift, as the keyboard gives them), a second line and a move to its start, typed while the
// page is held back; then the page lets go, and the time is taken from then until the frame after
// which the editor's document holds all of it. Each round is a new editor.
//
// Usage: bench_heldkeys [ROUNDS]   5 rounds unless given. Offscreen unless QT_QPA_PLATFORM is set,
//        e.g. DISPLAY=:0 QT_QPA_PLATFORM=xcb bench_heldkeys
#include "ADFDocument.h"
#include "ApplicationQml.h"
#include "FrameLoop.h"
#include "HeldInput.h"
#include "LateEditorPage.h"
#include "TipTapCoordinator.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Quillmere_RichTextPlugin)

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

const QString comment =
    u"Dies ist ein langer Kommentar, der getippt wird, während die Seite des Editors noch lädt. "
    "Er soll genau so bei Jira ankommen, wie er geschrieben wurde, auch wenn die Maschine gerade "
    "viel zu tun hat und alles langsam ist. Wir schreiben noch etwas mehr, damit es dreihundert "
    "Zeichen werden, und setzen dann etwas davor."_s;

void typeCharacter(QQuickWindow *window, QChar character)
{
    const Qt::Key key = character == u' ' ? Qt::Key_Space : Qt::Key(character.toUpper().unicode());
    const bool capital = character.isUpper();
    const Qt::KeyboardModifiers modifiers = capital ? Qt::ShiftModifier : Qt::NoModifier;
    if (capital)
        QTest::sendKeyEvent(QTest::Press, window, Qt::Key_Shift, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Press, window, key, QString(character), modifiers);
    QTest::sendKeyEvent(QTest::Release, window, key, QString(character), modifiers);
    if (capital)
        QTest::sendKeyEvent(QTest::Release, window, Qt::Key_Shift, QString(), Qt::ShiftModifier);
}

// Milliseconds from the page letting go until a frame shows the whole text in it; negative when it
// did not within a minute.
double heldKeysRound(QQmlEngine &engine)
{
    QQuickWindow window;
    window.resize(620, 420);
    QQmlComponent component(&engine);
    component.setData("import Quillmere.RichText\nTipTapEditorView { width: 600; height: 400 }", QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *view = qobject_cast<QQuickItem *>(root.get());
    if (!view) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return -1;
    }
    view->setParentItem(window.contentItem());
    auto *coordinator = view->findChild<TipTapCoordinator *>();
    auto *late = new LateEditorPage(view);
    window.show();
    until([&] { return window.isExposed(); }, 10000);
    if (!late->isHolding()) {
        std::fprintf(stderr, "the page was ready before it could be held back\n");
        return -1;
    }
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(300, 200));
    for (const QChar character : comment)
        typeCharacter(&window, character);
    QTest::keyClick(&window, Qt::Key_Return);
    for (const QChar character : u"Zeile zwei"_s)
        typeCharacter(&window, character);
    QTest::keyClick(&window, Qt::Key_Home);
    for (const QChar character : u"Oh, "_s)
        typeCharacter(&window, character);
    const QString expected = comment + u"\nOh, Zeile zwei"_s;
    // The page has loaded and said it is ready: only its word is held back.
    until([&] { return late->holdsMessages(); });
    auto *holder = view->findChild<HeldInput *>(u"editorKeyHolder"_s);
    late->release();
    const double ms = untilShown(&window, [&] {
        const auto &document = coordinator->document();
        return holder && !holder->property("handingOver").toBool() && document
            && document->plainText() == expected;
    });
    if (ms >= 60000) {
        const auto &document = coordinator->document();
        std::fprintf(stderr, "the editor holds: %s\n",
                     document ? qPrintable(document->plainText()) : "nothing");
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(u"Fusion"_s);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QQmlEngine engine;
    loadQmlAsTheApplication(engine);
    std::printf("held keys: %lld characters typed before the page was ready\n",
                qlonglong(comment.size() + 16));
    for (int round = 1; round <= rounds; ++round) {
        const double ms = heldKeysRound(engine);
        if (ms < 0)
            std::printf("  round %d: not all in within a minute\n", round);
        else
            std::printf("  round %d: all in and shown %.0f ms after the page was ready\n", round, ms);
        std::fflush(stdout);
    }
    return 0;
}
