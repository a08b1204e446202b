/*
 * Builds the QML ADFRendererView in a real window and checks what a user would see and click.
 * init() makes a new fixture with a fake server, an engine and a window for each test, show()
 * creates the view from a document, and helpers walk the item tree to collect visible texts,
 * labels and pictures. Views are built over several frames and pictures arrive over the network,
 * so the tests wait with the QTRY macros. Warnings that mention QML are gathered on the way, and
 * cleanup() fails the test if there were any.
 */
#include "ADFMediaContext.h"
#include "ApplicationQml.h"
#include "AttachmentImageProvider.h"
#include "PngBytes.h"
#include "ServiceTestSupport.h"

#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// Refers to the plugin by name so that the linker keeps it and its types are registered; otherwise
// the import in show() could not find the module in a static build.
Q_IMPORT_QML_PLUGIN(Quillmere_RichTextPlugin)

using namespace quillmere;
using namespace quillmere::test;
using namespace Qt::StringLiterals;

namespace {

// Filled by recordWarnings(), emptied in init() and compared in cleanup(), so each test answers
// for its own warnings.
QStringList qmlWarnings;

// Collects messages above info level that contain "qml" in any case, which also matches file names
// ending in .qml. Every message is still printed, because an installed handler takes the place of
// Qt's default output.
void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // A picture that cannot be loaded is reported by Qt's own Image; the tile shows it as a file.
    const bool failedPicture = message.contains(u"QQuickImage: "_s);
    if (type != QtDebugMsg && type != QtInfoMsg && message.contains(u"qml"_s, Qt::CaseInsensitive)
        && !failedPicture)
        qmlWarnings.append(message);
    fprintf(stderr, "%s\n", qPrintable(message));
}

// Lists the item itself and then its descendants, parents before children. It follows
// childItems(), the visual tree, because items made by QML need not be QObject children of the
// item they are shown in.
void collect(QQuickItem *item, QList<QQuickItem *> &items)
{
    items.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, items);
}

// Matches by class name, since Qt Quick's text and image classes are private and have no public
// header to cast with. isVisible() is also false when an ancestor is hidden, so items in a hidden
// branch are left out.
QList<QQuickItem *> visibleItems(QQuickItem *root, const char *className)
{
    QList<QQuickItem *> all;
    collect(root, all);
    QList<QQuickItem *> matching;
    for (QQuickItem *item : all) {
        if (item->inherits(className) && item->isVisible())
            matching.append(item);
    }
    return matching;
}

// The view of one media node, once it is built.
QQuickItem *mediaView(QQuickItem *root, const QString &mediaId)
{
    // An item without a mediaId property gives an empty string, so the id passed in must not be
    // empty: it would match the first item of the tree. The result is null until the view has been
    // built, which lets callers poll for it.
    QList<QQuickItem *> all;
    collect(root, all);
    const auto found = std::find_if(all.cbegin(), all.cend(), [&](QQuickItem *item) {
        return item->property("mediaId").toString() == mediaId;
    });
    return found == all.cend() ? nullptr : *found;
}

// Reads the plain characters through getText(), because the text property of a rich text edit
// holds markup. An edit that is visible but empty still adds an entry, so the size of the list is
// the number of visible edits.
QStringList texts(QQuickItem *root)
{
    QStringList result;
    for (QQuickItem *edit : visibleItems(root, "QQuickTextEdit")) {
        QString text;
        // The arguments must match the signature getText(int, int) exactly, because invokeMethod()
        // finds the method by name and argument types at run time. On a mismatch the text would
        // stay empty.
        QMetaObject::invokeMethod(edit, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                                  Q_ARG(int, edit->property("length").toInt()));
        result.append(text);
    }
    return result;
}

// Every text a user sees, in the order of the view's items: runs of document text and labels.
QStringList shownTexts(QQuickItem *root)
{
    // Edits and labels are gathered in one walk so that their order is that of the view; two
    // separate searches would lose how they interleave. Empty texts are skipped here, unlike in
    // texts().
    QList<QQuickItem *> all;
    collect(root, all);
    QStringList result;
    for (QQuickItem *item : all) {
        if (!item->isVisible())
            continue;
        QString text;
        if (item->inherits("QQuickTextEdit"))
            QMetaObject::invokeMethod(item, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                                      Q_ARG(int, item->property("length").toInt()));
        else if (item->inherits("QQuickText"))
            text = item->property("text").toString();
        if (!text.isEmpty())
            result.append(text);
    }
    return result;
}

QVariant json(const QByteArray &text)
{
    // Text that does not parse gives an empty map instead of an error, so a typing mistake in a
    // test document shows up as a view without content.
    return QJsonDocument::fromJson(text).object().toVariantMap();
}

// Shared by rendersEveryBlock() and aBlockThatChangesItsKind(). It gives nine text edits: heading,
// paragraph, two list items, panel, code, two table cells and the inside of the expand. The second
// media node has an id that matches no attachment.
const QByteArray description = R"({"version": 1, "type": "doc", "content": [
    {"type": "heading", "attrs": {"level": 1}, "content": [{"type": "text", "text": "Release plan"}]},
    {"type": "paragraph", "content": [{"type": "text", "text": "Read "}, {"type": "text", "text": "this", "marks": [{"type": "strong"}]}]},
    {"type": "orderedList", "content": [
        {"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "first"}]}]},
        {"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "second"}]}]}]},
    {"type": "panel", "attrs": {"panelType": "warning"}, "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Careful"}]}]},
    {"type": "codeBlock", "attrs": {"language": "swift"}, "content": [{"type": "text", "text": "let a = 1"}]},
    {"type": "table", "content": [{"type": "tableRow", "content": [
        {"type": "tableHeader", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "H1"}]}]},
        {"type": "tableCell", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "C1"}]}]}]}]},
    {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "10200", "type": "file", "width": 800, "height": 600}}]},
    {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "nowhere", "type": "file"}}]},
    {"type": "expand", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "inside"}]}]}]})";

} // namespace

class ADFRendererViewTest : public QObject
{
    Q_OBJECT

    SiteFixture *fixture = nullptr;
    // Made in init() and deleted in cleanup(), in an order that matters there.
    QQmlEngine *engine = nullptr;
    QQuickWindow *window = nullptr;

    // Creates the view inside the window and returns it, or logs the errors and returns null,
    // which each caller checks first. The view is 560 wide, and the positions expected by the
    // alignment test rest on that width.
    QQuickItem *show(const QVariant &document, ADFMediaContext *context = nullptr)
    {
        QQmlComponent component(engine);
        component.setData("import Quillmere.RichText\nADFRendererView { width: 560 }", QUrl());
        if (!component.isReady()) {
            qWarning() << component.errors();
            return nullptr;
        }
        // The document and the context are set while the object is being created, so the view's
        // bindings see them from the start and never run with the defaults first.
        auto *view = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{"document", document}, {"mediaContext", QVariant::fromValue(context)}}));
        if (!view) {
            qWarning() << component.errors();
            return nullptr;
        }
        // Owned by the window's content, so the window takes it along.
        view->setParent(window->contentItem());
        // The QObject parent set above only settles ownership. It takes the visual parent to put
        // the view into the scene, where it is laid out, drawn and clicked.
        view->setParentItem(window->contentItem());
        return view;
    }

private slots:
    void initTestCase()
    {
        // The style has to be chosen before the first QML that uses Qt Quick Controls is loaded,
        // so this cannot wait for init().
        QQuickStyle::setStyle(u"Fusion"_s);
        qInstallMessageHandler(recordWarnings);
    }

    void init()
    {
        // Cleared before anything is created, so that warnings from setting up the engine count
        // for this test as well.
        qmlWarnings.clear();
        fixture = new SiteFixture;
        // The fake server answers the thumbnail request with a green picture of 80 by 60. Its 4:3
        // shape matches the sizes in the media nodes, so the picture fills its tile exactly.
        fixture->answerPlatform("GET", u"attachment/thumbnail/10200"_s, [](const FakeJiraServer::Request &) {
            return FakeJiraServer::Response::raw(pngBytes(QSize(80, 60), Qt::green), "image/png");
        });
        engine = new QQmlEngine;
        loadQmlAsTheApplication(*engine);
        // The engine takes ownership of the provider, which in turn uses the fixture's client.
        engine->addImageProvider(AttachmentImageProvider::providerId,
                                 new AttachmentImageProvider(&fixture->client));
        window = new QQuickWindow;
        window->resize(600, 1200);
        window->show();
    }

    void cleanup()
    {
        // The order is the reverse of the dependencies: the window takes the view with it while
        // the engine still exists, the engine then deletes the image provider, and the client that
        // provider points to goes last with the fixture.
        delete window;
        delete engine;
        delete fixture;
        // Compared after everything is gone, so that warnings raised while the view is torn down
        // are caught too.
        QCOMPARE(qmlWarnings, QStringList());
    }

    void nothingToShow_data()
    {
        QTest::addColumn<QVariant>("document");
        QTest::addColumn<bool>("noDescription");
        // A null pointer in the QVariant reaches QML as null, the value of a description that is
        // not there.
        QTest::newRow("absent") << QVariant::fromValue(nullptr) << true;
        QTest::newRow("no content") << json(R"({"version": 1, "type": "doc", "content": []})") << true;
        // A document with a paragraph in it counts as a description even if the paragraph is
        // empty: the label stays hidden, and the view shows nothing and has no height.
        QTest::newRow("one empty paragraph")
            << json(R"({"version": 1, "type": "doc", "content": [{"type": "paragraph"}]})") << false;
    }

    void nothingToShow()
    {
        QFETCH(QVariant, document);
        QFETCH(bool, noDescription);
        QQuickItem *view = show(document);
        QVERIFY(view);
        QQuickItem *label = view->findChild<QQuickItem *>(u"noDescription"_s);
        QCOMPARE(label->isVisible(), noDescription);
        QVERIFY(texts(view).isEmpty());
        if (!noDescription)
            QCOMPARE(view->height(), 0.0);
    }

    // A picture without an address is a file row at once; other files are rows from the start.
    // A video's size reads as it does everywhere else, in every locale.
    void mediaThatIsNoPicture()
    {
        // Makes the check at the end of the test speak of this test's requests alone.
        fixture->server.clearReceivedRequests();
        ADFMediaContext context;
        context.setAttachments(
            {QVariantMap {{"id", "10209"}, {"filename", "broken.png"}, {"mimeType", "image/png"}},
             QVariantMap {{"id", "10300"}, {"filename", "notes.pdf"}, {"mimeType", "application/pdf"}},
             QVariantMap {{"id", "10400"}, {"filename", "demo.mp4"}, {"mimeType", "video/mp4"}, {"size", 32}},
             QVariantMap {{"id", "10500"}, {"filename", "SHOUT.PNG"}, {"mimeType", "IMAGE/PNG"}}});
        QQuickItem *view =
            show(json(R"({"version": 1, "type": "doc", "content": [{"type": "mediaGroup", "content": [
            {"type": "media", "attrs": {"id": "10209"}}, {"type": "media", "attrs": {"id": "10300"}},
            {"type": "media", "attrs": {"id": "10400"}}, {"type": "media", "attrs": {"id": "10500"}}]}]})"),
                 &context);
        QVERIFY(view);
        // Run again at each try of the macro below, so it reads the labels as they are at that
        // moment and not once at the start.
        const auto labels = [view] {
            QStringList texts;
            for (QQuickItem *label : visibleItems(view, "QQuickText"))
                texts.append(label->property("text").toString());
            return texts;
        };
        // The parentheses around the list keep the preprocessor from splitting it at its commas.
        // Only the video brings a size, so only it has a second label, and the picture type
        // written in capitals gives a file row like the others.
        QTRY_COMPARE_WITH_TIMEOUT(
            labels(), (QStringList {"broken.png", "notes.pdf", "demo.mp4", "32 bytes", "SHOUT.PNG"}), 10000);
        // Checked after the rows have appeared; before that, the lack of images would prove
        // nothing.
        QVERIFY(visibleItems(view, "QQuickImage").isEmpty());
        QVERIFY(fixture->server.receivedRequests().isEmpty());
    }

    // A checklist shows each task's box ticked or not, with its inline date and status.
    void checklistShowsItsState()
    {
        QQuickItem *view = show(json(R"({"version": 1, "type": "doc", "content": [
            {"type": "taskList", "attrs": {"localId": "l"}, "content": [
                {"type": "taskItem", "attrs": {"localId": "a", "state": "DONE"}, "content": [
                    {"type": "text", "text": "Release "}, {"type": "status", "attrs": {"text": "done", "color": "green"}}]},
                {"type": "taskItem", "attrs": {"localId": "b", "state": "TODO"}, "content": [
                    {"type": "text", "text": "Planned for "}, {"type": "date", "attrs": {"timestamp": "1582156800000"}}]}]}]})"));
        QVERIFY(view);
        // Waits for both items, so that the at() calls below stay within the list.
        QTRY_COMPARE(texts(view).size(), 2);
        QCOMPARE(texts(view).at(0), u"Release \u00a0DONE\u00a0"_s);
        // The expected text uses the same default locale as the view, so the test holds on any
        // machine. The day is the UTC day of the timestamp.
        QCOMPARE(texts(view).at(1),
                 u"Planned for "_s + QLocale().toString(QDate(2020, 2, 20), QLocale::ShortFormat));
        QList<bool> checked;
        QList<QQuickItem *> all;
        collect(view, all);
        // The boxes are found by their object name and come in document order, so the first value
        // belongs to the task that is done.
        for (QQuickItem *item : all) {
            if (item->objectName() == u"taskBox"_s && item->isVisible())
                checked.append(item->property("checked").toBool());
        }
        QCOMPARE(checked, (QList<bool> {true, false}));
        QStringList labels;
        for (QQuickItem *label : visibleItems(view, "QQuickText"))
            labels.append(label->property("text").toString());
        // A type in brackets is what a node gets when it has no view of its own, so these labels
        // would mean that the list was not recognised.
        QVERIFY(!labels.contains(u"[taskList]"_s));
        QVERIFY(!labels.contains(u"[taskItem]"_s));
    }

    // The detail panel makes the renderer before the issue's attachments (and a comment's media
    // map) arrive: the tile follows them when they do.
    void mediaFindsAttachmentsThatArriveLater_data()
    {
        QTest::addColumn<QString>("mediaId");
        QTest::addColumn<QVariantMap>("map");
        QTest::newRow("attachment id") << u"10200"_s << QVariantMap();
        // The node carries a media id that is no attachment id, so the picture can appear only
        // after the map has arrived as well.
        QTest::newRow("media id mapped to the attachment")
            << u"6f0c1b7e-2d45-4a55-9a0e-51d2b7c3e001"_s
            << QVariantMap {{u"6f0c1b7e-2d45-4a55-9a0e-51d2b7c3e001"_s, u"10200"_s}};
    }

    void mediaFindsAttachmentsThatArriveLater()
    {
        QFETCH(QString, mediaId);
        QFETCH(QVariantMap, map);
        ADFMediaContext context;
        context.setApiClient(&fixture->client);
        // The %1 is filled with the media id of the row. The node's 80 by 60 is small enough for
        // the tile to keep that size.
        const QString document = QString::fromLatin1(R"({"version": 1, "type": "doc", "content": [
            {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "%1", "type": "file", "width": 80, "height": 60}}]}]})");
        QQuickItem *view = show(json(document.arg(mediaId).toUtf8()), &context);
        QVERIFY(view);
        // The media block is built, and shows nothing while it has no attachment.
        QTRY_VERIFY(mediaView(view, mediaId));
        QVERIFY(visibleItems(view, "QQuickImage").isEmpty());

        // Both setters are called after the view exists, so the tile has to react to the changes;
        // nothing here creates it again or sets the document once more.
        context.setAttachments(
            {QVariantMap {{"id", "10200"},
                          {"filename", "plan.png"},
                          {"mimeType", "image/png"},
                          {"thumbnail", "https://site.test/rest/api/3/attachment/thumbnail/10200"}}});
        context.setMediaIdToAttachmentId(map);
        QQuickItem *image = nullptr;
        // The image is looked up afresh at each try, since it does not exist at first. value(0)
        // gives null for an empty list, and the && then skips reading the status. Status 1 is
        // Image.Ready.
        QTRY_VERIFY_WITH_TIMEOUT((image = visibleItems(view, "QQuickImage").value(0))
                                     && image->property("status").toInt() == 1,
                                 10000);
        QCOMPARE(image->property("paintedWidth").toReal(), 80.0);
        QTRY_VERIFY(view->height() >= 60);
    }

    // Each kind of node a document may hold shows what it says: never nothing, and never only its
    // type where it carries a text, a name or an address.
    void everyNodeIsSeen_data()
    {
        // The content array alone; everyNodeIsSeen() puts the surrounding document around it.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("shown");
        // The documents write "https:\/\/": the meta-object compiler reads a bare "//" in a raw
        // string as a comment.
        QTest::newRow("inline cards, by their data's name and by address")
            << QByteArray(R"([{"type": "paragraph", "content": [{"type": "text", "text": "Same report: "},
                {"type": "inlineCard", "attrs": {"data": {"@type": "Document", "name": "Double chime on tablets", "url": "https:\/\/support.example.test/cases/4412"}}},
                {"type": "text", "text": " and "}, {"type": "inlineCard", "attrs": {"url": "https:\/\/tablets.example.test/kiosk/notes"}}]}])")
            << QStringList {
                   u"Same report: Double chime on tablets and https://tablets.example.test/kiosk/notes"_s};
        // Cards also occur as blocks of their own. The name or title in their data is shown if
        // there is one, and the address otherwise.
        QTest::newRow("cards as blocks: data with a title, a block card, an embed card")
            << QByteArray(
                   R"([{"type": "inlineCard", "attrs": {"data": {"@type": "Object", "title": "Kiosk notes"}}},
                {"type": "blockCard", "attrs": {"url": "https:\/\/example.test/block"}},
                {"type": "embedCard", "attrs": {"url": "https:\/\/example.test/embed", "layout": "center"}},
                {"type": "blockCard", "attrs": {"data": {"name": "Runbook"}}}])")
            << QStringList {u"Kiosk notes"_s, u"https://example.test/block"_s,
                            u"https://example.test/embed"_s, u"Runbook"_s};
        // An external picture has no attachment to load, so its address is shown as text.
        QTest::newRow("external picture")
            << QByteArray(R"([{"type": "mediaSingle", "attrs": {"layout": "center"}, "content": [
                {"type": "media", "attrs": {"type": "external", "url": "https:\/\/tablets.example.test/kiosk/chime-timeline.png", "width": 640, "height": 320}}]}])")
            << QStringList {u"https://tablets.example.test/kiosk/chime-timeline.png"_s};
        QTest::newRow("nested document") << QByteArray(
            R"([{"type": "doc", "version": 1, "content": [{"type": "paragraph", "content": [{"type": "text", "text": "inner"}]}]}])")
                                         << QStringList {u"inner"_s};
        // Without a text, a mention shows its id behind an "@", both within a paragraph and as a
        // block.
        QTest::newRow("mentions without text, inline and as a block") << QByteArray(
            R"([{"type": "paragraph", "content": [{"type": "text", "text": "Ask "}, {"type": "mention", "attrs": {"id": "5b10ac8d82e05b22cc7d4ef5"}}]},
                {"type": "mention", "attrs": {"id": "712020:abc"}}])")
                                                                      << QStringList {
                                                                             u"Ask @5b10ac8d82e05b22cc7d4ef5"_s,
                                                                             u"@712020:abc"_s};
        // The type is unknown, but the node has a text at its top level, and that is shown instead
        // of the type.
        QTest::newRow("unknown inline node with text") << QByteArray(
            R"([{"type": "paragraph", "content": [{"type": "text", "text": "Seen "}, {"type": "futureInline", "text": "from the future"}]}])")
                                                       << QStringList {u"Seen from the future"_s};
    }

    void everyNodeIsSeen()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, shown);
        QQuickItem *view = show(json(R"({"version": 1, "type": "doc", "content": )" + content + "}"));
        QVERIFY(view);
        // Compares the whole list, so an extra label such as a type in brackets fails the test
        // just as a missing text does.
        QTRY_COMPARE(shownTexts(view), shown);
    }

    // An aligned paragraph or heading starts its text where the alignment puts it.
    void alignmentMarkIsApplied_data()
    {
        QTest::addColumn<QByteArray>("block");
        // The start of the text must lie from this x up to, but not including, the next column's.
        // In a view 560 wide, a short centred word starts a little left of 280, hence 200 to 300.
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("to");
        QTest::newRow("paragraph, centred") << QByteArray(
            R"({"type": "paragraph", "marks": [{"type": "alignment", "attrs": {"align": "center"}}], "content": [{"type": "text", "text": "mid"}]})")
                                            << 200.0 << 300.0;
        QTest::newRow("heading, at the end") << QByteArray(
            R"({"type": "heading", "attrs": {"level": 2}, "marks": [{"type": "alignment", "attrs": {"align": "end"}}], "content": [{"type": "text", "text": "end"}]})")
                                             << 450.0 << 560.0;
        QTest::newRow("paragraph, unaligned")
            << QByteArray(R"({"type": "paragraph", "content": [{"type": "text", "text": "start"}]})") << 0.0
            << 1.0;
    }

    void alignmentMarkIsApplied()
    {
        QFETCH(QByteArray, block);
        QFETCH(qreal, from);
        QFETCH(qreal, to);
        QQuickItem *view = show(json(R"({"version": 1, "type": "doc", "content": [)" + block + "]}"));
        QVERIFY(view);
        QQuickItem *edit = nullptr;
        // The edit exists before it has its final width. Reading positions earlier would measure a
        // layout that is still to change.
        QTRY_VERIFY((edit = visibleItems(view, "QQuickTextEdit").value(0)) && edit->width() > 500);
        QRectF first;
        // The rectangle of position 0 is where the first character starts, in the edit's own
        // coordinates.
        QMetaObject::invokeMethod(edit, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        QVERIFY2(first.x() >= from && first.x() < to, qPrintable(QString::number(first.x())));
    }

    // "10⁴" and "H₂O" in a paragraph and in a heading, as the window draws them: the raised
    // "4" and the lowered "2" are whole glyphs at about three quarters of their neighbours'
    // size, the "4" above the "0" and the "2" below the "H".
    void subAndSuperscriptAreDrawnWhole_data()
    {
        // Both rows share one content, so paragraph and heading differ in their font size but not
        // in their characters or positions.
        QTest::addColumn<QByteArray>("block");
        const QByteArray content =
            R"("content": [{"type": "text", "text": "for about 10"},
            {"type": "text", "text": "4", "marks": [{"type": "subsup", "attrs": {"type": "sup"}}]},
            {"type": "text", "text": " recipes of H"},
            {"type": "text", "text": "2", "marks": [{"type": "subsup", "attrs": {"type": "sub"}}]},
            {"type": "text", "text": "O"}])";
        QTest::newRow("paragraph") << R"({"type": "paragraph", )" + content + "}";
        QTest::newRow("heading") << R"({"type": "heading", "attrs": {"level": 2}, )" + content + "}";
    }

    void subAndSuperscriptAreDrawnWhole()
    {
        QFETCH(QByteArray, block);
        QQuickItem *view = show(json(R"({"version": 1, "type": "doc", "content": [)" + block + "]}"));
        QVERIFY(view);
        // Below the window's edge, which would cut what rises above the text's first line.
        view->setY(40);
        QQuickItem *edit = nullptr;
        QTRY_VERIFY((edit = visibleItems(view, "QQuickTextEdit").value(0)) && edit->width() > 500);
        // Polishing settles the layout of the items. Without the wait the frame could be grabbed
        // while text is still to be placed.
        QVERIFY(QQuickTest::qWaitForPolish(window));
        const QImage frame = window->grabWindow();
        QVERIFY(!frame.isNull());
        // The plain text drops the raising and lowering, so the "4" follows the "10" directly. The
        // positions worked out further down rely on this exact string.
        const QString text = texts(view).value(0);
        QCOMPARE(text, u"for about 104 recipes of H2O"_s);

        // The box of the pixels drawn for the character at `position`, within its advance and a
        // line above and below its own.
        const QColor paper = frame.pixelColor(edit->mapToScene(QPointF(edit->width() - 2, 2)).toPoint());
        const auto ink = [&](int position) {
            QRectF from;
            QRectF to;
            QMetaObject::invokeMethod(edit, "positionToRectangle", Q_RETURN_ARG(QRectF, from),
                                      Q_ARG(int, position));
            QMetaObject::invokeMethod(edit, "positionToRectangle", Q_RETURN_ARG(QRectF, to),
                                      Q_ARG(int, position + 1));
            // Takes in a line above and a line below, so that a raised or lowered glyph is not cut
            // off: a character at y 40 with a height of 20 is searched from 20 to 80. The cut with
            // the frame keeps pixelColor() inside the image.
            const QRect area = edit->mapRectToScene(QRectF(from.x(), from.y() - from.height(),
                                                           to.x() - from.x(), 3 * from.height()))
                                   .toAlignedRect()
                                   .intersected(frame.rect());
            QRect box;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor pixel = frame.pixelColor(x, y);
                    // The differences of the three channels are added up, so the sum goes up to
                    // 765. The limit of 240 leaves out the faint pixels at smoothed edges, which
                    // would make the box larger than the glyph looks.
                    const int difference = qAbs(pixel.red() - paper.red())
                        + qAbs(pixel.green() - paper.green()) + qAbs(pixel.blue() - paper.blue());
                    if (difference > 240)
                        box |= QRect(x, y, 1, 1);
                }
            }
            // Stays empty if no pixel differs enough. Uniting an empty box with the first pixel
            // gives that pixel alone, so no start value is needed.
            return box;
        };
        // Puts the measured boxes into the failure message, as a failed ratio alone would not tell
        // which glyph was off.
        const auto describe = [](const char *name, const QRect &box) {
            return u"%1 at %2,%3 %4x%5"_s.arg(QLatin1String(name))
                .arg(box.x())
                .arg(box.y())
                .arg(box.width())
                .arg(box.height());
        };
        // "104" starts at position 10, so the "0" is at 11 and the "4" at 12. In the same way
        // "H2O" starts at 25 and its "2" is at 26.
        const qsizetype number = text.indexOf(u"104"_s);
        const QRect zero = ink(int(number) + 1);
        const QRect four = ink(int(number) + 2);
        const qsizetype water = text.indexOf(u"H2O"_s);
        const QRect letter = ink(int(water));
        const QRect two = ink(int(water) + 1);
        const QString boxes = describe("0", zero) + u"; "_s + describe("4", four) + u"; "_s
            + describe("H", letter) + u"; "_s + describe("2", two);
        // The ratios below mean something only if the two full-size glyphs were found, so this
        // comes first.
        QVERIFY2(!zero.isEmpty() && !letter.isEmpty(), qPrintable(boxes));
        // For a "0" 20 pixels high, the "4" has to be 12 to 18 high. A glyph with its top cut off
        // would fall below that range, and one at full size would exceed it.
        QVERIFY2(four.height() >= zero.height() * 0.6 && four.height() <= zero.height() * 0.9,
                 qPrintable(boxes));
        QVERIFY2(two.height() >= letter.height() * 0.6 && two.height() <= letter.height() * 0.9,
                 qPrintable(boxes));
        // The small digits are both measured against the "0", a digit of the same font, because
        // the width of an "H" says little about that of a "2".
        QVERIFY2(four.width() >= zero.width() * 0.5, qPrintable(boxes));
        QVERIFY2(two.width() >= zero.width() * 0.5, qPrintable(boxes));
        // Raised and lowered by a good part of the line's glyphs, as marks of a few points do.
        QVERIFY2(four.bottom() <= zero.bottom() - zero.height() / 3, qPrintable(boxes));
        // Y grows downwards, so a lower glyph has the larger bottom. With an "H" 20 pixels high,
        // the "2" must end at least 4 pixels below it.
        QVERIFY2(two.bottom() >= letter.bottom() + letter.height() / 5, qPrintable(boxes));
    }

    // A description of 20,000 paragraphs makes the views of its first page only, a frame's
    // share at a time; "Show more" adds the next page.
    void hugeDocumentShowsAPageAtATime()
    {
        QVariantList content;
        // Counting from 1 makes the number in a text equal to the place of its paragraph, so the
        // last text shown also tells how many there are.
        for (int i = 1; i <= 20000; ++i) {
            content.append(QVariantMap {
                {"type", "paragraph"},
                {"content",
                 QVariantList {QVariantMap {{"type", "text"}, {"text", u"Paragraph %1"_s.arg(i)}}}}});
        }
        QQuickItem *view = show(QVariantMap {{"version", 1}, {"type", "doc"}, {"content", content}});
        QVERIFY(view);
        // Null while the button is missing or hidden, so it can serve as the condition of a wait.
        // It searches the whole tree anew each time, as the button may be made late.
        const auto more = [view] {
            QList<QQuickItem *> all;
            collect(view, all);
            for (QQuickItem *item : all) {
                if (item->objectName() == u"showMoreBlocks"_s && item->isVisible())
                    return item;
            }
            return static_cast<QQuickItem *>(nullptr);
        };
        // The button marks a finished page. The count after it is compared without waiting, so the
        // button must not show before all 200 paragraphs are there.
        QTRY_VERIFY_WITH_TIMEOUT(more(), 20000);
        QCOMPARE(texts(view).size(), 200);
        QCOMPARE(texts(view).last(), u"Paragraph 200"_s);

        // The button is brought into the window and pressed.
        QQuickItem *button = more();
        QVERIFY(button);
        // Moves the view up by the button's distance from its top, so the button lands at the
        // window's upper edge. A page of 200 paragraphs is longer than the window, and a click has
        // to fall within it.
        view->setY(-button->mapToItem(view, QPointF(0, 0)).y());
        // Looked up again after the move, so that the click goes to the button as it stands now.
        QVERIFY((button = more()));
        const QPointF centre(button->width() / 2, button->height() / 2);
        // mouseClick() on a window takes window coordinates, which are the scene's, so the centre
        // of the button is mapped first.
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(centre).toPoint());
        // The second page is added to the first and does not replace it: 200 + 200 makes 400. The
        // button then returns, as there are more paragraphs to come.
        QTRY_COMPARE_WITH_TIMEOUT(texts(view).size(), 400, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(more(), 20000);
        QCOMPARE(texts(view).last(), u"Paragraph 400"_s);
    }

    // A document changed while it is shown, as the editor's box changes it with each key held
    // for its page: a block that becomes another kind (a line emptied, a list where a line was)
    // is drawn as its new kind.
    void aBlockThatChangesItsKind()
    {
        QQuickItem *view = show(json(description));
        QVERIFY(view);
        // Waits until the first document is fully built, so that the change below meets finished
        // blocks.
        QTRY_COMPARE(texts(view).size(), 9);
        // The first three blocks all change their kind in place: the heading becomes an empty
        // paragraph, the paragraph a list, and the list a paragraph. The rest of the old document
        // has to go. The empty paragraph adds no text, so two are left.
        view->setProperty("document", json(R"({"version": 1, "type": "doc", "content": [
            {"type": "paragraph"},
            {"type": "bulletList", "content": [{"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "one"}]}]}]},
            {"type": "paragraph", "content": [{"type": "text", "text": "first"}]}]})"));
        QTRY_COMPARE(texts(view), (QStringList {"one", "first"}));
    }

    void rendersEveryBlock()
    {
        ADFMediaContext context;
        context.setApiClient(&fixture->client);
        context.setAttachments(
            {QVariantMap {{"id", "10200"},
                          {"filename", "plan.png"},
                          {"mimeType", "image/png"},
                          {"thumbnail", "https://site.test/rest/api/3/attachment/thumbnail/10200"}}});
        QQuickItem *view = show(json(description), &context);
        QVERIFY(view);
        // The signal is declared in QML and has no C++ member to point to, so the spy takes it by
        // its signature. It must be listening before the click.
        QSignalSpy activated(view, SIGNAL(mediaActivated(QVariant)));

        QTRY_COMPARE(texts(view),
                     (QStringList {"Release plan", "Read this", "first", "second", "Careful", "let a = 1",
                                   "H1", "C1", "inside"}));
        QStringList labels;
        for (QQuickItem *label : visibleItems(view, "QQuickText"))
            labels.append(label->property("text").toString());
        // The numbers of the ordered list are labels beside the items and not part of their text,
        // which is why they are missing from the list above.
        QVERIFY(labels.contains(u"1."_s));
        QVERIFY(labels.contains(u"2."_s));
        // The language of the code block is shown in capitals.
        QVERIFY(labels.contains(u"SWIFT"_s));
        // The expand has its type as a label, and the paragraph inside it was found among the
        // texts, so its content is open to the reader.
        QVERIFY(labels.contains(u"[expand]"_s));
        QVERIFY(!labels.contains(u"No description"_s));

        // The exact comparison also proves that no other block draws an icon; the one expected
        // belongs to the warning panel.
        QStringList icons;
        for (QQuickItem *icon : visibleItems(view, "quillmere::SymbolIcon"))
            icons.append(icon->property("name").toString());
        QCOMPARE(icons, QStringList {"exclamationmark.triangle"});

        // The image arrives through the authorised download, at its tile's size; a click hands
        // the attachment to the host.
        QQuickItem *image = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((image = visibleItems(view, "QQuickImage").value(0))
                                     && image->property("status").toInt() == 1,
                                 10000);
        // Points to the image provider and not to the site, since a plain download by the Image
        // would lack the client's authorisation.
        QCOMPARE(image->property("source").toUrl(), QUrl(u"image://attachment/thumbnail/10200"_s));
        // The node says 800 by 600, which the tile limits to 400 wide and so 300 high. The picture
        // sent is 80 by 60, of the same shape, and is painted over the whole tile.
        QCOMPARE(image->width(), 400.0);
        QCOMPARE(image->property("paintedHeight").toReal(), 300.0);
        QTest::mouseClick(window, Qt::LeftButton, {}, image->mapToScene(QPointF(10, 10)).toPoint());
        QCOMPARE(activated.size(), 1);
        // The signal carries the attachment's whole record, so the host can open it without a
        // second lookup.
        QCOMPARE(activated.at(0).at(0).toMap().value("filename"), "plan.png");
    }
};

// Windows and items need a GUI application, which this main creates before the first test runs.
QTEST_MAIN(ADFRendererViewTest)
#include "tst_adfrendererview.moc"
