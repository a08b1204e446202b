#include "ADFMediaContext.h"
#include "ApplicationQml.h"
#include "HeldInput.h"
#include "QuickItemSearch.h"
#include "ServiceTestSupport.h"
#include "SharedADFDocument.h"
#include "TestBounds.h"
#include "TipTapCoordinator.h"
#include "UserService.h"
#include "WebEngineStartup.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <functional>

Q_IMPORT_QML_PLUGIN(Quillmere_RichTextPlugin)

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

// Where the environment asks the web engine to serve its developer tools: below the kernel's
// ephemeral range, so no other test's server is handed it while the suites run side by side.
constexpr quint16 debuggingPort = 29217;

// Whether something on the port answers as the developer tools do; any other listener is not ours.
bool servesDeveloperTools(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write("GET /json/version HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    const bool answered = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return answer.contains("webSocketDebuggerUrl")
                || socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    return answered && answer.contains("webSocketDebuggerUrl");
}

// A description with a panel and an image, and a paragraph the test types into.
const QByteArray description = R"({"version": 1, "type": "doc", "content": [
    {"type": "panel", "attrs": {"panelType": "warning"}, "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Careful"}]}]},
    {"type": "mediaSingle", "attrs": {"layout": "center"}, "content": [{"type": "media", "attrs": {"id": "abc", "type": "file", "collection": "c", "width": 640, "height": 480}}]},
    {"type": "paragraph", "attrs": {"localId": "p-1"}, "marks": [{"type": "alignment", "attrs": {"align": "center"}}], "content": [{"type": "text", "text": "Hello"}]}]})";

// The editor made as the application makes it, in a window of its own. The window is shown by
// `show()`, so that a test may point the page elsewhere first.
struct EditorWindow
{
    std::unique_ptr<QObject> root;
    QQuickItem *view = nullptr;
    QString error;
    QQuickWindow window;

    explicit EditorWindow(QQmlEngine &engine, const QByteArray &properties = {})
    {
        QQmlComponent component(&engine);
        component.setData("import Quillmere.RichText\nTipTapEditorView { width: 500; height: 300; "
                              + properties + " }",
                          QUrl());
        root.reset(component.create());
        view = qobject_cast<QQuickItem *>(root.get());
        error = component.errorString();
        window.resize(520, 320);
        if (view)
            view->setParentItem(window.contentItem());
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// A script's value in the page, through the view's own evaluation path.
QVariant evaluate(TipTapCoordinator &coordinator, const QString &script)
{
    const EditorPage::Result result = QCoro::waitFor(coordinator.page()->evaluate(script));
    return result.ok ? result.value : QVariant();
}

QJsonObject object(const QVariant &value)
{
    return QJsonObject::fromVariantMap(value.toMap());
}

// One key as the keyboard sends it: "\n" is Return, "\b" Backspace, any other character the key
// that types it.
void typeKey(QWindow &window, QChar character)
{
    Qt::Key key = Qt::Key(character.toUpper().unicode());
    QString text(character);
    if (character == u'\n') {
        key = Qt::Key_Return;
        text = u"\r"_s;
    } else if (character == u'\b') {
        key = Qt::Key_Backspace;
    }
    QTest::sendKeyEvent(QTest::Press, &window, key, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, &window, key, text, Qt::NoModifier);
}

// The keys that HeldInput spells so, pressed: its control characters as their keys, a paste
// through the clipboard, the rest typed. `settle` waits after each key as a person does.
void pressSpelt(QWindow &window, const QString &spelt, const std::function<void()> &settle)
{
    static const QHash<QChar, QKeyCombination> keys {
        {HeldInput::enter, Qt::Key_Return},
        {HeldInput::backspace, Qt::Key_Backspace},
        {HeldInput::forwardDelete, Qt::Key_Delete},
        {HeldInput::left, Qt::Key_Left},
        {HeldInput::right, Qt::Key_Right},
        {HeldInput::up, Qt::Key_Up},
        {HeldInput::down, Qt::Key_Down},
        {HeldInput::home, Qt::Key_Home},
        {HeldInput::end, Qt::Key_End},
        {HeldInput::documentStart, Qt::ControlModifier | Qt::Key_Home},
        {HeldInput::documentEnd, Qt::ControlModifier | Qt::Key_End},
        {HeldInput::selectLeft, Qt::ShiftModifier | Qt::Key_Left},
        {HeldInput::selectRight, Qt::ShiftModifier | Qt::Key_Right},
        {HeldInput::selectUp, Qt::ShiftModifier | Qt::Key_Up},
        {HeldInput::selectDown, Qt::ShiftModifier | Qt::Key_Down},
        {HeldInput::selectHome, Qt::ShiftModifier | Qt::Key_Home},
        {HeldInput::selectEnd, Qt::ShiftModifier | Qt::Key_End},
        {HeldInput::selectAll, Qt::ControlModifier | Qt::Key_A},
        {HeldInput::bold, Qt::ControlModifier | Qt::Key_B},
    };
    for (qsizetype at = 0; at < spelt.size(); ++at) {
        const QChar character = spelt.at(at);
        if (character == HeldInput::pasteMark) {
            const qsizetype end = spelt.indexOf(HeldInput::pasteMark, at + 1);
            QGuiApplication::clipboard()->setText(spelt.mid(at + 1, end - at - 1));
            QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
            at = end;
        } else if (keys.contains(character)) {
            const QKeyCombination key = keys.value(character);
            QTest::keyClick(&window, key.key(), key.keyboardModifiers());
        } else if (character.isLowSurrogate()) {
            continue;
        } else if (character.isHighSurrogate()) {
            // An emoji comes from an input method, not as a key.
            QInputMethodEvent commit;
            commit.setCommitString(spelt.mid(at, 2));
            QCoreApplication::sendEvent(window.focusObject(), &commit);
        } else {
            const QString text(character);
            QTest::sendKeyEvent(QTest::Press, &window, Qt::Key(character.toUpper().unicode()), text, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, &window, Qt::Key(character.toUpper().unicode()), text, Qt::NoModifier);
        }
        settle();
    }
}

// The paragraphs of a document as the lines of one text; any other block as its type in brackets.
QString paragraphsText(const QJsonObject &document)
{
    QStringList lines;
    for (const QJsonValue &block : document.value("content").toArray()) {
        if (block[u"type"] != u"paragraph"_s) {
            lines.append(u"[%1]"_s.arg(block[u"type"].toString()));
            continue;
        }
        QString line;
        for (const QJsonValue &inline_ : block[u"content"].toArray())
            line += inline_[u"text"].toString();
        lines.append(line);
    }
    return lines.join(u'\n');
}

// Calls back whenever a property of a QML object says it changed, at that moment.
class PropertyWatch : public QObject
{
    Q_OBJECT

public:
    PropertyWatch(QObject *object, const char *name, std::function<void()> onChange)
        : m_onChange(std::move(onChange))
    {
        const QMetaObject *type = object->metaObject();
        const QMetaMethod notify = type->property(type->indexOfProperty(name)).notifySignal();
        connect(object, notify, this, metaObject()->method(metaObject()->indexOfSlot("changed()")));
    }

private slots:
    void changed() { m_onChange(); }

private:
    std::function<void()> m_onChange;
};

} // namespace

class TipTapEditorViewTest : public QObject
{
    Q_OBJECT

private slots:
    // The page in the web engine: a document goes in, typing changes it, the edit comes back
    // with everything it did not touch, and Ctrl+Enter asks the owner to send.
    void editsInTheWebEngine()
    {
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);
        EditorWindow editor(engine, "placeholder: \"Notes & links + more...\"");
        QQuickItem *view = editor.view;
        QVERIFY2(view, qPrintable(editor.error));
        QVERIFY(editor.show());
        QQuickWindow &window = editor.window;

        auto *coordinator = view->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        const QJsonObject original = QJsonDocument::fromJson(description).object();
        view->setProperty("adfContent", original.toVariantMap());
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->isReady() && coordinator->navigationComplete(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->currentContent().has_value(), 10000);
        QCOMPARE(coordinator->currentContent()->toJson().toObject(), original);

        QSignalSpy changed(view, SIGNAL(contentChanged()));
        QSignalSpy sendAsked(view, SIGNAL(sendAsked()));
        auto *web = view->findChild<QQuickItem *>(u"editorWebView"_s);
        QVERIFY(web);
        web->forceActiveFocus();
        // The caret goes to the end of the document, after "Hello".
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(*coordinator,
                                          u"window.editorAPI.focus(); "
                                          "document.activeElement.classList.contains('ProseMirror')"_s)
                                     .toBool(),
                                 10000);
        for (const char key : std::string_view(" there"))
            QTest::keyClick(&window, key);

        QTRY_VERIFY_WITH_TIMEOUT(object(view->property("adfContent"))
                                         .value("content")
                                         .toArray()
                                         .at(2)
                                         .toObject()
                                         .value("content")
                                         .toArray()
                                         .at(0)
                                         .toObject()
                                         .value("text")
                                         .toString()
                                     == u"Hello there"_s,
                                 15000);
        QVERIFY(!changed.isEmpty());
        QJsonObject expected = original;
        QJsonArray content = expected.value("content").toArray();
        QJsonObject paragraph = content.at(2).toObject();
        paragraph.insert("content", QJsonArray {QJsonObject {{"type", "text"}, {"text", "Hello there"}}});
        content.replace(2, paragraph);
        expected.insert("content", content);
        QCOMPARE(object(view->property("adfContent")), expected);

        // Ctrl+Enter is the application's: the owner is asked to send what the page holds.
        QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(sendAsked.size(), 1);
        QCOMPARE(object(view->property("adfContent")), expected);

        // A document set from outside replaces the page's; emptied, the page shows the placeholder.
        view->setProperty("adfContent", QVariant::fromValue(nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(!coordinator->currentContent().has_value(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(*coordinator,
                                           u"(document.querySelector('.ProseMirror p.is-editor-empty') || "
                                           "{dataset: {}}).dataset.placeholder || ''"_s)
                                      .toString(),
                                  u"Notes & links + more..."_s, 10000);
    }

    // Return at the start of a paragraph, then Up and typing on the new line, with the keys as
    // the keyboard sends them: the paragraph keeps its identity and alignment with its text, and
    // the new line above is new.
    void aLineOpenedAboveATextIsNew()
    {
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);
        EditorWindow editor(engine);
        QQuickItem *view = editor.view;
        QVERIFY2(view, qPrintable(editor.error));
        QVERIFY(editor.show());
        auto *coordinator = view->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        const QJsonObject original = QJsonDocument::fromJson(description).object();
        view->setProperty("adfContent", original.toVariantMap());
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->isReady() && coordinator->navigationComplete(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->currentContent().has_value(), 10000);
        auto *web = view->findChild<QQuickItem *>(u"editorWebView"_s);
        QVERIFY(web);
        web->forceActiveFocus();
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(*coordinator,
                                          u"window.editorAPI.focus(); "
                                          "document.activeElement.classList.contains('ProseMirror')"_s)
                                     .toBool(),
                                 10000);
        QTest::keyClick(&editor.window, Qt::Key_Home);
        typeKey(editor.window, u'\n');
        QTest::keyClick(&editor.window, Qt::Key_Up);
        for (const QChar key : u"new"_s)
            typeKey(editor.window, key);

        QJsonObject expected = original;
        QJsonArray content = expected.value("content").toArray();
        content.insert(
            2,
            QJsonObject {{"type", "paragraph"},
                         {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", "new"}}}}});
        expected.insert("content", content);
        QTRY_COMPARE_WITH_TIMEOUT(object(view->property("adfContent")), expected, 15000);
    }

    // The user clicks into a fresh editor and types at once. The keys fall before the page is
    // ready, while the held ones are given to it, and as the focus moves into it: every
    // character arrives, in order, once.
    void keysTypedAsThePageBecomesReady_data()
    {
        QTest::addColumn<QByteArray>("blocks");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words, ß and a trailing space")
            << QByteArray() << u"ENTWURF-BESCHREIBUNG Straße "_s << u"ENTWURF-BESCHREIBUNG Straße "_s;
        QTest::newRow("leading space and digits")
            << QByteArray() << u" xyz 0123 4567 89"_s << u" xyz 0123 4567 89"_s;
        QTest::newRow("umlauts and lines") << QByteArray() << u"Äpfel über Öl\nzweite Zeile: äöü ÄÖÜ ß"_s
                                           << u"Äpfel über Öl\nzweite Zeile: äöü ÄÖÜ ß"_s;
        QTest::newRow("a typo put right") << QByteArray() << u"Die Strase\b\bße ist gesperrt, sagt man."_s
                                          << u"Die Straße ist gesperrt, sagt man."_s;
        // The caret goes below the picture; the keys neither replace it nor join it.
        QTest::newRow("after a picture")
            << QByteArray(R"([{"type": "paragraph", "content": [{"type": "text", "text": "Siehe:"}]},
                {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "m-1", "type": "file", "collection": "c"}}]}])")
            << u" Straße 12"_s << u"Siehe:\n[mediaSingle]\n Straße 12"_s;
    }

    void keysTypedAsThePageBecomesReady()
    {
        QFETCH(QByteArray, blocks);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);
        // The hand-over falls at another point of the text in each round: nothing held, a few
        // keys held, most of them held; then the click and every key come as the page has
        // loaded and said it is ready, with its document still on its way to it; and last, the
        // click comes when the page takes keys.
        const qsizetype clickWhenReady = -1;
        const qsizetype clickAsLoaded = -2;
        for (const qsizetype heldBeforeReady :
             {qsizetype(0), qsizetype(3), typed.size() * 2 / 3, clickAsLoaded, clickWhenReady}) {
            EditorWindow editor(engine);
            QQuickItem *view = editor.view;
            QVERIFY2(view, qPrintable(editor.error));
            QVERIFY(editor.show());
            QQuickWindow &window = editor.window;
            const QJsonObject document = blocks.isEmpty()
                ? QJsonObject()
                : QJsonDocument::fromJson(R"({"version": 1, "type": "doc", "content": )" + blocks + "}")
                      .object();
            if (!blocks.isEmpty())
                view->setProperty("adfContent", document.toVariantMap());
            QVERIFY(!view->property("pageUsable").toBool());
            auto *coordinator = view->findChild<TipTapCoordinator *>();
            QVERIFY(coordinator);
            // A key given to the page before its document went in would be replaced by it.
            QList<QJsonObject> shownWhenUsable;
            const PropertyWatch usable(view, "pageUsable", [&] {
                if (view->property("pageUsable").toBool())
                    shownWhenUsable.append(coordinator->currentContent()
                                               ? coordinator->currentContent()->toJson().toObject()
                                               : QJsonObject());
            });

            qsizetype next = 0;
            if (heldBeforeReady == clickAsLoaded) {
                const auto clickAndType = [&] {
                    if (next > 0 || !coordinator->isReady() || !coordinator->navigationComplete())
                        return;
                    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(250, 150));
                    for (; next < typed.size(); ++next)
                        typeKey(window, typed.at(next));
                };
                connect(coordinator, &TipTapCoordinator::isReadyChanged, view, clickAndType);
                connect(coordinator, &TipTapCoordinator::navigationCompleteChanged, view, clickAndType);
                QTRY_VERIFY_WITH_TIMEOUT(next == typed.size(), 30000);
            } else {
                if (heldBeforeReady == clickWhenReady)
                    QTRY_VERIFY_WITH_TIMEOUT(view->property("pageUsable").toBool(), 30000);
                QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(250, 150));
            }
            for (; next < heldBeforeReady; ++next)
                typeKey(window, typed.at(next));
            QTRY_VERIFY_WITH_TIMEOUT(view->property("pageUsable").toBool(), 30000);
            // The page is now being given what was held: the next keys come at once, the rest at
            // a fast typist's pace, across the moment the focus moves into the page.
            const qsizetype atOnce = next + (typed.size() - next) / 3;
            for (; next < atOnce; ++next)
                typeKey(window, typed.at(next));
            for (; next < typed.size(); ++next) {
                typeKey(window, typed.at(next));
                QTest::qWait(10);
            }

            QTRY_COMPARE_WITH_TIMEOUT(paragraphsText(object(view->property("adfContent"))), expected, 15000);
            QCOMPARE(shownWhenUsable.value(0), document);
            auto *web = view->findChild<QQuickItem *>(u"editorWebView"_s);
            QVERIFY(web);
            QTRY_VERIFY(web->hasActiveFocus()
                        || (window.activeFocusItem() && web->isAncestorOf(window.activeFocusItem())));
            auto *held = view->findChild<QQuickItem *>(u"heldKeys"_s);
            QVERIFY(held && !held->isVisible());
        }
    }

    // Keys the owner keeps before the page took them are the document the page makes of them:
    // the draft kept when the editor goes is the one the user would have seen.
    void keptKeysAreWhatThePageMakesOfThem_data()
    {
        QTest::addColumn<QByteArray>("blocks");
        QTest::addColumn<QString>("typed");
        const QByteArray hello = R"([{"type": "paragraph", "content": [{"type": "text", "text": "Hallo"}]}])";
        QTest::newRow("empty, two lines") << QByteArray() << u"Straße 12\nzweite Zeile"_s;
        QTest::newRow("joins the last line") << hello << u" Welt"_s;
        QTest::newRow("a line more") << hello << u"\nneu"_s;
        QTest::newRow("deletes into it") << hello << u"\b\bo!"_s;
        QTest::newRow("deletes an empty line") << QByteArray(
            R"([{"type": "paragraph", "content": [{"type": "text", "text": "a"}]}, {"type": "paragraph"}])")
                                               << u"\bb"_s;
        QTest::newRow("after bold text") << QByteArray(
            R"([{"type": "paragraph", "content": [{"type": "text", "text": "fett", "marks": [{"type": "strong"}]}]}])")
                                         << u" weiter"_s;
        QTest::newRow("after a link") << QByteArray(
            R"([{"type": "paragraph", "content": [{"type": "text", "text": "hier", "marks": [{"type": "link", "attrs": {"href": "https:\/\/example.test"}}]}]}])")
                                      << u" weiter"_s;
        QTest::newRow("after code") << QByteArray(
            R"([{"type": "paragraph", "content": [{"type": "text", "text": "x = 1", "marks": [{"type": "code"}]}]}])")
                                    << u";"_s;
        QTest::newRow("after a picture")
            << QByteArray(R"([{"type": "paragraph", "content": [{"type": "text", "text": "Siehe:"}]},
                {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "m-1", "type": "file", "collection": "c"}}]}])")
            << u" Straße 12"_s;
        QTest::newRow("emoji") << hello << u" 😀\b"_s;
        const QString left = HeldInput::left;
        const QString up = HeldInput::up;
        const QString pasted = HeldInput::pasteMark;
        QTest::newRow("Left into the text") << hello << left + left + u"X"_s;
        QTest::newRow("Left over an emoji") << hello << u" 😀"_s + left + u"X"_s;
        QTest::newRow("Home") << hello << u" "_s + HeldInput::home + u"Oh, "_s;
        QTest::newRow("Up and End") << hello << u"\nzwei"_s + up + HeldInput::end + u"!"_s;
        QTest::newRow("Up on the first line") << hello << u" "_s + up + u"X"_s;
        QTest::newRow("Ctrl+Home, then Ctrl+End")
            << hello << u"\nzwei"_s + HeldInput::documentStart + u"Oh, "_s + HeldInput::documentEnd + u"!"_s;
        QTest::newRow("Ctrl+Home after Ctrl+A")
            << hello << HeldInput::selectAll + (HeldInput::documentStart + u"X"_s);
        QTest::newRow("Down on the last line") << hello << left + left + HeldInput::down + u"X"_s;
        QTest::newRow("Backspace joins the line above") << hello << u"\nzwei"_s + HeldInput::home + u"\b"_s;
        QTest::newRow("Delete joins the line below")
            << hello << u"\nzwei"_s + up + HeldInput::end + HeldInput::forwardDelete;
        QTest::newRow("Delete after Left") << hello << left + left + HeldInput::forwardDelete;
        QTest::newRow("Right back to the end") << hello << left + left + HeldInput::right + u"X"_s;
        QTest::newRow("a paste of lines") << hello << pasted + u"eins\n\nzwei"_s + pasted;
        QTest::newRow("a paste, Left and more keys")
            << hello << pasted + u" Welt"_s + pasted + left + u"X"_s + pasted + u"Y"_s + pasted;
        const QString selectLeft = HeldInput::selectLeft;
        QTest::newRow("Shift+Left, a key replaces") << hello << selectLeft + selectLeft + u"X"_s;
        QTest::newRow("Left ends a selection at its start")
            << hello << selectLeft + selectLeft + left + u"X"_s;
        QTest::newRow("Right ends a selection at its end")
            << hello << left + left + selectLeft + HeldInput::right + u"X"_s;
        QTest::newRow("Shift+Home and Backspace") << hello << HeldInput::selectHome + u"\bneu"_s;
        QTest::newRow("Shift+Up and Shift+End across a line")
            << hello << u"\nzwei"_s + HeldInput::selectUp + HeldInput::selectEnd + u"!"_s;
        QTest::newRow("Shift+Down on the last line") << hello << left + left + HeldInput::selectDown + u"X"_s;
        QTest::newRow("Shift+Right over lines, then Delete")
            << hello
            << u"\nzwei"_s + up + HeldInput::home + HeldInput::selectEnd + HeldInput::selectRight
                + HeldInput::selectRight + HeldInput::forwardDelete;
        const QString all = HeldInput::selectAll;
        QTest::newRow("Ctrl+A, a key replaces") << hello << u"\nzwei"_s + all + u"neu"_s;
        QTest::newRow("Ctrl+A, then Left") << hello << all + left + u"X"_s;
        QTest::newRow("Ctrl+A, then Shift+Left") << hello << all + selectLeft + u"X"_s;
        QTest::newRow("Ctrl+A over a picture")
            << QByteArray(R"([{"type": "paragraph", "content": [{"type": "text", "text": "Siehe:"}]},
                {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "m-1", "type": "file", "collection": "c"}}]}])")
            << all + u"neu"_s;
        QTest::newRow("Left inside a link") << QByteArray(
            R"([{"type": "paragraph", "content": [{"type": "text", "text": "hier", "marks": [{"type": "link", "attrs": {"href": "https:\/\/example.test"}}]}]}])")
                                            << left + u"X"_s;
    }

    void keptKeysAreWhatThePageMakesOfThem()
    {
        QFETCH(QByteArray, blocks);
        QFETCH(QString, typed);
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);
        EditorWindow editor(engine);
        QQuickItem *view = editor.view;
        QVERIFY2(view, qPrintable(editor.error));
        if (!blocks.isEmpty())
            view->setProperty(
                "adfContent",
                QJsonDocument::fromJson(R"({"version": 1, "type": "doc", "content": )" + blocks + "}")
                    .toVariant());
        QVERIFY(editor.show());
        auto *coordinator = view->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        QTRY_VERIFY_WITH_TIMEOUT(view->property("pageUsable").toBool(), testBound(30000));
        const QJsonObject kept = object(coordinator->withTypedKeys(typed));

        QMetaObject::invokeMethod(view, "focusEditor");
        auto *web = view->findChild<QQuickItem *>(u"editorWebView"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            web->hasActiveFocus()
                || (editor.window.activeFocusItem() && web->isAncestorOf(editor.window.activeFocusItem())),
            testBound(15000));
        // The page has taken each key once it answers the F24 sent after it, as the application
        // sends one.
        const auto settle = [&] {
            QSignalSpy fence(coordinator, &TipTapCoordinator::inputFenceSeen);
            QTest::keyClick(&editor.window, Qt::Key_F24);
            QVERIFY(QTest::qWaitFor([&] { return !fence.isEmpty(); }, testBound(15000)));
        };
        settle();
        pressSpelt(editor.window, typed, settle);
        QCOMPARE(QJsonDocument::fromJson(evaluate(*coordinator, u"JSON.stringify(window.editorAPI.getADF())"_s)
                                             .toString()
                                             .toUtf8())
                     .object(),
                 kept);
    }

    // A window that opens behind the one the user is in: the click into its editor comes, and
    // the page becomes usable, before the window is active; the keys typed once it is active
    // reach the page.
    void keysTypedOnceTheWindowIsActive()
    {
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);
        QQuickWindow front;
        front.resize(100, 100);
        front.show();
        EditorWindow editor(engine);
        QVERIFY2(editor.view, qPrintable(editor.error));
        QVERIFY(editor.show());
        front.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&front));
        QVERIFY(!editor.view->property("pageUsable").toBool());
        QTest::mouseClick(&editor.window, Qt::LeftButton, {}, QPoint(250, 150));
        QTRY_VERIFY_WITH_TIMEOUT(editor.view->property("pageUsable").toBool(), 30000);

        editor.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&editor.window));
        for (const QChar character : u"Straße 12"_s)
            typeKey(editor.window, character);
        QTRY_COMPARE_WITH_TIMEOUT(paragraphsText(object(editor.view->property("adfContent"))), u"Straße 12"_s,
                                  15000);
    }

    // A long description handed over as the document itself, as the description editor does:
    // the page gets exactly that document, whatever falls where its JSON is cut for the way
    // there (a character of two UTF-16 units, an escaped quote), the keys typed meanwhile land
    // after it, and the edit comes back as a document again.
    void aLongDocumentArrivesWholeWithTheKeysTypedMeanwhile_data()
    {
        QTest::addColumn<QString>("lead");
        QTest::newRow("as it falls") << QString();
        QTest::newRow("one unit further") << u"x"_s;
    }

    void aLongDocumentArrivesWholeWithTheKeysTypedMeanwhile()
    {
        QFETCH(QString, lead);
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);
        EditorWindow editor(engine);
        QQuickItem *view = editor.view;
        QVERIFY2(view, qPrintable(editor.error));
        auto *coordinator = view->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        // Over a megabyte of JSON: runs of emoji, quotes and backslashes across every cut.
        ADFDocument long_;
        for (int i = 0; i < 600; ++i) {
            const QString text = (i == 0 ? lead : QString()) + u"\"Zitat\" \\ "_s
                + QString(u"😀"_s).repeated(400) + u" Absatz %1"_s.arg(i + 1);
            long_.content.append(ADFNode::paragraph({ADFNode::text(text)}));
        }
        view->setProperty("adfContent", QVariant::fromValue(shareDocument(long_)));
        QVERIFY(editor.show());
        QQuickWindow &window = editor.window;
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(250, 150));
        for (const QChar character : u" Ende"_s)
            typeKey(window, character);
        QVERIFY(!view->property("pageUsable").toBool());

        ADFDocument expected = long_;
        expected.content.last() =
            ADFNode::paragraph({ADFNode::text(expected.content.last().plainText() + u" Ende"_s)});
        const auto written = [&] {
            const QVariant content = view->property("adfContent");
            const SharedADFDocument shared = content.value<SharedADFDocument>();
            return content.metaType() == QMetaType::fromType<SharedADFDocument>() && shared
                && *shared == expected;
        };
        QTRY_VERIFY_WITH_TIMEOUT(written(), 60000);
        QCOMPARE(coordinator->currentContent(), expected);
    }

    // A page that cannot be loaded never takes keys: the box says why and shows what was typed
    // meanwhile, and the owner's document is left alone.
    void aPageThatCannotLoadSaysSo()
    {
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);
        EditorWindow editor(engine);
        QQuickItem *view = editor.view;
        QVERIFY2(view, qPrintable(editor.error));
        auto *web = view->findChild<QQuickItem *>(u"editorWebView"_s);
        QVERIFY(web);
        web->setProperty("url", QUrl::fromLocalFile(u"/nonexistent/editor/index.html"_s));
        QVERIFY(editor.show());
        QQuickWindow &window = editor.window;

        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(250, 150));
        for (const QChar character : u"Notiz: Straße"_s)
            typeKey(window, character);
        auto *held = view->findChild<QQuickItem *>(u"heldKeys"_s);
        QVERIFY(held);
        QTRY_VERIFY_WITH_TIMEOUT(
            held->property("text").toString().startsWith(u"The editor could not be loaded: "_s), 30000);
        QVERIFY2(held->property("text").toString().endsWith(u"\n\nNotiz: Straße"_s),
                 qPrintable(held->property("text").toString()));
        QVERIFY(held->isVisible());
        QVERIFY(!view->property("pageUsable").toBool());
        QVERIFY(object(view->property("adfContent")).isEmpty());
    }

    // What the editor shows of the blocks it keeps as they came: a picture by its file's name
    // and size once the issue's attachments are known, a card by its data's name, a picture
    // from the web by its address.
    void showsFilesAndCards()
    {
        QQmlEngine engine;
        loadQmlAsTheApplication(engine);
        EditorWindow editor(engine);
        QQuickItem *view = editor.view;
        QVERIFY2(view, qPrintable(editor.error));
        QVERIFY(editor.show());
        auto *coordinator = view->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        // "https:\/\/" in the raw string: the meta-object compiler reads a bare "//" as a comment.
        view->setProperty("adfContent",
                          QJsonDocument::fromJson(R"({"version": 1, "type": "doc", "content": [
            {"type": "mediaSingle", "attrs": {"layout": "center"}, "content": [{"type": "media", "attrs": {"id": "a1b2", "type": "file", "collection": "c"}}]},
            {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "c3d4", "type": "file", "collection": "c"}}]},
            {"type": "paragraph", "content": [{"type": "inlineCard", "attrs": {"data": {"@type": "Document", "name": "Double chime on tablets"}}}]},
            {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"type": "external", "url": "https:\/\/tablets.example.test/chime.png"}}]}]})")
                              .object()
                              .toVariantMap());
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->currentContent().has_value(), 30000);
        const QString shown =
            u"Array.from(document.querySelectorAll('#editor .adf-text, #editor .adf-inline'))"
            ".map((element) => element.textContent).join(' | ')"_s;
        QCOMPARE(
            evaluate(*coordinator, shown).toString(),
            u"[attachment] | [attachment] | Double chime on tablets | https://tablets.example.test/chime.png"_s);

        // Sizes read as everywhere else in the application.
        ADFMediaContext context;
        context.setAttachments(
            {QVariantMap {
                 {"id", "10200"}, {"filename", "plan.png"}, {"size", 1500000}, {"mimeType", "image/png"}},
             QVariantMap {
                 {"id", "10201"}, {"filename", "notes.txt"}, {"size", 32}, {"mimeType", "text/plain"}}});
        context.setMediaIdToAttachmentId({{"a1b2", "10200"}, {"c3d4", "10201"}});
        view->setProperty("mediaContext", QVariant::fromValue(&context));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(*coordinator, shown).toString(),
            u"plan.png (%1 MB) | notes.txt (32 bytes) | Double chime on tablets | "
            "https://tablets.example.test/chime.png"_s.arg(QLocale().toString(1.5, 'f', 1)),
            10000);
    }

    // Where the editor sits in a window of 800 by 600; the sample site offers eight people for
    // "@", more than the list shows at once.
private:
    // An editor at `box` of a window of `size`, its page ready, "@" typed into it and the last
    // person of its list picked with Up.
    struct MentionListShown
    {
        test::SiteFixture site;
        UserService users {site.client};
        QQmlEngine engine;
        std::unique_ptr<EditorWindow> editor;
        MentionSuggestionViewModel *suggestions = nullptr;
        QQuickItem *list = nullptr;
    };
    static void showMentionList(MentionListShown &shown, QSize size, QRect box)
    {
        loadQmlAsTheApplication(shown.engine);
        shown.editor = std::make_unique<EditorWindow>(shown.engine);
        QQuickItem *view = shown.editor->view;
        QVERIFY2(view, qPrintable(shown.editor->error));
        QQuickWindow &window = shown.editor->window;
        window.resize(size);
        view->setPosition(box.topLeft());
        view->setSize(box.size());
        view->setProperty("userService", QVariant::fromValue(&shown.users));
        QVERIFY(shown.editor->show());
        QTRY_VERIFY_WITH_TIMEOUT(view->property("pageUsable").toBool(), 30000);
        QTest::mouseClick(&window, Qt::LeftButton, {}, box.center());
        auto *coordinator = view->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator);
        shown.suggestions = coordinator->mentionPanel();
        typeKey(window, u'@');
        QTRY_VERIFY_WITH_TIMEOUT((shown.list = findItemByName(window.contentItem(), u"mentionList"_s))
                                     && shown.list->isVisible() && shown.suggestions->items().size() == 8,
                                 15000);
        QTest::keyClick(&window, Qt::Key_Up);
        QTRY_COMPARE(shown.suggestions->selectedIndex(), 7);
        QVERIFY(QQuickTest::qWaitForPolish(&window));
    }

private slots:
    void mentionListStaysWholeInTheWindow_data()
    {
        QTest::addColumn<QRect>("box");
        // Whether the list opens above the caret, for lack of room below it.
        QTest::addColumn<bool>("above");
        QTest::newRow("room below") << QRect(100, 40, 500, 300) << false;
        QTest::newRow("at the window's bottom edge") << QRect(100, 480, 500, 120) << true;
        QTest::newRow("at the window's right edge") << QRect(600, 40, 200, 300) << false;
        QTest::newRow("in the bottom right corner") << QRect(620, 500, 180, 100) << true;
    }

    // "@" typed into the editor the user clicked into: every row of the list is drawn inside the
    // window, beside the caret and not over it, and the arrow keys and Return stay with the
    // editor: Up picks the last person, brought into sight, and Return inserts that person.
    void mentionListStaysWholeInTheWindow()
    {
        QFETCH(QRect, box);
        QFETCH(bool, above);
        MentionListShown shown;
        showMentionList(shown, QSize(800, 600), box);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *view = shown.editor->view;
        QQuickWindow &window = shown.editor->window;
        MentionSuggestionViewModel *suggestions = shown.suggestions;
        QQuickItem *list = shown.list;

        const QRectF windowArea(QPointF(0, 0), window.size());
        const QRectF listArea = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        QVERIFY2(windowArea.contains(listArea),
                 qPrintable(u"list at %1,%2 %3x%4"_s.arg(listArea.x())
                                .arg(listArea.y())
                                .arg(listArea.width())
                                .arg(listArea.height())));
        const QPointF caretBottom = view->mapToScene(suggestions->anchor());
        const qreal caretTop = caretBottom.y() - suggestions->caretHeight();
        QCOMPARE(above, listArea.bottom() <= caretTop);
        QVERIFY(above || listArea.top() >= caretBottom.y());
        QVERIFY(listArea.left() <= caretBottom.x() && caretBottom.x() <= listArea.right());

        // The highlighted last row and the row above it, in the drawn frame: both whole in the
        // list's visible part, the last one tinted.
        const auto row = [list](int index) {
            return findItem(list, [index](QQuickItem *item) {
                return item->property("index").toInt() == index && item->property("modelData").isValid();
            });
        };
        QQuickItem *last = row(7);
        QQuickItem *previous = row(6);
        QVERIFY(last && previous);
        const auto inSight = [&listArea](QQuickItem *shownRow) {
            return listArea.contains(
                shownRow->mapRectToScene(QRectF(0, 0, shownRow->width(), shownRow->height())));
        };
        QTRY_VERIFY2(inSight(last) && inSight(previous),
                     qPrintable(u"rows at %1 and %2"_s.arg(last->mapToScene(QPointF()).y())
                                    .arg(previous->mapToScene(QPointF()).y())));
        QVERIFY(QQuickTest::qWaitForPolish(&window));
        const QImage frame = window.grabWindow();
        const auto tint = [&frame](QQuickItem *item) {
            return frame.pixelColor(item->mapToScene(QPointF(4, item->height() / 2)).toPoint());
        };
        QVERIFY2(tint(last) != tint(previous), qPrintable(tint(last).name()));

        typeKey(window, u'\n');
        const auto written = [view] {
            return QJsonDocument(object(view->property("adfContent"))).toJson(QJsonDocument::Compact);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(written().contains(R"("text":"@Sam Quillfeather")"), written().constData(),
                                  15000);
        QTRY_VERIFY(!list->isVisible());
    }

    // Where the editor sits in a window of 800 by 320, too low for the list's eight rows on
    // either side of the caret.
    void mentionListFitsALowWindow_data()
    {
        QTest::addColumn<QRect>("box");
        QTest::newRow("more room below the caret") << QRect(100, 90, 500, 120);
        QTest::newRow("more room above the caret") << QRect(100, 200, 500, 120);
    }

    // "@" typed where neither side of the caret has room for the whole list: it is drawn inside
    // the window, as high as the room on its side, and the last person, picked with Up,
    // scrolls into sight in it.
    void mentionListFitsALowWindow()
    {
        QFETCH(QRect, box);
        MentionListShown shown;
        showMentionList(shown, QSize(800, 320), box);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow &window = shown.editor->window;
        MentionSuggestionViewModel *suggestions = shown.suggestions;
        QQuickItem *list = shown.list;

        const QRectF listArea = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        QVERIFY2(QRectF(QPointF(0, 0), window.size()).contains(listArea),
                 qPrintable(u"list at %1,%2 %3x%4"_s.arg(listArea.x())
                                .arg(listArea.y())
                                .arg(listArea.width())
                                .arg(listArea.height())));
        QVERIFY(listArea.height() < suggestions->panelHeight());
        QQuickItem *last = findItem(list, [](QQuickItem *item) {
            return item->property("index").toInt() == 7 && item->property("modelData").isValid();
        });
        QVERIFY(last);
        QTRY_VERIFY(listArea.contains(last->mapRectToScene(QRectF(0, 0, last->width(), last->height()))));
    }

    // Asked for by the environment and on the command line, the developer tools are still not
    // served once a page is up.
    void developerToolsStayOff()
    {
        QCOMPARE(qgetenv("QTWEBENGINE_REMOTE_DEBUGGING"), QByteArray());
        QVERIFY(!qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("remote-debugging"));
        for (quint16 port = debuggingPort; port <= debuggingPort + 3; ++port)
            QVERIFY2(!servesDeveloperTools(port), qPrintable(u"port %1"_s.arg(port)));
        for (const QString &argument : QCoreApplication::arguments())
            QVERIFY2(!argument.contains("remote-debugging"_L1), qPrintable(argument));
    }

    void remoteDebuggingArguments_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArrayList>("kept");
        QTest::newRow("none") << QByteArrayList {"quillmere", "--webEngineArgs", "--disable-gpu"}
                              << QByteArrayList {"quillmere", "--webEngineArgs", "--disable-gpu"};
        QTest::newRow("with equals") << QByteArrayList {"quillmere", "--webEngineArgs",
                                                        "--remote-debugging-port=9222"}
                                     << QByteArrayList {"quillmere", "--webEngineArgs"};
        QTest::newRow("value apart") << QByteArrayList {"quillmere", "--remote-debugging-port", "9222", "--x"}
                                     << QByteArrayList {"quillmere", "--x"};
        QTest::newRow("one dash") << QByteArrayList {"quillmere", "-remote-debugging-port=9222"}
                                  << QByteArrayList {"quillmere"};
        QTest::newRow("upper case") << QByteArrayList {"quillmere", "--Remote-Debugging-Port=9222"}
                                    << QByteArrayList {"quillmere"};
        QTest::newRow("address and pipe") << QByteArrayList {"quillmere", "--remote-debugging-address",
                                                             "0.0.0.0", "--remote-debugging-pipe"}
                                          << QByteArrayList {"quillmere"};
        QTest::newRow("flag then next flag")
            << QByteArrayList {"quillmere", "--remote-debugging-pipe", "--disable-gpu"}
            << QByteArrayList {"quillmere", "--disable-gpu"};
        QTest::newRow("address the app was opened with stays")
            << QByteArrayList {"quillmere", "--remote-debugging-pipe", "quillmere://callback?code=1"}
            << QByteArrayList {"quillmere", "quillmere://callback?code=1"};
        QTest::newRow("flag last") << QByteArrayList {"quillmere", "--remote-debugging-port"}
                                   << QByteArrayList {"quillmere"};
        QTest::newRow("only mentioned in a value")
            << QByteArrayList {"quillmere", "--user-agent=remote-debugging"}
            << QByteArrayList {"quillmere", "--user-agent=remote-debugging"};
    }

    void remoteDebuggingArguments()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArrayList, kept);
        QCOMPARE(withoutRemoteDebugging(arguments), kept);
    }

    // The environment's flags as one text, read with the engine's quotes and white space.
    void remoteDebuggingFlags_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("plain") << QByteArray("--disable-gpu --remote-debugging-port=22373")
                               << QByteArray("--disable-gpu");
        QTest::newRow("quoted flag") << QByteArray(R"("--remote-debugging-port=22373")") << QByteArray();
        QTest::newRow("quoted value")
            << QByteArray(R"(--remote-debugging-port="22373" --no-sandbox)") << QByteArray("--no-sandbox");
        QTest::newRow("quotes inside the name")
            << QByteArray(R"(--remote"-debugging-port"=22373)") << QByteArray();
        QTest::newRow("tab separated")
            << QByteArray("--disable-gpu\t--remote-debugging-port=22373") << QByteArray("--disable-gpu");
        QTest::newRow("tab and value apart")
            << QByteArray("--remote-debugging-port\t22373\t--no-sandbox") << QByteArray("--no-sandbox");
        QTest::newRow("tab before the flag")
            << QByteArray("--no-sandbox \t--remote-debugging-port=22373") << QByteArray("--no-sandbox");
        QTest::newRow("line break") << QByteArray("--no-sandbox\n--remote-debugging-pipe")
                                    << QByteArray("--no-sandbox");
        QTest::newRow("blank inside quotes")
            << QByteArray("\" --remote-debugging-port=22373\"") << QByteArray();
        QTest::newRow("quoted value with a space stays whole")
            << QByteArray(R"(--user-agent="a b" --remote-debugging-port=1)")
            << QByteArray(R"("--user-agent=a b")");
    }

    void remoteDebuggingFlags()
    {
        QFETCH(QByteArray, flags);
        QFETCH(QByteArray, kept);
        QCOMPARE(withoutRemoteDebuggingFlags(flags), kept);
    }
};

int main(int argc, char *argv[])
{
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", QByteArray::number(debuggingPort));
    // Quoted, as the engine still reads it.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--no-sandbox \"--remote-debugging-port=" + QByteArray::number(debuggingPort + 1) + '"');
    // The command line asks too, in both spellings; the test runner gets its own arguments.
    QByteArrayList asked {argv[0], "--webEngineArgs",
                          "--remote-debugging-port=" + QByteArray::number(debuggingPort + 2),
                          "--remote-debugging-port", QByteArray::number(debuggingPort + 3)};
    QList<char *> engineArguments;
    for (QByteArray &argument : asked)
        engineArguments.append(argument.data());
    engineArguments.append(nullptr);
    int engineArgumentCount = int(asked.size());
    startWebEngine(engineArgumentCount, engineArguments.data());
    QGuiApplication application(engineArgumentCount, engineArguments.data());
    TipTapEditorViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tiptapeditorview.moc"
