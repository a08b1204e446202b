#include "HeldAnswers.h"
#include "HeldInput.h"
#include "ServiceTestSupport.h"
#include "TipTapCoordinator.h"
#include "UserService.h"
#include "WebEngineEditorPage.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

// Where the scripts a test page holds wait: it stays as long as one of them does, so that one
// still held when the page goes ends with it, as the web view's do.
class HeldScripts : public QObject
{
    Q_OBJECT

public:
    bool pageClosed = false;

signals:
    void released();
};

// The editor page as the bridge sees it: every script is recorded; answers come from a table
// of script prefixes, or are held until the test releases them. Scripts still held when the
// page goes fail, as the web view's do.
class FakeEditorPage : public EditorPage
{
    Q_OBJECT

public:
    QStringList scripts;
    QHash<QString, Result> answers; // by script prefix
    // Answers to the next reads of the page's document, one each, before the table's.
    QList<Result> readsInTurn;
    bool inWindow = true;
    bool holdAnswers = false;
    qsizetype answered = 0;
    // Keys given to the page, as the page counts them.
    quint64 given = 0;

    FakeEditorPage() { connect(this, &FakeEditorPage::released, held.get(), &HeldScripts::released); }

    ~FakeEditorPage() override
    {
        held->pageClosed = true;
        emit held->released();
    }

    QCoro::Task<Result> evaluate(QString script) override
    {
        scripts.append(script);
        if (holdAnswers) {
            const std::shared_ptr<HeldScripts> waiting = held;
            co_await qCoro(waiting.get(), &HeldScripts::released);
            // Only what the frame holds is there once the page went.
            if (waiting->pageClosed)
                co_return Result {false, {}, u"The editor page was closed"_s};
        }
        ++answered;
        if (script.startsWith(u"JSON.stringify"_s) && !readsInTurn.isEmpty())
            co_return readsInTurn.takeFirst();
        for (auto it = answers.constBegin(); it != answers.constEnd(); ++it) {
            if (script.startsWith(it.key()))
                co_return *it;
        }
        co_return Result {true, {}, {}};
    }
    bool isInWindow() const override { return inWindow; }
    quint64 keysGiven() const override { return given; }
    // Keys are taken as they come; the mark after them is answered as the page's script does.
    bool sendInput(const QEvent &event) override
    {
        if (event.type() == QEvent::KeyPress && static_cast<const QKeyEvent &>(event).key() == Qt::Key_F24)
            emit fenceSent(++fences);
        return true;
    }

    QStringList scriptsStartingWith(const QString &prefix) const
    {
        QStringList matching;
        for (const QString &script : scripts) {
            if (script.startsWith(prefix))
                matching.append(script);
        }
        return matching;
    }

    // The page's answer to a read of its document, `document` being its JSON text or "null": with
    // how many keys the page had been given.
    static QString readAnswer(const QString &document, quint64 keys = 0)
    {
        return u"{\"keys\": %1, \"adf\": %2}"_s.arg(keys).arg(document);
    }
    void answerRead(const QString &document)
    {
        answers.insert(u"JSON.stringify"_s, {true, readAnswer(document), {}});
    }

signals:
    void released();
    void fenceSent(int fence);

private:
    int fences = 0;
    std::shared_ptr<HeldScripts> held = std::make_shared<HeldScripts>();
};

ADFDocument paragraphDocument(const QString &text)
{
    return ADFDocument {1, u"doc"_s, {ADFNode::paragraph({ADFNode::text(text)})}};
}

// A description with a panel and an image, as the site sends it.
const QByteArray richDocument = R"({"version": 1, "type": "doc", "content": [
    {"type": "panel", "attrs": {"panelType": "warning"}, "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Careful"}]}]},
    {"type": "mediaSingle", "attrs": {"layout": "center"}, "content": [{"type": "media", "attrs": {"id": "abc", "type": "file", "collection": "c", "width": 640, "height": 480}}]},
    {"type": "paragraph", "marks": [{"type": "alignment", "attrs": {"align": "center"}}], "content": [{"type": "text", "text": "Hello"}]}]})";

QString pushed(const std::optional<ADFDocument> &document)
{
    return document
        ? QString::fromUtf8(QJsonDocument(document->toJson().toObject()).toJson(QJsonDocument::Compact))
        : u"null"_s;
}

void message(TipTapCoordinator &coordinator, const QByteArray &json)
{
    coordinator.handleMessage(QString::fromUtf8(json));
}

// Holds back the push or read that waits for the next work off the window's thread to tell of
// itself once this is made (a document written for the page or read from it): the work ends,
// but what waits for it goes on only at release(), as on a busy machine whose window gets back
// to it only after a later one went on.
class HeldConversion : public QObject
{
public:
    HeldConversion() { QCoreApplication::instance()->installEventFilter(this); }
    ~HeldConversion() override { release(); }

    bool isHolding() const { return m_watcher; }

    void release()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        if (m_watcher)
            emit std::exchange(m_watcher, nullptr)->finished();
    }

protected:
    // The thread tells the one waiting through events to a watcher of its own; that watcher's are
    // kept from it.
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::FutureCallOut)
            return false;
        if (!m_watcher)
            m_watcher = qobject_cast<QFutureWatcherBase *>(receiver);
        return receiver == m_watcher;
    }

private:
    QPointer<QFutureWatcherBase> m_watcher;
};

// Keeps what a task ends with, without waiting for it: a task that never ends leaves it empty.
template<typename T>
QCoro::Task<> keepOutcome(QCoro::Task<T> task, std::optional<test::Outcome<T>> *outcome)
{
    *outcome = co_await test::capture(std::move(task));
}

} // namespace

class TipTapCoordinatorTest : public QObject
{
    Q_OBJECT

    FakeEditorPage *page = nullptr;
    std::unique_ptr<TipTapCoordinator> coordinator;

private slots:
    void init()
    {
        coordinator = std::make_unique<TipTapCoordinator>();
        page = new FakeEditorPage;
        page->setParent(coordinator.get());
        coordinator->setPage(page);
        // The page tells of the mark after keys a moment later, over its bridge.
        connect(page, &FakeEditorPage::fenceSent, coordinator.get(), [this](int fence) {
            QMetaObject::invokeMethod(
                coordinator.get(),
                [this, fence] {
                    coordinator->handleMessage(QVariantMap {
                        {u"type"_s, u"inputFence"_s}, {u"payload"_s, QVariantMap {{u"fence"_s, fence}}}});
                },
                Qt::QueuedConnection);
        });
    }

    void cleanup()
    {
        coordinator.reset();
        // Scripts the page still held fail now, not in a later test.
        QCoreApplication::sendPostedEvents();
    }

    // Documents go to the page and come back from it through one thread, in the order asked:
    // once a document pushed now has reached the page, whatever an earlier message set off has
    // been done with. A test that proves a message changed nothing checks after this.
    [[nodiscard]] bool markerReachedThePage()
    {
        coordinator->pushContent(paragraphDocument(u"marker"_s));
        return QTest::qWaitFor([this] { return !coordinator->isPushingContent(); }, 5000);
    }

    // "ready" before the load: the waiting document goes when the load ends, and only the last
    // of several waiting ones.
    void readyBeforeLoad()
    {
        coordinator->setDocument(paragraphDocument("first"));
        coordinator->setDocument(paragraphDocument("second"));
        message(*coordinator, R"({"type": "ready"})");
        QVERIFY(page->scriptsStartingWith("window.editorAPI.setADF").isEmpty());
        QCOMPARE(page->scriptsStartingWith("window.editorAPI.setEditable"),
                 QStringList {"window.editorAPI.setEditable(true)"});

        coordinator->navigationFinished(true);
        QTRY_COMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), 1);
        QVERIFY(page->scriptsStartingWith("window.editorAPI.setADF")
                    .at(0)
                    .startsWith("window.editorAPI.setADF(" + pushed(paragraphDocument("second")) + ");\n"));
        QVERIFY(page->scripts.last().contains("getElementById('editor-container')"));
        QCOMPARE(coordinator->currentContent(), paragraphDocument("second"));
    }

    void readyBeforeLoadWithoutDocument()
    {
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        QTRY_COMPARE(
            page->scriptsStartingWith("window.editorAPI.setADF"),
            QStringList {
                "window.editorAPI.setADF(null);\nvar __c = document.getElementById('editor-container'); "
                "if (__c) __c.scrollTop = 0;"});
        QCOMPARE(coordinator->currentContent(), std::nullopt);
    }

    // The usual order with the web channel: the load ends, then "ready". The editor must not
    // open empty over an existing description.
    void readyAfterLoad()
    {
        coordinator->setDocument(paragraphDocument("existing"));
        coordinator->navigationFinished(true);
        QVERIFY(page->scriptsStartingWith("window.editorAPI.setADF").isEmpty());
        coordinator->setDocument(paragraphDocument("newer"));
        message(*coordinator, R"({"type": "ready"})");
        QTRY_COMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), 1);
        QVERIFY(page->scripts.last().contains(pushed(paragraphDocument("newer"))));
        // A second "ready" sends nothing more.
        message(*coordinator, R"({"type": "ready"})");
        QVERIFY(markerReachedThePage());
        QCOMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), 2);
    }

    void equalDocumentsAreNotSentAgain()
    {
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        QTRY_COMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), 1);
        coordinator->setDocument(paragraphDocument("a"));
        QTRY_COMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), 2);
        coordinator->setDocument(paragraphDocument("a"));
        // Cleared by the owner: the page is cleared too, and the same document did not go
        // again before it.
        coordinator->setDocument(std::nullopt);
        QTRY_VERIFY(!coordinator->isPushingContent());
        QCOMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), 3);
        QVERIFY(page->scripts.last().startsWith("window.editorAPI.setADF(null)"));
    }

    // The owner goes back to what the page showed while another document is still on its way
    // there: that one goes too, so the page ends with the owner's, not with the one in flight.
    void aDocumentSetBackWhileAnotherIsOnItsWayIsSent()
    {
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        coordinator->setDocument(paragraphDocument("kept"));
        QTRY_COMPARE(coordinator->currentContent(), paragraphDocument("kept"));
        const qsizetype sent = page->scriptsStartingWith("window.editorAPI.setADF").size();

        page->holdAnswers = true;
        coordinator->setDocument(std::nullopt);
        QTRY_COMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), sent + 1);
        coordinator->setDocument(paragraphDocument("kept"));
        QTRY_COMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), sent + 2);
        QVERIFY(page->scripts.last().contains(pushed(paragraphDocument("kept"))));
        page->holdAnswers = false;
        emit page->released();
        QTRY_COMPARE(page->answered, page->scripts.size());
        QCOMPARE(coordinator->currentContent(), paragraphDocument("kept"));
    }

    // A long document goes to the page in slices, over several turns of the event loop; one
    // pushed meanwhile is the newer: the page ends with it, and the long one's slices are let go.
    void aDocumentPushedWhileALongOneGoesInSlicesStaysShown()
    {
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        QTRY_VERIFY_WITH_TIMEOUT(!coordinator->isPushingContent(), testBound(5000));
        ADFDocument long_;
        for (int i = 0; i < 3000; ++i)
            long_.content.append(ADFNode::paragraph({ADFNode::text(QString(u'a').repeated(100))}));
        page->holdAnswers = true;
        coordinator->setDocument(long_);
        QTRY_COMPARE_WITH_TIMEOUT(page->scriptsStartingWith("(window.__quillmereIncoming").size(), 1,
                                  testBound(5000));
        QVERIFY(coordinator->isPushingContent());
        coordinator->setDocument(paragraphDocument("newer"));
        QTRY_VERIFY_WITH_TIMEOUT(
            page->scripts.last().startsWith("window.editorAPI.setADF(" + pushed(paragraphDocument("newer"))),
            testBound(5000));
        page->holdAnswers = false;
        emit page->released();

        QTRY_VERIFY_WITH_TIMEOUT(!coordinator->isPushingContent(), testBound(5000));
        QCOMPARE(coordinator->currentContent(), paragraphDocument("newer"));
        QVERIFY(page->scriptsStartingWith("window.__quillmereIncoming").size() > 1);
        QVERIFY(page->scriptsStartingWith("window.editorAPI.setADF(JSON.parse").isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(page->scriptsStartingWith("delete window.__quillmereIncoming").size(), 1,
                                  testBound(5000));
    }

    // A document written for the page at once goes on before an earlier one whose writing ended
    // first but whose push the window has not got back to yet: the page ends with the newer, and
    // the earlier is let go, not shown over it.
    void aDocumentWrittenAtOnceOvertakesAnEarlierOne()
    {
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        QTRY_VERIFY_WITH_TIMEOUT(!coordinator->isPushingContent(), testBound(5000));
        // A long document read back keeps the thread busy: the earlier one's writing waits its
        // turn, and the push waits for it.
        ADFDocument long_;
        for (int i = 0; i < 10000; ++i)
            long_.content.append(ADFNode::paragraph({ADFNode::text(QString(u'a').repeated(100))}));
        page->answerRead(pushed(long_));
        std::optional<test::Outcome<std::optional<ADFDocument>>> read;
        keepOutcome(coordinator->getADFContent(), &read);
        QCoreApplication::sendPostedEvents();
        coordinator->setDocument(paragraphDocument(u"earlier"_s));
        HeldConversion held;
        QTRY_VERIFY_WITH_TIMEOUT(held.isHolding(), testBound(5000));

        coordinator->setDocument(paragraphDocument(u"newer"_s));
        QTRY_VERIFY_WITH_TIMEOUT(
            !page->scriptsStartingWith("window.editorAPI.setADF(" + pushed(paragraphDocument(u"newer"_s)))
                 .isEmpty(),
            testBound(10000));
        held.release();
        QTRY_VERIFY_WITH_TIMEOUT(!coordinator->isPushingContent(), testBound(5000));
        QVERIFY(page->scriptsStartingWith("window.editorAPI.setADF")
                    .last()
                    .startsWith("window.editorAPI.setADF(" + pushed(paragraphDocument(u"newer"_s))));
        QCOMPARE(coordinator->currentContent(), paragraphDocument(u"newer"_s));
        QTRY_VERIFY_WITH_TIMEOUT(read, testBound(5000));
    }

    // A document is written for the page and read back from it on a thread of its own: the call
    // returns to the event loop before that work is done, so a long description never stops
    // the window; what it ends with is the document all the same.
    void documentsAreWrittenAndReadOffTheWindowsThread()
    {
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        QTRY_VERIFY_WITH_TIMEOUT(!coordinator->isPushingContent(), testBound(5000));
        const qsizetype sent = page->scriptsStartingWith("(window.__quillmereIncoming").size();
        // Long enough that the thread cannot be done with it before the call returns.
        ADFDocument long_;
        for (int i = 0; i < 3000; ++i)
            long_.content.append(ADFNode::paragraph({ADFNode::text(QString(u'a').repeated(100))}));

        coordinator->setDocument(long_);
        QVERIFY(coordinator->isPushingContent());
        QCOMPARE(page->scriptsStartingWith("(window.__quillmereIncoming").size(), sent);
        QTRY_VERIFY_WITH_TIMEOUT(!coordinator->isPushingContent(), testBound(5000));
        QCOMPARE(coordinator->currentContent(), long_);

        page->answerRead(pushed(long_));
        QCoro::Task<std::optional<ADFDocument>> reading = coordinator->getADFContent();
        QVERIFY(!reading.isReady());
        const auto read = test::run(std::move(reading));
        QVERIFY(read.value);
        QCOMPARE(*read.value, std::optional(long_));
    }

    void anOlderReadNeverOverwritesANewerOne_data()
    {
        QTest::addColumn<QByteArray>("later");
        QTest::newRow("a later edit") << QByteArray(R"({"type": "contentChanged"})");
    }

    // Reads of the page may come back in another order than they went: the owner keeps the
    // newest one, never an older one that came back after it.
    void anOlderReadNeverOverwritesANewerOne()
    {
        QFETCH(QByteArray, later);
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        QTRY_VERIFY(!coordinator->isPushingContent());
        page->holdAnswers = true;
        message(*coordinator, R"({"type": "contentChanged"})");
        QTRY_COMPARE(page->scriptsStartingWith(u"JSON.stringify"_s).size(), 1);
        page->holdAnswers = false;
        page->answerRead(pushed(paragraphDocument(u"ab"_s)));
        message(*coordinator, later);
        QTRY_COMPARE(coordinator->document(), paragraphDocument(u"ab"_s));

        page->answerRead(pushed(paragraphDocument(u"a"_s)));
        emit page->released();
        QTRY_COMPARE(page->answered, page->scripts.size());
        QVERIFY(markerReachedThePage());
        QCOMPARE(coordinator->document(), paragraphDocument(u"ab"_s));
    }

    // A document the page refused does not count as shown, so it is sent again next time.
    void refusedDocumentIsSentAgain()
    {
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        QTRY_VERIFY(!coordinator->isPushingContent());
        page->answers.insert("window.editorAPI.setADF", {false, {}, "TypeError: bad"});
        coordinator->setDocument(paragraphDocument("a"));
        QTRY_COMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), 2);
        QCOMPARE(coordinator->currentContent(), std::nullopt);
        page->answers.remove("window.editorAPI.setADF");
        coordinator->setDocument(paragraphDocument("a"));
        QTRY_COMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), 3);
        QVERIFY(page->scriptsStartingWith("window.editorAPI.setADF")
                    .last()
                    .contains(pushed(paragraphDocument("a"))));
        QTRY_COMPARE(coordinator->currentContent(), paragraphDocument("a"));
    }

    // A page that could not take the owner's document says why and turns read-only; what it
    // reports meanwhile is not the owner's, so nothing of it is written back. The
    // next document it takes makes it editable again.
    void aPageThatCannotTakeTheDocumentTakesNoEdits()
    {
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        QTRY_VERIFY(!coordinator->isPushingContent());
        const QString failure = u"TypeError: (t.content || []).map is not a function"_s;
        page->answers.insert("window.editorAPI.setADF", {false, {}, failure});
        coordinator->setDocument(paragraphDocument("loaded"));
        QTRY_COMPARE(coordinator->contentFailure(), failure);
        QCOMPARE(page->scriptsStartingWith("window.editorAPI.setEditable").last(),
                 u"window.editorAPI.setEditable(false)"_s);

        // What the page holds instead: the empty editor, and a key typed into it.
        page->answerRead(pushed(paragraphDocument("X")));
        QSignalSpy written(coordinator.get(), &TipTapCoordinator::documentWritten);
        message(*coordinator, R"({"type": "contentChanged"})");
        QVERIFY(markerReachedThePage());
        QCOMPARE(coordinator->document(), paragraphDocument("loaded"));
        QVERIFY(written.isEmpty());

        page->answers.remove("window.editorAPI.setADF");
        coordinator->setDocument(paragraphDocument("another"));
        QTRY_COMPARE(coordinator->currentContent(), paragraphDocument("another"));
        QCOMPARE(coordinator->contentFailure(), QString());
        QTRY_COMPARE(page->scriptsStartingWith("window.editorAPI.setEditable").last(),
                     u"window.editorAPI.setEditable(true)"_s);
    }

    void contentChangedWritesTheDocument()
    {
        const ADFDocument rich = decodeJson<ADFDocument>(richDocument);
        coordinator->setDocument(rich);
        QSignalSpy written(coordinator.get(), &TipTapCoordinator::documentWritten);
        QSignalSpy edited(coordinator.get(), &TipTapCoordinator::contentEdited);

        // Before the load ends, changes are ignored: the page is not even read.
        message(*coordinator, R"({"type": "contentChanged"})");
        QVERIFY(page->scriptsStartingWith("JSON.stringify").isEmpty());

        coordinator->navigationFinished(true);
        message(*coordinator, R"({"type": "ready"})");
        // A user's keys reach the page only once it shows the document.
        QTRY_VERIFY(!coordinator->isPushingContent());
        // The page's edit changes only the text; everything else comes back as it went in.
        QJsonObject edit = QJsonDocument::fromJson(richDocument).object();
        QJsonArray content = edit.value("content").toArray();
        QJsonObject last = content.at(2).toObject();
        last.insert("content", QJsonArray {QJsonObject {{"type", "text"}, {"text", "Hello, world"}}});
        content.replace(2, last);
        edit.insert("content", content);
        page->answerRead(QString::fromUtf8(QJsonDocument(edit).toJson(QJsonDocument::Compact)));
        message(*coordinator, R"({"type": "contentChanged"})");
        QTRY_COMPARE(edited.size(), 1);
        QCOMPARE(written.size(), 1);
        QCOMPARE(page->scriptsStartingWith("JSON.stringify").size(), 1);
        QCOMPARE(coordinator->documentJson().toJsonObject(), edit);
        QCOMPARE(coordinator->currentContent(), coordinator->document());

        // The owner hands the same document back: nothing is sent. The same document read
        // again is no edit.
        const qsizetype sent = page->scriptsStartingWith("window.editorAPI.setADF").size();
        coordinator->setDocumentJson(edit.toVariantMap());
        message(*coordinator, R"({"type": "contentChanged"})");
        QVERIFY(markerReachedThePage());
        QCOMPARE(page->scriptsStartingWith("window.editorAPI.setADF").size(), sent + 1);
        QCOMPARE(page->scriptsStartingWith("JSON.stringify").size(), 2);
        QCOMPARE(edited.size(), 1);
    }

    void keysOnTheirWayIntoThePage_data()
    {
        // What the owner does while the page has not answered the keys yet.
        QTest::addColumn<QString>("meanwhile");
        // The owner's document once the page has answered.
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << QString() << u"Hallo Welt"_s;
        QTest::newRow("takes them, with a key more") << u"take"_s << u"Hallo Welt!"_s;
        QTest::newRow("shows another document") << u"another"_s << u"Anderes"_s;
    }

    // Keys given to the page are the owner's once the page answers them, or as soon as the owner
    // takes them: either way once. What the page answers after the owner took them, or after
    // it showed another document (another issue), is not written over the owner's.
    void keysOnTheirWayIntoThePage()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, shown);
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        coordinator->setDocument(paragraphDocument(u"Hallo"_s));
        QTRY_VERIFY(!coordinator->isPushingContent());
        const QString typedDocument = pushed(paragraphDocument(u"Hallo Welt"_s));
        page->answers.insert(u"window.editorAPI.focus"_s, {true, typedDocument, {}});
        page->answerRead(typedDocument);
        QSignalSpy typed(coordinator.get(), &TipTapCoordinator::typedIntoPage);

        HeldInput held;
        for (const QChar character : u" Welt"_s) {
            QKeyEvent key(QEvent::KeyPress, character.toUpper().unicode(), Qt::NoModifier,
                          QString(character));
            QCoreApplication::sendEvent(&held, &key);
        }
        page->holdAnswers = true;
        coordinator->focusAndType(&held);
        // The page tells of the edit too; its read waits as well.
        message(*coordinator, R"({"type": "contentChanged"})");
        if (meanwhile == u"take") {
            const QVariant kept = coordinator->withTypedKeys(u"!"_s);
            QCOMPARE(ADFDocument::fromJson(JsonReader(QJsonValue::fromVariant(kept))),
                     paragraphDocument(u"Hallo Welt!"_s));
            coordinator->setDocumentJson(kept);
        } else if (meanwhile == u"another") {
            coordinator->setDocument(paragraphDocument(u"Anderes"_s));
        }
        page->holdAnswers = false;
        emit page->released();
        QTRY_COMPARE(typed.size(), 1);
        QVERIFY(markerReachedThePage());

        QCOMPARE(coordinator->document(), paragraphDocument(shown));
        QVERIFY(!coordinator->withTypedKeys(QString()).isValid());
    }

    void lastEditOfAPageLeft_data()
    {
        // How the page answers the last read.
        QTest::addColumn<QString>("answer");
        // Whether the owner sets the other issue's document after the read was asked; an owner
        // whose document stays the same sets nothing.
        QTest::addColumn<bool>("setAgain");
        QTest::newRow("with the keys") << u"keys"_s << true;
        QTest::newRow("with the keys, nothing set again") << u"keys"_s << false;
        QTest::newRow("with nothing") << u"null"_s << true;
        QTest::newRow("with a failure") << u"failure"_s << true;
        QTest::newRow("never") << u"never"_s << true;
        QTest::newRow("never, with keys seen typed") << u"never, typed"_s << true;
    }

    // Keys the page took and has not told yet, when the owner moves on to another issue whose
    // document is the same empty one: the last read tells them with the tag it was given, a read
    // begun before is not written over the other issue's document, the page is given that
    // document again, also when the owner did not set it again, and a page that does not answer
    // is let go within the bound.
    void lastEditOfAPageLeft()
    {
        QFETCH(QString, answer);
        QFETCH(bool, setAgain);
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        QTRY_VERIFY(!coordinator->isPushingContent());
        if (answer == u"keys")
            page->answerRead(pushed(paragraphDocument(u"Entwurf zwei"_s)));
        else if (answer == u"null")
            page->answerRead(u"null"_s);
        else if (answer == u"failure")
            page->answers.insert(u"JSON.stringify"_s, {false, {}, u"ReferenceError: editorAPI"_s});
        QSignalSpy told(coordinator.get(), &TipTapCoordinator::lastEditRead);
        QSignalSpy written(coordinator.get(), &TipTapCoordinator::documentWritten);

        page->holdAnswers = true;
        const bool never = answer.startsWith(u"never");
        if (answer == u"never, typed")
            emit page->userTyped(u"Entwurf zwei"_s);
        message(*coordinator, R"({"type": "contentChanged"})");
        coordinator->readLastEdit(u"ORB-8"_s);
        QVERIFY(coordinator->isReadingLastEdit());
        const qsizetype lastRead = page->scripts.size() - 1;
        QVERIFY(page->scripts.at(lastRead).startsWith(u"JSON.stringify"_s));
        if (setAgain)
            coordinator->setDocument(std::nullopt);
        if (!never) {
            page->holdAnswers = false;
            emit page->released();
        }
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, testBound(10000));
        QVERIFY(!coordinator->isReadingLastEdit());
        QCOMPARE(told.constFirst().at(0), QVariant(u"ORB-8"_s));
        const QVariant document = told.constFirst().at(1);
        if (answer == u"never, typed") {
            // Past the bound, what was seen typed is kept, never nothing.
            QVERIFY(document.isValid());
            QCOMPARE(ADFDocument::fromJson(JsonReader(QJsonValue::fromVariant(document))),
                     paragraphDocument(u"Entwurf zwei"_s));
        } else if (answer == u"keys") {
            QCOMPARE(ADFDocument::fromJson(JsonReader(QJsonValue::fromVariant(document))),
                     paragraphDocument(u"Entwurf zwei"_s));
            // Whether the other issue's document was on its way before the read came back or
            // sent after it, the page is given it after the read.
            QTRY_VERIFY(std::any_of(
                page->scripts.cbegin() + lastRead + 1, page->scripts.cend(),
                [](const QString &script) { return script.startsWith(u"window.editorAPI.setADF(null)"_s); }));
        } else {
            QVERIFY(!document.isValid());
        }
        if (!never)
            QVERIFY(markerReachedThePage());
        QVERIFY(written.isEmpty());
        QCOMPARE(told.size(), 1);
    }

    // A page still being given the owner's document holds none of the user's text: it is not
    // read, or what it showed before (nothing, as loaded) would replace the owner's document.
    // The page has not answered the script that shows the document: a write that a busy
    // machine ends before the window gets back to it still leaves the push under way.
    void aPageTakingTheOwnersDocumentIsNotRead()
    {
        coordinator->setDocument(paragraphDocument(u"Die Beschreibung"_s));
        page->answerRead(pushed(ADFDocument()));
        QSignalSpy told(coordinator.get(), &TipTapCoordinator::lastEditRead);
        message(*coordinator, R"({"type": "ready"})");
        page->holdAnswers = true;
        coordinator->navigationFinished(true);
        QTRY_VERIFY_WITH_TIMEOUT(!page->scriptsStartingWith(u"window.editorAPI.setADF("_s).isEmpty(),
                                 testBound(5000));
        QVERIFY(coordinator->isPushingContent());

        QVERIFY(!coordinator->readLastEdit(u"ORB-14"_s));
        page->holdAnswers = false;
        emit page->released();
        QTRY_VERIFY_WITH_TIMEOUT(!coordinator->isPushingContent(), testBound(5000));
        QVERIFY(markerReachedThePage());
        QVERIFY(told.isEmpty());
        QCOMPARE(coordinator->document(), paragraphDocument(u"Die Beschreibung"_s));
    }

    void lastReadWaitsForTheKeysOnTheirWay_data()
    {
        // What reached the page since it was last read: an input method's text, which the page
        // does not count, or a key it counts, as HeldInput spells it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("counted");
        // How many answers of the page count fewer keys than it was given, or show none of
        // the committed text.
        QTest::addColumn<int>("answersBefore");
        QTest::addColumn<bool>("send");
        QTest::newRow("text committed") << u"Entwurf"_s << false << 2 << false;
        QTest::newRow("text committed, for a send") << u"Entwurf"_s << false << 2 << true;
        QTest::newRow("key, answered late") << u"!"_s << true << 2 << false;
        QTest::newRow("key, answered late, for a send") << u"!"_s << true << 2 << true;
        // Keys that change no text are in once the page counts them, and hold nothing up.
        const QList<std::pair<const char *, QString>> unchanging {
            {"End", QString(HeldInput::end)},
            {"Left", QString(HeldInput::left)},
            {"Ctrl+Home", QString(HeldInput::documentStart)},
            {"Shift+Left", QString(HeldInput::selectLeft)},
            {"Backspace at the start", QString(HeldInput::backspace)},
            {"Delete at the end", QString(HeldInput::forwardDelete)},
        };
        for (const auto &[name, key] : unchanging) {
            QTest::addRow("%s, for a send", name) << key << true << 0 << true;
            QTest::addRow("%s, answered late, for a send", name) << key << true << 1 << true;
        }
        QTest::newRow("End") << QString(HeldInput::end) << true << 0 << false;
    }

    // Keys the page took reach its document on a way of their own, behind the ones before them:
    // a last read that the page answers before they are in it is asked again, and tells them,
    // a send too. The page's own count says when a key is in, also one that changes nothing.
    void lastReadWaitsForTheKeysOnTheirWay()
    {
        QFETCH(QString, typed);
        QFETCH(bool, counted);
        QFETCH(int, answersBefore);
        QFETCH(bool, send);
        coordinator->setDocument(paragraphDocument(u"Hallo"_s));
        message(*coordinator, R"({"type": "ready"})");
        coordinator->navigationFinished(true);
        QTRY_VERIFY(!coordinator->isPushingContent());
        const bool changesText = HeldInput::spellsText(typed);
        const ADFDocument made = paragraphDocument(u"Hallo"_s + (changesText ? typed : QString()));
        page->given = counted ? 1 : 0;
        emit page->userTyped(typed, page->given);
        const EditorPage::Result before {
            true, FakeEditorPage::readAnswer(pushed(paragraphDocument(u"Hallo"_s))), {}};
        for (int answer = 0; answer < answersBefore; ++answer)
            page->readsInTurn.append(before);
        page->answers.insert(u"JSON.stringify"_s,
                             {true, FakeEditorPage::readAnswer(pushed(made), page->given), {}});
        QSignalSpy told(coordinator.get(), &TipTapCoordinator::lastEditRead);
        QSignalSpy keptUnsent(coordinator.get(), &TipTapCoordinator::sendKeptUnsent);

        QVERIFY(coordinator->readLastEdit(u"ORB-8"_s, send));
        QTRY_COMPARE_WITH_TIMEOUT(told.size() + keptUnsent.size(), 1, testBound(12000));
        QVERIFY2(keptUnsent.isEmpty(), "the send was given up on");
        const QVariant document = told.constFirst().at(1);
        if (changesText)
            QCOMPARE(ADFDocument::fromJson(JsonReader(QJsonValue::fromVariant(document))), made);
        else
            QVERIFY2(!document.isValid(), "a key that changes nothing was told as text");
        QCOMPARE(page->scriptsStartingWith(u"JSON.stringify"_s).size(), answersBefore + 1);
        QVERIFY(!coordinator->isStalled());
        QCOMPARE(coordinator->inputNotice(), QString());
    }

    // A read that fails, finds nothing or brings something that is not ADF never touches the
    // owner's document.
    void failedReadsChangeNothing_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("script failed") << false << QVariant();
        QTest::newRow("null") << true << QVariant(u"null"_s);
        QTest::newRow("not a string") << true << QVariant(5);
        QTest::newRow("not ADF") << true << QVariant(u"{\"keys\": 0, \"adf\": {\"type\": \"doc\"}}"_s);
        QTest::newRow("not JSON") << true << QVariant(u"{"_s);
    }

    void failedReadsChangeNothing()
    {
        QFETCH(bool, ok);
        QFETCH(QVariant, value);
        coordinator->setDocument(paragraphDocument("keep me"));
        coordinator->navigationFinished(true);
        message(*coordinator, R"({"type": "ready"})");
        page->answers.insert("JSON.stringify", {ok, value, "ReferenceError: editorAPI"});
        QSignalSpy written(coordinator.get(), &TipTapCoordinator::documentWritten);
        QSignalSpy edited(coordinator.get(), &TipTapCoordinator::contentEdited);
        message(*coordinator, R"({"type": "contentChanged"})");
        QTRY_COMPARE(page->scriptsStartingWith("JSON.stringify").size(), 1);
        QVERIFY(markerReachedThePage());
        QCOMPARE(coordinator->document(), paragraphDocument("keep me"));
        QVERIFY(written.isEmpty());
        QVERIFY(edited.isEmpty());
    }

    void editabilityOnlyAfterReady()
    {
        coordinator->setEditable(false);
        QVERIFY(QCoro::waitFor(test::capture(coordinator->sendEditable(false))).value);
        QVERIFY(page->scripts.isEmpty());
        message(*coordinator, R"({"type": "ready"})");
        QCOMPARE(page->scriptsStartingWith("window.editorAPI.setEditable"),
                 QStringList {"window.editorAPI.setEditable(false)"});
    }

    void malformedMessagesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("not JSON") << QByteArray("{type");
        QTest::newRow("type not a string") << QByteArray(R"({"type": 3})");
        QTest::newRow("no type") << QByteArray(R"({"payload": {}})");
        QTest::newRow("unknown type") << QByteArray(R"({"type": "explode"})");
        QTest::newRow("selection without integer")
            << QByteArray(R"({"type": "mentionUpdateSelection", "payload": {"selectedIndex": "2"}})");
        QTest::newRow("selection without payload") << QByteArray(R"({"type": "mentionUpdateSelection"})");
        QTest::newRow("suggestions without payload")
            << QByteArray(R"({"type": "mentionSuggest", "payload": 3})");
    }

    void malformedMessagesChangeNothing()
    {
        QFETCH(QByteArray, json);
        QSignalSpy ready(coordinator.get(), &TipTapCoordinator::isReadyChanged);
        message(*coordinator, json);
        QVERIFY(markerReachedThePage());
        QCOMPARE(page->scripts.size(), 1);
        QVERIFY(ready.isEmpty());
        QCOMPARE(coordinator->mentionPanel()->selectedIndex(), 0);
        QVERIFY(!coordinator->mentionPanel()->isShown());
    }

    void suggestionPanel()
    {
        MentionSuggestionViewModel *panel = coordinator->mentionPanel();
        message(*coordinator, R"({"type": "mentionSuggest", "payload": {
            "items": [{"accountId": "a1", "displayName": "Ann"}, {"accountId": "b2", "displayName": "Bob"}],
            "selectedIndex": 1, "rect": {"x": 40, "y": 100}}})");
        QVERIFY(panel->isShown());
        QCOMPARE(panel->items(), (QList<MentionItem> {{"a1", "Ann"}, {"b2", "Bob"}}));
        QCOMPARE(panel->selectedIndex(), 1);
        QCOMPARE(panel->anchor(), QPointF(40, 118));
        QCOMPARE(panel->panelHeight(), 76.0);

        QSignalSpy selection(panel, &MentionSuggestionViewModel::selectedIndexChanged);
        message(*coordinator, R"({"type": "mentionUpdateSelection", "payload": {"selectedIndex": 0}})");
        message(*coordinator, R"({"type": "mentionUpdateSelection", "payload": {"selectedIndex": 0}})");
        QCOMPARE(selection.size(), 1);

        // A click hides the panel before the page is told.
        bool shownWhenTold = true;
        connect(page, &QObject::objectNameChanged, this, [] {});
        panel->commit(1);
        shownWhenTold = panel->isShown();
        QVERIFY(!shownWhenTold);
        QTRY_COMPARE(page->scripts.last(), u"window.editorAPI.commitMention(1)"_s);

        message(
            *coordinator,
            R"({"type": "mentionSuggest", "payload": {"items": [{"accountId": "a1", "displayName": "Ann"}], "rect": {"x": 1, "y": 2, "height": 10}}})");
        QCOMPARE(panel->anchor(), QPointF(1, 12));
        QCOMPARE(panel->selectedIndex(), 0);
        message(*coordinator, R"({"type": "mentionSuggestEnd"})");
        QVERIFY(!panel->isShown());
    }

    void suggestionPayloads_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QPointF>("anchor");
        QTest::newRow("empty items hide") << QByteArray(R"({"items": []})") << false << QPointF();
        QTest::newRow("items not a list hide") << QByteArray(R"({"items": "Ann"})") << false << QPointF();
        QTest::newRow("a non-string value empties the list") << QByteArray(
            R"({"items": [{"accountId": "a", "displayName": "A"}, {"accountId": 5, "displayName": "B"}]})")
                                                             << false << QPointF();
        QTest::newRow("no rect") << QByteArray(R"({"items": [{"accountId": "a", "displayName": "A"}]})")
                                 << true << QPointF(0, 0);
        QTest::newRow("rect of another shape")
            << QByteArray(R"({"items": [{"accountId": "a", "displayName": "A"}], "rect": {"x": "1"}})")
            << true << QPointF(0, 0);
        QTest::newRow("missing key reads empty")
            << QByteArray(R"({"items": [{"displayName": "A"}], "rect": {"y": 2}})") << true << QPointF(0, 20);
    }

    void suggestionPayloads()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, shown);
        QFETCH(QPointF, anchor);
        message(
            *coordinator,
            R"({"type": "mentionSuggest", "payload": {"items": [{"accountId": "z", "displayName": "Z"}], "rect": {"x": 9, "y": 9}}})");
        message(*coordinator, R"({"type": "mentionSuggest", "payload": )" + payload + "}");
        QCOMPARE(coordinator->mentionPanel()->isShown(), shown);
        if (shown)
            QCOMPARE(coordinator->mentionPanel()->anchor(), anchor);
    }

    void noPanelOutsideAWindow()
    {
        page->inWindow = false;
        message(
            *coordinator,
            R"({"type": "mentionSuggest", "payload": {"items": [{"accountId": "a", "displayName": "A"}]}})");
        QVERIFY(!coordinator->mentionPanel()->isShown());
    }

    void panelHeight_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("height");
        QTest::newRow("none") << 0 << 42.0;
        QTest::newRow("one") << 1 << 42.0;
        QTest::newRow("two") << 2 << 76.0;
        QTest::newRow("six") << 6 << 212.0;
        QTest::newRow("seven") << 7 << 220.0;
    }

    void panelHeight()
    {
        QFETCH(int, count);
        QFETCH(qreal, height);
        MentionSuggestionViewModel panel;
        panel.show(QList<MentionItem>(count, MentionItem {"a", "A"}), 0, {}, 18);
        QCOMPARE(panel.panelHeight(), height);
    }

    // Each answer names the question it belongs to, as the page numbered it.
    void mentionSearchWithoutService()
    {
        message(*coordinator, R"({"type": "mentionSearch", "payload": {"query": "an", "id": 4}})");
        message(*coordinator, R"({"type": "mentionSearch", "payload": {"query": "ann"}})");
        QTRY_COMPARE(page->scripts,
                     (QStringList {"window.editorAPI.provideMentionResults([], 4)",
                                   "window.editorAPI.provideMentionResults([])"}));
    }

    // Against the fake Jira Cloud: at most eight people, each with the largest avatar it has;
    // a failed search answers with nobody.
    void mentionSearch()
    {
        test::SiteFixture fixture;
        UserService users(fixture.client);
        coordinator->setUserService(&users);
        QJsonArray found;
        for (int i = 0; i < 12; ++i)
            found.append(
                QJsonObject {{"accountId", u"id-%1"_s.arg(i)}, {"displayName", u"Person %1"_s.arg(i)}});
        found.replace(
            0,
            QJsonObject {{"accountId", "id-0"},
                         {"displayName", "Ann"},
                         {"avatarUrls",
                          QJsonObject {{"24x24", "https://a.test/24"}, {"16x16", "https://a.test/16"}}}});
        fixture.answerPlatform("GET", u"user/search"_s, [found](const FakeJiraServer::Request &) {
            return FakeJiraServer::Response::json(found);
        });

        message(*coordinator, R"({"type": "mentionSearch", "payload": {"query": "per"}})");
        QTRY_COMPARE_WITH_TIMEOUT(page->scriptsStartingWith("window.editorAPI.provideMentionResults").size(),
                                  1, testBound(10000));
        const QString script = page->scripts.last();
        const QByteArray json = script.mid(script.indexOf('(') + 1).chopped(1).toUtf8();
        const QJsonArray results = QJsonDocument::fromJson(json).array();
        QCOMPARE(results.size(), 8);
        QCOMPARE(results.at(0).toObject(),
                 (QJsonObject {
                     {"accountId", "id-0"}, {"displayName", "Ann"}, {"avatarUrl", "https://a.test/24"}}));
        QVERIFY(!results.at(1).toObject().contains("avatarUrl"));
        QCOMPARE(fixture.platformRequests("GET", u"user/search"_s).last().queryValue("query"), u"per"_s);

        fixture.failPlatform("GET", u"user/search"_s, 400);
        message(*coordinator, R"({"type": "mentionSearch"})");
        QTRY_COMPARE_WITH_TIMEOUT(page->scriptsStartingWith("window.editorAPI.provideMentionResults").size(),
                                  2, testBound(10000));
        QCOMPARE(page->scripts.last(), u"window.editorAPI.provideMentionResults([])"_s);
        QCOMPARE(fixture.platformRequests("GET", u"user/search"_s).last().queryValue("query"), u""_s);
    }

    // The answer to an older search than the latest is dropped, even when it comes last; the
    // latest one's answer names its question.
    void staleMentionSearchIsDropped()
    {
        test::SiteFixture fixture;
        UserService users(fixture.client);
        coordinator->setUserService(&users);
        fixture.answerPlatform("GET", u"user/search"_s, [](const FakeJiraServer::Request &request) {
            const QString query = request.queryValue("query");
            return FakeJiraServer::Response::json(
                QJsonArray {QJsonObject {{"accountId", query}, {"displayName", query}}});
        });
        // Only the first search is held: its answer comes after the second's.
        const auto held = std::chrono::milliseconds(400);
        fixture.server.injectFault("GET", fixture.site.platformPattern(u"user/search"_s), {.delay = held});
        message(*coordinator, R"({"type": "mentionSearch", "payload": {"query": "a", "id": 1}})");
        QTRY_COMPARE_WITH_TIMEOUT(fixture.platformRequests("GET", u"user/search"_s).size(), 1,
                                  testBound(10000));
        message(*coordinator, R"({"type": "mentionSearch", "payload": {"query": "an", "id": 2}})");
        QTRY_COMPARE_WITH_TIMEOUT(page->scriptsStartingWith("window.editorAPI.provideMentionResults").size(),
                                  1, testBound(10000));
        QCOMPARE(
            page->scripts.last(),
            u"window.editorAPI.provideMentionResults([{\"accountId\":\"an\",\"displayName\":\"an\"}], 2)"_s);
        QVERIFY(waitForHeldAnswers(fixture.server, held));
        QCOMPARE(page->scriptsStartingWith("window.editorAPI.provideMentionResults").size(), 1);
    }

    // The web view's side: scripts run wrapped, and what runJavaScript hands back decides.
    void webEnginePageAnswers()
    {
        WebEngineEditorPage webPage;
        QSignalSpy requested(&webPage, &WebEngineEditorPage::evaluationRequested);
        auto first = test::capture(webPage.evaluate(u"1 + 1"_s));
        auto second = test::capture(webPage.evaluate(u"throw 1"_s));
        QCOMPARE(requested.size(), 2);
        QVERIFY(requested.at(0).at(1).toString().contains(u"eval)([\"1 + 1\"][0])"_s));
        webPage.complete(requested.at(1).at(0).toInt(), QVariantMap {{"ok", false}, {"error", "Error: 1"}});
        webPage.complete(requested.at(0).at(0).toInt(), QVariantMap {{"ok", true}, {"value", 2}});
        const auto firstResult = QCoro::waitFor(std::move(first));
        const auto secondResult = QCoro::waitFor(std::move(second));
        QVERIFY(firstResult.value);
        QVERIFY(firstResult.value->ok);
        QCOMPARE(firstResult.value->value, QVariant(2));
        QVERIFY(secondResult.value);
        QVERIFY(!secondResult.value->ok);
        QCOMPARE(secondResult.value->error, u"Error: 1"_s);
        QVERIFY(!WebEngineEditorPage::resultOf(QVariant()).ok);
    }

    // Closing the view's page fails the scripts still waiting for an answer, from the event loop
    // rather than from inside the page's destructor; a script answered just before it closed
    // still gets its answer.
    void closedWebEnginePageFailsWaitingScripts()
    {
        auto *webPage = new WebEngineEditorPage;
        QSignalSpy requested(webPage, &WebEngineEditorPage::evaluationRequested);
        std::optional<test::Outcome<EditorPage::Result>> answered;
        std::optional<test::Outcome<EditorPage::Result>> waiting;
        std::optional<test::Outcome<EditorPage::Result>> answeredAsItClosed;
        keepOutcome(webPage->evaluate(u"1"_s), &answered);
        keepOutcome(webPage->evaluate(u"2"_s), &waiting);
        keepOutcome(webPage->evaluate(u"3"_s), &answeredAsItClosed);
        webPage->complete(requested.at(0).at(0).toInt(), QVariantMap {{"ok", true}, {"value", 1}});
        QTRY_VERIFY(answered);
        webPage->complete(requested.at(2).at(0).toInt(), QVariantMap {{"ok", true}, {"value", 3}});
        delete webPage;
        QVERIFY(!waiting && !answeredAsItClosed);
        QTRY_VERIFY(waiting && answeredAsItClosed);
        QVERIFY(waiting->value);
        QVERIFY(!waiting->value->ok);
        QCOMPARE(waiting->value->error, u"The editor page was closed"_s);
        QVERIFY(answered->value->ok);
        QVERIFY(answeredAsItClosed->value);
        QVERIFY(answeredAsItClosed->value->ok);
        QCOMPARE(answeredAsItClosed->value->value, QVariant(3));
    }

    // The coordinator's reads and writes end when the page closes under them, also when the
    // coordinator goes with it; a read that was cut off writes nothing.
    void closedPageEndsTheCoordinatorsScripts_data()
    {
        QTest::addColumn<bool>("withCoordinator");
        QTest::newRow("page closed") << false;
        QTest::newRow("coordinator closed with its page") << true;
    }

    void closedPageEndsTheCoordinatorsScripts()
    {
        QFETCH(bool, withCoordinator);
        auto *webPage = new WebEngineEditorPage(coordinator.get());
        coordinator->setPage(webPage);
        QSignalSpy requested(webPage, &WebEngineEditorPage::evaluationRequested);
        QSignalSpy written(coordinator.get(), &TipTapCoordinator::documentWritten);
        coordinator->setDocument(paragraphDocument("mine"));
        coordinator->navigationFinished(true);
        message(*coordinator, R"({"type": "ready"})");
        message(*coordinator, R"({"type": "contentChanged"})");
        std::optional<test::Outcome<std::optional<ADFDocument>>> read;
        std::optional<test::Outcome<void>> pushed;
        keepOutcome(coordinator->getADFContent(), &read);
        keepOutcome(coordinator->pushContent(paragraphDocument("other")), &pushed);
        // Documents reach the page once they are written off the window's thread; the waiting
        // one may be let go for the newer.
        QTRY_VERIFY(!requested.isEmpty() && requested.last().at(1).toString().contains(u"other"_s));

        if (withCoordinator)
            coordinator.reset();
        else
            delete webPage;
        QTRY_VERIFY(read && pushed);
        QVERIFY(read->value && pushed->value);
        QCOMPARE(*read->value, std::nullopt);
        QVERIFY(written.isEmpty());
        if (withCoordinator)
            return;
        QCOMPARE(coordinator->document(), paragraphDocument("mine"));
        QCOMPARE(coordinator->currentContent(), std::nullopt);
    }
};

// The keys held for the page are held by an item, which needs the GUI application.
QTEST_MAIN(TipTapCoordinatorTest)
#include "tst_tiptapcoordinator.moc"
