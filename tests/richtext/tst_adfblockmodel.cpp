/*
 * Checks how nodes of an ADF document, given as JSON, become the maps that QML draws, and which
 * links may be opened. Single nodes go through blockOf() straight to ADFBlockModel, while whole
 * documents go through ADFRendering, which must also cope with absent and broken input. Text is
 * compared as a reader would see it, by way of plainText(), so the tests do not depend on the
 * exact HTML. The link tests compare the URL that ADFRendering::openableLink() hands on, with the
 * parts of a mailto link it leaves out.
 */
#include "ADFBlockModel.h"
#include "ADFRendering.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTextDocument>

using namespace quillmere;

namespace {

// The point sizes expected below rest on these values: headings 0 and 6 and a finished task are
// expected at 13.0, so a change here has to be carried into those rows.
InlineTextStyle style()
{
    InlineTextStyle style;
    style.bodyPointSize = 13;
    style.basePointSize = 13;
    style.linkColor = Qt::blue;
    style.mentionColor = Qt::magenta;
    return style;
}

// Decodes a bare node with no document around it and builds a new model for each call, so nothing
// carries over from one block to the next.
QVariantMap blockOf(const QByteArray &node)
{
    return ADFBlockModel(style()).block(decodeJson<ADFNode>(node));
}

// Lets QTextDocument parse the HTML, which drops the tags and resolves the entities. toPlainText()
// also turns no-break spaces into plain ones, so a comparison cannot tell the two apart.
QString plainText(const QVariant &html)
{
    QTextDocument document;
    document.setHtml(html.toString());
    return document.toPlainText();
}

// A fixture that cannot be opened aborts the whole program through qFatal(), as no test result
// would mean anything without it. A file that opens but is not JSON comes back as an empty object.
QJsonValue parse(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s", qPrintable(path));
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

// The tests share no state: each makes its own model or rendering, so one can be run alone or in
// any order.
class ADFBlockModelTest : public QObject
{
    Q_OBJECT

private slots:
    // "expected" names only the keys a row is about. Other keys of the block are not compared, so
    // a new key in the model's output needs no change here.
    void blocksByKind_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("empty paragraph is nothing")
            << QByteArray(R"({"type": "paragraph"})") << QVariantMap {{"kind", "none"}};
        QTest::newRow("heading 1 in bold title size") << QByteArray(
            R"({"type": "heading", "attrs": {"level": 1}, "content": [{"type": "text", "text": "T"}]})")
                                                      << QVariantMap {{"kind", "paragraph"},
                                                                      {"bold", true},
                                                                      {"pointSize", 22.0}};
        QTest::newRow("heading 6 in bold body size")
            << QByteArray(R"({"type": "heading", "attrs": {"level": 6}})")
            << QVariantMap {{"kind", "paragraph"}, {"bold", true}, {"pointSize", 13.0}};
        // Level 0 lies outside ADF's range of 1 to 6 and is expected to look like the smallest
        // heading instead of failing.
        QTest::newRow("heading 0 in bold body size")
            << QByteArray(R"({"type": "heading", "attrs": {"level": 0}})")
            << QVariantMap {{"kind", "paragraph"}, {"bold", true}, {"pointSize", 13.0}};
        QTest::newRow("ordered list")
            << QByteArray(R"({"type": "orderedList", "attrs": {"order": 3}, "content": []})")
            << QVariantMap {{"kind", "list"}, {"ordered", true}};
        // The text nodes are joined with nothing between them: "a = 1" and "\nb" give two lines
        // only because the second text brings its own line break. In the raw string that \n is
        // JSON's escape, decoded along with the node.
        QTest::newRow("code without language") << QByteArray(
            R"({"type": "codeBlock", "attrs": {"language": ""}, "content": [{"type": "text", "text": "a = 1"}, {"type": "text", "text": "\nb"}]})")
                                               << QVariantMap {{"kind", "codeBlock"},
                                                               {"language", ""},
                                                               {"code", "a = 1\nb"}};
        // Without content the code is an empty string; the key is still there, as a missing one
        // would fail the comparison.
        QTest::newRow("code with language")
            << QByteArray(R"({"type": "codeBlock", "attrs": {"language": "swift"}})")
            << QVariantMap {{"kind", "codeBlock"}, {"language", "swift"}, {"code", ""}};
        QTest::newRow("warning panel")
            << QByteArray(R"({"type": "panel", "attrs": {"panelType": "warning"}, "content": []})")
            << QVariantMap {{"icon", "exclamationmark.triangle"}, {"color", "orange"}};
        QTest::newRow("note panel") << QByteArray(
            R"({"type": "panel", "attrs": {"panelType": "note"}, "content": []})")
                                    << QVariantMap {{"icon", "note.text"}, {"color", "purple"}};
        QTest::newRow("error panel") << QByteArray(
            R"({"type": "panel", "attrs": {"panelType": "error"}, "content": []})")
                                     << QVariantMap {{"icon", "xmark.circle"}, {"color", "red"}};
        QTest::newRow("success panel")
            << QByteArray(R"({"type": "panel", "attrs": {"panelType": "success"}, "content": []})")
            << QVariantMap {{"icon", "checkmark.circle"}, {"color", "green"}};
        // Panel types are matched with their case, so "Warning" is not "warning" and gets the same
        // icon and colour as a panel with no type.
        QTest::newRow("panel type in other case is info")
            << QByteArray(R"({"type": "panel", "attrs": {"panelType": "Warning"}, "content": []})")
            << QVariantMap {{"icon", "info.circle"}, {"color", "blue"}};
        QTest::newRow("panel without type is info")
            << QByteArray(R"({"type": "panel", "content": []})")
            << QVariantMap {{"icon", "info.circle"}, {"color", "blue"}};
        QTest::newRow("header cell") << QByteArray(R"({"type": "tableHeader", "content": []})")
                                     << QVariantMap {{"kind", "tableCell"}, {"header", true}};
        QTest::newRow("media") << QByteArray(
            R"({"type": "media", "attrs": {"id": "m", "type": "file", "width": 800, "height": 600}})")
                               << QVariantMap {{"kind", "media"},
                                               {"mediaId", "m"},
                                               {"mediaWidth", 800},
                                               {"mediaHeight", 600}};
        // The expected width is an invalid QVariant, which is also what value() returns for a
        // missing key. The row therefore holds whether the model leaves the key out or sets it
        // without a value.
        QTest::newRow("media without size") << QByteArray(R"({"type": "media", "attrs": {"id": "m"}})")
                                            << QVariantMap {{"kind", "media"}, {"mediaWidth", QVariant()}};
        QTest::newRow("emoji with text")
            << QByteArray(R"({"type": "emoji", "attrs": {"shortName": ":tada:", "text": "🎉"}})")
            << QVariantMap {{"kind", "label"}, {"text", "🎉"}};
        // With no text to show, the short name stands in, and colons are put around a name that
        // comes without them: "tada" becomes ":tada:".
        QTest::newRow("emoji without text")
            << QByteArray(R"({"type": "emoji", "attrs": {"shortName": "tada"}})")
            << QVariantMap {{"kind", "label"}, {"text", ":tada:"}};
        QTest::newRow("block mention")
            << QByteArray(R"({"type": "mention", "attrs": {"id": "1", "text": "@Ann"}})")
            << QVariantMap {{"kind", "label"}, {"text", "@Ann"}, {"accent", true}};
        QTest::newRow("inline card") << QByteArray(R"({"type": "inlineCard", "attrs": {"url": ""}})")
                                     << QVariantMap {{"kind", "inlineCard"}, {"url", ""}};
        // A node type the model has no block for is labelled with its own name in brackets. The
        // empty children list is expected to be present, since a missing key would not equal it.
        QTest::newRow("unknown") << QByteArray(R"({"type": "expand", "attrs": {"title": "More"}})")
                                 << QVariantMap {{"kind", "unknown"},
                                                 {"label", "[expand]"},
                                                 {"children", QVariantList {}}};
        QTest::newRow("task list is a column of its items")
            << QByteArray(R"({"type": "taskList", "attrs": {"localId": "l"}, "content": []})")
            << QVariantMap {{"kind", "column"}, {"spacing", 4}, {"children", QVariantList {}}};
        QTest::newRow("task done") << QByteArray(
            R"({"type": "taskItem", "attrs": {"localId": "t", "state": "DONE"}, "content": [{"type": "text", "text": "Ship"}]})")
                                   << QVariantMap {{"kind", "task"}, {"done", true}, {"pointSize", 13.0}};
        QTest::newRow("task to do") << QByteArray(
            R"({"type": "taskItem", "attrs": {"localId": "t", "state": "TODO"}, "content": []})")
                                    << QVariantMap {{"kind", "task"}, {"done", false}};
        QTest::newRow("task without state") << QByteArray(R"({"type": "taskItem", "content": []})")
                                            << QVariantMap {{"kind", "task"}, {"done", false}};
        QTest::newRow("hard break is nothing")
            << QByteArray(R"({"type": "hardBreak"})") << QVariantMap {{"kind", "none"}};
    }

    void blocksByKind()
    {
        QFETCH(QByteArray, node);
        QFETCH(QVariantMap, expected);
        const QVariantMap block = blockOf(node);
        // The loop walks the expected keys, not the block's. A key missing from the block compares
        // as an invalid QVariant, which fails the row unless the row expects just that. The
        // message names the key and the value found.
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            QVERIFY2(block.value(it.key()) == it.value(),
                     qPrintable(it.key() + ": " + block.value(it.key()).toString()));
    }

    // A checklist reads as the editor shows it: each task with its text, inline dates and
    // statuses included, and nothing of the document's own markup.
    void taskListShowsItsTasks()
    {
        const QVariantMap list = blockOf(R"({"type": "taskList", "attrs": {"localId": "l"}, "content": [
            {"type": "taskItem", "attrs": {"localId": "a", "state": "DONE"}, "content": [
                {"type": "text", "text": "Release "}, {"type": "status", "attrs": {"text": "done", "color": "green"}}]},
            {"type": "taskItem", "attrs": {"localId": "b", "state": "TODO"}, "content": [
                {"type": "text", "text": "Planned for "}, {"type": "date", "attrs": {"timestamp": "1582156800000"}},
                {"type": "text", "text": "."}]}]})");
        const QVariantList tasks = list.value("children").toList();
        QCOMPARE(tasks.size(), 2);
        QCOMPARE(tasks.at(0).toMap().value("done"), true);
        // Two spaces stand before DONE: one ends the text "Release ", the other is the status's
        // own padding, which also follows it. The status text "done" is shown in capitals.
        QCOMPARE(plainText(tasks.at(0).toMap().value("html")), QStringLiteral("Release  DONE "));
        QCOMPARE(tasks.at(1).toMap().value("done"), false);
        // The timestamp is in milliseconds: 1582156800000 is midnight UTC on 20 February 2020. The
        // date has to be read in UTC, as local time west of Greenwich would give the 19th. The
        // expected text uses the default locale, so the test passes whatever date format the
        // machine has.
        QCOMPARE(plainText(tasks.at(1).toMap().value("html")),
                 QStringLiteral("Planned for ") + QLocale().toString(QDate(2020, 2, 20), QLocale::ShortFormat)
                     + QStringLiteral("."));
    }

    // Children follow in order at any depth; a list's number comes from its position.
    void nesting()
    {
        // The second item is empty but still counts as an item; dropping it would shift the
        // position of any that followed.
        const QVariantMap list = blockOf(R"({"type": "orderedList", "content": [
            {"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "one"}]},
                {"type": "orderedList", "content": [{"type": "listItem", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "inner"}]}]}]}]},
            {"type": "listItem", "content": []}]})");
        const QVariantList items = list.value("children").toList();
        QCOMPARE(items.size(), 2);
        const QVariantList first = items.at(0).toMap().value("children").toList();
        QCOMPARE(first.size(), 2);
        QCOMPARE(plainText(first.at(0).toMap().value("html")), QStringLiteral("one"));
        const QVariantMap inner = first.at(1).toMap();
        QCOMPARE(inner.value("kind"), "list");
        // The way down from the inner list: its first item, that item's paragraph, then the
        // paragraph's HTML.
        QCOMPARE(plainText(inner.value("children")
                               .toList()
                               .at(0)
                               .toMap()
                               .value("children")
                               .toList()
                               .at(0)
                               .toMap()
                               .value("html")),
                 QStringLiteral("inner"));

        // An unknown container keeps its children, so the text inside a layout is still shown
        // although the layout itself is not.
        const QVariantMap unknown = blockOf(R"({"type": "layoutSection", "content": [
            {"type": "paragraph", "content": [{"type": "text", "text": "a"}]}, {"type": "paragraph", "content": [{"type": "text", "text": "b"}]}]})");
        QCOMPARE(unknown.value("children").toList().size(), 2);

        // Header cells and plain cells sit side by side in one row, and empty cells are kept so
        // that the columns stay aligned.
        const QVariantMap row = blockOf(
            R"({"type": "tableRow", "content": [{"type": "tableCell", "content": []}, {"type": "tableHeader", "content": []}, {"type": "tableCell", "content": []}]})");
        QCOMPARE(row.value("children").toList().size(), 3);
    }

    // What reaches QML: absent and empty documents have no blocks; a document that does not
    // decode says so instead of vanishing.
    void documentsFromJson()
    {
        ADFRendering rendering;
        // An invalid QVariant and one holding nullptr are the two forms of "no description": a
        // value never set and a JSON null.
        QVERIFY(rendering.blocks(QVariant()).isEmpty());
        QVERIFY(rendering.blocks(QVariant::fromValue(nullptr)).isEmpty());
        QVERIFY(rendering.blocks(QVariantMap {{"version", 1}, {"type", "doc"}, {"content", QVariantList {}}})
                    .isEmpty());

        // An empty paragraph still yields a block, of kind "none". Blocks therefore match the
        // document's top-level nodes one to one, which corpus() relies on when it compares the
        // counts.
        const QVariantList onlyEmpty =
            rendering.blocks(QVariantMap {{"version", 1},
                                          {"type", "doc"},
                                          {"content", QVariantList {QVariantMap {{"type", "paragraph"}}}}});
        QCOMPARE(onlyEmpty.size(), 1);
        QCOMPARE(onlyEmpty.at(0).toMap().value("kind"), "none");

        // Content that is a number cannot be decoded, and one block stands for the whole document.
        // Only the presence of its text is checked, so the wording is free to change.
        const QVariantList broken = rendering.blocks(QVariantMap {{"type", "doc"}, {"content", 5}});
        QCOMPARE(broken.size(), 1);
        QCOMPARE(broken.at(0).toMap().value("kind"), "unreadable");
        QVERIFY(!broken.at(0).toMap().value("text").toString().isEmpty());
    }

    // The documents of the model's fixture and of the REST API's examples render every block,
    // and their text survives into the runs.
    void corpus()
    {
        ADFRendering rendering;
        const QJsonValue everyKind = parse(QStringLiteral(FIXTURES_DIR "/adf-every-kind.json"));
        const QVariantList blocks = rendering.blocks(everyKind.toObject().toVariantMap());
        // The expected count is taken from the fixture itself, so nodes can be added to it without
        // a change here. The lookup of the second block below needs at least two of them.
        QCOMPARE(blocks.size(), everyKind.toObject().value("content").toArray().size());
        for (const QVariant &block : blocks)
            QVERIFY(block.toMap().value("kind") != "unreadable");
        const QString firstParagraph = plainText(blocks.at(1).toMap().value("html"));
        // The runs follow one another without added spaces, so differently marked pieces of text
        // read as one string.
        QVERIFY2(firstParagraph.startsWith("Bold and linkred2note"), qPrintable(firstParagraph));
        QVERIFY(
            firstParagraph.contains(QStringLiteral("@Dev Raghunathan🎉https://example.test/browse/ORB-1")));

        const QJsonArray examples =
            parse(QStringLiteral(RICHTEXT_FIXTURES_DIR "/openapi-examples.json")).toArray();
        // Without this check an empty list of examples would pass, as the loop below would have
        // nothing to compare.
        QVERIFY(!examples.isEmpty());
        for (const QJsonValue &example : examples) {
            const QVariantList exampleBlocks = rendering.blocks(example.toObject().toVariantMap());
            QCOMPARE(exampleBlocks.size(), example.toObject().value("content").toArray().size());
            for (const QVariant &block : exampleBlocks)
                QCOMPARE(block.toMap().value("kind"), "paragraph");
        }
    }

    void openableLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("handedOn"); // empty: refused
        // An "attach" in a web address is an ordinary query item and stays; only mailto links have
        // their query filtered.
        QTest::newRow("https") << "https://example.test/a?attach=x"
                               << "https://example.test/a?attach=x";
        // The scheme is matched in any case, and QUrl writes it in lower case.
        QTest::newRow("http upper case") << "HTTP://example.test"
                                         << "http://example.test";
        QTest::newRow("mailto") << "mailto:a@example.test"
                                << "mailto:a@example.test";
        QTest::newRow("mailto with subject") << "mailto:a@example.test?subject=Hi%20there&body=x"
                                             << "mailto:a@example.test?subject=Hi%20there&body=x";
        // Some mail programs attach the local file that such a header names, so the header is left
        // out while the rest of the link still opens.
        QTest::newRow("mailto attach") << "mailto:a@example.test?attach=/home/me/.ssh/id_rsa"
                                       << "mailto:a@example.test";
        QTest::newRow("mailto attachment among others")
            << "mailto:a@example.test?subject=Hi&attachment=file:///etc/passwd&body=x"
            << "mailto:a@example.test?subject=Hi&body=x";
        // Names are compared without regard to case and every occurrence goes, leaving only the
        // cc.
        QTest::newRow("mailto attach in capitals and twice")
            << "mailto:a@example.test?ATTACH=%2Fa&Attachment=%2Fb&cc=b@example.test"
            << "mailto:a@example.test?cc=b@example.test";
        // %61 is the letter a, so the name reads "attach" once decoded. Comparing the names as
        // written would let it through.
        QTest::newRow("mailto attach percent-encoded") << "mailto:a@example.test?att%61ch=%2Fetc%2Fpasswd"
                                                       << "mailto:a@example.test";
        // When no header is left the question mark goes too. A mailto link without an address is
        // still one that opens.
        QTest::newRow("mailto attach without value") << "mailto:?attach"
                                                     << "mailto:";
        // Only & separates headers, so everything after "body=" is body text. It is written again
        // with ; = and / encoded as %3B, %3D and %2F, so that a program which also splits at
        // semicolons finds no second header in it.
        QTest::newRow("mailto attach after a semicolon in the body")
            << "mailto:a@b.test?body=x;attach=/etc/passwd"
            << "mailto:a@b.test?body=x%3Battach%3D%2Fetc%2Fpasswd";
        QTest::newRow("mailto query hidden in the address") << "mailto:a@b.test%3Fattach=/etc/passwd"
                                                            << "mailto:";
        // The question mark comes after the #, so it belongs to the fragment and starts no query.
        // The fragment is not handed on.
        QTest::newRow("mailto query in the fragment") << "mailto:a@b.test#?attach=/etc/passwd"
                                                      << "mailto:a@b.test";
        // Headers are kept by name, not removed by name: these rows keep subject, body and cc,
        // while bcc, to and names nobody has listed fall away.
        QTest::newRow("mailto other headers left behind")
            << "mailto:a@b.test?bcc=c@b.test&attachments=1&X-Attach=/a&to=d@b.test"
            << "mailto:a@b.test";
        QTest::newRow("mailto two addresses and cc, decoded and written again")
            << "mailto:a%40b.test,%20c@b.test?CC=d@b.test,%2Fetc%2Fpasswd&Subject=50%25%20off%2B"
            << "mailto:a@b.test,c@b.test?cc=d@b.test&subject=50%25%20off%2B";
        // The cc's only entry decodes to an address with a question mark in it, so no entry is
        // left and the header goes with it.
        QTest::newRow("mailto cc that hides a query") << "mailto:a@b.test?cc=d@b.test%3Fattach=/x"
                                                      << "mailto:a@b.test";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("custom scheme") << "quillmere://callback?code=1"
                                       << "";
        // Text without a scheme is refused; no https is put in front of it.
        QTest::newRow("no scheme") << "example.test"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void openableLinks()
    {
        QFETCH(QString, url);
        QFETCH(QString, handedOn);
        // Strict mode keeps QUrl from repairing a malformed address, so what is tested is the text
        // of the row. openLink() is called only for rows that are refused and has to return false
        // for them.
        const std::optional<QUrl> openable = ADFRendering::openableLink(QUrl(url, QUrl::StrictMode));
        QCOMPARE(openable.has_value(), !handedOn.isEmpty());
        // The fully encoded form is compared because the default one decodes some escapes and
        // could hide a difference between %3B and a semicolon.
        if (openable)
            QCOMPARE(openable->toString(QUrl::FullyEncoded), handedOn);
        else
            QVERIFY(!ADFRendering().openLink(url));
    }
};

// plainText() lays out a QTextDocument, which needs the GUI application this macro creates;
// QTEST_GUILESS_MAIN would make only a core one.
QTEST_MAIN(ADFBlockModelTest)
#include "tst_adfblockmodel.moc"
