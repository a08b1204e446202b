/*
 * Checks that Atlassian Document Format JSON can be read into ADFDocument, ADFNode and ADFMark and
 * written back without changing anything. Most tests decode a payload, look at the kind or payload
 * the program sees, and compare toJson() with the parsed source; the rest cover plain text,
 * equality and documents built in code. Two views of a node are kept apart throughout: the typed
 * payload, where defaults may stand in, and the JSON, which must stay as it came. Comparison is
 * between JSON values, so member order and whitespace do not count.
 */
#include "ADFDocument.h"
#include "RecordTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;
using namespace Qt::StringLiterals;

namespace {

// Wraps nodes in a valid document. The argument is the inside of the array, with its own commas,
// so empty input gives a document with no content.
QByteArray document(const QByteArray &nodes)
{
    return R"({"version": 1, "type": "doc", "content": [)" + nodes + "]}";
}

// Gives the same kind of value as parseJson(), so results and sources can be compared directly.
QJsonValue written(const ADFDocument &document)
{
    return document.toJson();
}

} // namespace

// Qt Test runs each function ending in _data first and then calls the slot of the same name once
// for each row it added.
class TestADF : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A node read and written back comes back exactly as it came, whatever the model reads of
    // it: no default added, no member dropped, no type changed.
    void nodeWriteBack_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<ADFNode::Kind>("kind");

        // A doc inside a document is read as a paragraph, yet its type and version must still be
        // written as "doc" and 1.
        QTest::newRow("nested doc") << QByteArray(
            R"({"type": "doc", "version": 1, "content": [{"type": "text", "text": "a"}]})")
                                    << ADFNode::Kind::Paragraph;
        // The program reads level 1 here, as payloadsAsRead() shows, but that default must not
        // turn up in the output.
        QTest::newRow("heading without attrs")
            << QByteArray(R"({"type": "heading"})") << ADFNode::Kind::Heading;
        QTest::newRow("panel without type")
            << QByteArray(R"({"type": "panel", "content": []})") << ADFNode::Kind::Panel;
        QTest::newRow("media without attrs") << QByteArray(R"({"type": "media"})") << ADFNode::Kind::Media;
        // Media has no use for children, but an empty content array that was sent is still sent
        // back.
        QTest::newRow("media with content") << QByteArray(
            R"({"type": "media", "attrs": {"id": "9", "type": "file", "width": 10}, "content": []})")
                                            << ADFNode::Kind::Media;
        QTest::newRow("mention without attrs")
            << QByteArray(R"({"type": "mention"})") << ADFNode::Kind::Mention;
        // An emoji's text can sit inside attrs or beside them. Both are read, so the node has to
        // remember which place it came from.
        QTest::newRow("emoji text in attrs")
            << QByteArray(R"({"type": "emoji", "attrs": {"shortName": ":x:", "text": "X"}})")
            << ADFNode::Kind::Emoji;
        QTest::newRow("emoji text beside attrs")
            << QByteArray(R"({"type": "emoji", "attrs": {"shortName": ":x:", "id": "1"}, "text": "X"})")
            << ADFNode::Kind::Emoji;
        QTest::newRow("inline card with data only")
            << QByteArray(R"({"type": "inlineCard", "attrs": {"data": {"name": "Page"}}})")
            << ADFNode::Kind::InlineCard;
        QTest::newRow("external media")
            << QByteArray(R"({"type": "media", "attrs": {"type": "external", "url": "x.test/a.png"}})")
            << ADFNode::Kind::Media;
        // Together with the next row this separates an empty content array from none at all:
        // neither may turn into the other.
        QTest::newRow("empty paragraph")
            << QByteArray(R"({"type": "paragraph", "content": []})") << ADFNode::Kind::Paragraph;
        QTest::newRow("empty bullet list")
            << QByteArray(R"({"type": "bulletList"})") << ADFNode::Kind::BulletList;
        // A null member differs from an absent one and has to be written as null.
        QTest::newRow("code block without language")
            << QByteArray(R"({"type": "codeBlock", "attrs": {"language": null}})")
            << ADFNode::Kind::CodeBlock;
        QTest::newRow("media single keeps content")
            << QByteArray(R"({"type": "mediaSingle"})") << ADFNode::Kind::MediaSingle;
        // Null, empty and absent marks all mean an unmarked text to the reader, but each form must
        // come back as itself.
        QTest::newRow("null marks") << QByteArray(R"({"type": "text", "text": "a", "marks": null})")
                                    << ADFNode::Kind::Text;
        QTest::newRow("empty marks") << QByteArray(R"({"type": "text", "text": "a", "marks": []})")
                                     << ADFNode::Kind::Text;
        QTest::newRow("rule with content")
            << QByteArray(R"({"type": "rule", "content": [{"type": "hardBreak"}]})") << ADFNode::Kind::Rule;
        // A type the model has no kind for keeps its attributes without the model understanding
        // them.
        QTest::newRow("unknown with three attrs") << QByteArray(
            R"({"type": "status", "attrs": {"text": "DONE", "color": "green", "localId": "1"}})")
                                                  << ADFNode::Kind::Unknown;
        QTest::newRow("unknown with empty content")
            << QByteArray(R"({"type": "expand", "content": []})") << ADFNode::Kind::Unknown;
        // Type names are matched by exact case, so "Paragraph" is not a paragraph.
        QTest::newRow("type differing in case")
            << QByteArray(R"({"type": "Paragraph"})") << ADFNode::Kind::Unknown;
        // Attributes the model does not list, or of an unexpected JSON type, go back as they came.
        QTest::newRow("ordered list start number")
            << QByteArray(R"({"type": "orderedList", "attrs": {"order": 3}, "content": []})")
            << ADFNode::Kind::OrderedList;
        // With the next row: 66.67 must not be cut to 66, and a whole 66 must survive as well.
        QTest::newRow("fractional media single width")
            << QByteArray(R"({"type": "mediaSingle", "attrs": {"layout": "center", "width": 66.67}})")
            << ADFNode::Kind::MediaSingle;
        QTest::newRow("whole media single width")
            << QByteArray(R"({"type": "mediaSingle", "attrs": {"layout": "wide", "width": 66}})")
            << ADFNode::Kind::MediaSingle;
        // The attribute has the wrong JSON type, yet the node stays a heading and "2" goes back as
        // text. An attrs member that is no object at all is treated more harshly, see
        // malformedNodeIsHeldAsSent().
        QTest::newRow("level written as text")
            << QByteArray(R"({"type": "heading", "attrs": {"level": "2"}})") << ADFNode::Kind::Heading;
        // Attributes can nest to any depth; this one mixes an object, an array, whole and
        // fractional numbers, null and a boolean.
        QTest::newRow("nested attrs on an unknown node") << QByteArray(
            R"({"type": "extension", "attrs": {"extensionKey": "x", "parameters": {"macroParams": {"a": [1, 2.5, null, {"b": true}]}}}})")
                                                         << ADFNode::Kind::Unknown;
        QTest::newRow("list beside a known node's attribute")
            << QByteArray(R"({"type": "heading", "attrs": {"level": 2, "anchors": ["a", {"id": 1}]}})")
            << ADFNode::Kind::Heading;
        // The id stays the number 42 and does not become the string "42".
        QTest::newRow("numeric mention id")
            << QByteArray(R"({"type": "mention", "attrs": {"id": 42, "text": "@A"}})")
            << ADFNode::Kind::Mention;
        QTest::newRow("fractional media size") << QByteArray(
            R"({"type": "media", "attrs": {"id": "1", "type": "file", "width": 320.5, "height": 200}})")
                                               << ADFNode::Kind::Media;
        QTest::newRow("attributes on a paragraph")
            << QByteArray(R"({"type": "paragraph", "attrs": {"localId": "p-1", "id": 7}})")
            << ADFNode::Kind::Paragraph;
        QTest::newRow("null unlisted attribute")
            << QByteArray(R"({"type": "table", "attrs": {"width": null}, "content": []})")
            << ADFNode::Kind::Table;
        QTest::newRow("unlisted link attribute") << QByteArray(
            R"({"type": "text", "text": "a", "marks": [{"type": "link", "attrs": {"href": "h", "id": 3}}]})")
                                                 << ADFNode::Kind::Text;
        // A null title still makes a readable link, unlike a null or missing href.
        QTest::newRow("link title null") << QByteArray(
            R"({"type": "text", "text": "a", "marks": [{"type": "link", "attrs": {"href": "h", "title": null}}]})")
                                         << ADFNode::Kind::Text;
        // Strong takes no attributes, so even a meaningless value such as 5 is carried along
        // unread.
        QTest::newRow("simple mark with attrs")
            << QByteArray(R"({"type": "text", "text": "a", "marks": [{"type": "strong", "attrs": 5}]})")
            << ADFNode::Kind::Text;
        QTest::newRow("unknown mark") << QByteArray(
            R"({"type": "text", "text": "a", "marks": [{"type": "backgroundColor", "attrs": {"color": "yellow"}}]})")
                                      << ADFNode::Kind::Text;
        // Alignment, indentation and breakout ride on blocks as marks; a save must keep them.
        QTest::newRow("alignment on a paragraph") << QByteArray(
            R"({"type": "paragraph", "marks": [{"type": "alignment", "attrs": {"align": "center"}}], "content": [{"type": "text", "text": "a"}]})")
                                                  << ADFNode::Kind::Paragraph;
        QTest::newRow("indentation on a heading") << QByteArray(
            R"({"type": "heading", "attrs": {"level": 2}, "marks": [{"type": "indentation", "attrs": {"level": 1}}]})")
                                                  << ADFNode::Kind::Heading;
        QTest::newRow("breakout on a code block") << QByteArray(
            R"({"type": "codeBlock", "marks": [{"type": "breakout", "attrs": {"mode": "wide"}}]})")
                                                  << ADFNode::Kind::CodeBlock;
        QTest::newRow("marks on an unknown node") << QByteArray(
            R"({"type": "expand", "marks": [{"type": "fragment", "attrs": {"localId": "f"}}], "content": []})")
                                                  << ADFNode::Kind::Unknown;
    }

    void nodeWriteBack()
    {
        QFETCH(QByteArray, node);
        QFETCH(ADFNode::Kind, kind);
        const ADFNode decoded = decodeJson<ADFNode>(node);
        // Checked apart from the JSON, since a node held as unknown would also be written back
        // unchanged and hide a kind that was not recognised.
        QCOMPARE(decoded.kind(), kind);
        QCOMPARE(decoded.toJson(), parseJson(node));
        // Goes through JSON text and back once more, now comparing nodes and not JSON, so that
        // equality holds between two separate decodings of the same data.
        QVERIFY(decodeJson<ADFNode>(QJsonDocument(decoded.toJson().toObject()).toJson()) == decoded);
    }

    // What the program reads of a node: defaults stand in for what is missing, in the payload only.
    void payloadsAsRead()
    {
        const ADFNode bareHeading = decodeJson<ADFNode>(R"({"type": "heading"})");
        const auto *bareLevel = bareHeading.as<ADFNode::Heading>();
        QVERIFY(bareLevel);
        // Level 1 stands in for the missing attribute.
        QCOMPARE(bareLevel->level, 1);
        const ADFNode bareMedia = decodeJson<ADFNode>(R"({"type": "media"})");
        QVERIFY(bareMedia.as<ADFNode::Media>());
        // Without attributes the payload equals a default-constructed one: no field is filled with
        // anything special.
        QVERIFY((*bareMedia.as<ADFNode::Media>() == ADFNode::Media {}));
        const ADFNode barePanel = decodeJson<ADFNode>(R"({"type": "panel"})");
        QVERIFY(barePanel.as<ADFNode::Panel>());
        QCOMPARE(barePanel.as<ADFNode::Panel>()->panelType, QStringLiteral("info"));
        QCOMPARE(decodeJson<ADFNode>(R"({"type": "doc"})").kind(), ADFNode::Kind::Paragraph);

        const ADFNode mediaSingle =
            decodeJson<ADFNode>(R"({"type": "mediaSingle", "attrs": {"layout": "wide", "width": 66}})");
        QVERIFY(mediaSingle.as<ADFNode::MediaSingle>());
        QCOMPARE(mediaSingle.as<ADFNode::MediaSingle>()->layout, QStringLiteral("wide"));
        // The two agree on layout, but the read node also carries a width of 66. Equality has to
        // see attributes outside the payload, or an edit that drops them would look like no
        // change.
        QVERIFY(!(mediaSingle == ADFNode::mediaSingle(QStringLiteral("wide"))));

        const ADFNode heading = decodeJson<ADFNode>(R"({"type": "heading", "attrs": {"level": 2.5}})");
        QVERIFY(heading.as<ADFNode::Heading>());
        // A level of 2.5 is not a whole number, so it is replaced by the default 1, not rounded or
        // cut to 2.
        QCOMPARE(heading.as<ADFNode::Heading>()->level, 1);

        const ADFNode text = decodeJson<ADFNode>(
            R"({"type": "text", "text": "a", "marks": [{"type": "link", "attrs": {"href": "h", "title": null}}, {"type": "em"}]})");
        const auto *textPayload = text.as<ADFNode::Text>();
        QVERIFY(textPayload);
        QCOMPARE(textPayload->marks.size(), 2);
        const auto *link = textPayload->marks.at(0).as<ADFMark::Link>();
        QVERIFY(link);
        // The null title reads as an empty one. The extra parentheses keep the comma inside the
        // braces from splitting the macro's argument.
        QVERIFY((*link == ADFMark::Link {u"h"_s, {}}));
        QCOMPARE(textPayload->marks.at(1).kind(), ADFMark::Kind::Em);

        const ADFNode emoji =
            decodeJson<ADFNode>(R"({"type": "emoji", "attrs": {"shortName": ":tada:"}, "text": "T"})");
        QVERIFY(emoji.as<ADFNode::Emoji>());
        // Here the text stands beside attrs and is still found.
        QCOMPARE(emoji.as<ADFNode::Emoji>()->text, QStringLiteral("T"));

        const ADFNode unknown = decodeJson<ADFNode>(R"({"type": "date", "attrs": {"timestamp": "1"}})");
        const auto *unknownPayload = unknown.as<ADFNode::Unknown>();
        QVERIFY(unknownPayload);
        QCOMPARE(unknownPayload->type, QStringLiteral("date"));
        // Tells a node without a content member from one whose content is empty; equality() relies
        // on the same difference.
        QVERIFY(!unknownPayload->hasContent);
    }

    // Only a root that is no document fails; what is wrong inside it costs only that node or mark.
    void rejectsMalformedDocuments_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::addColumn<QStringList>("path");

        using K = DecodingError::Kind;
        // The path names the missing key, but verifyRejection() expects the error one level up:
        // for {"version"} the coding path is empty and the description must contain "version" in
        // quotes.
        QTest::newRow("no version") << QByteArray(R"({"type": "doc", "content": []})") << K::KeyNotFound
                                    << QStringList {"version"};
        // A version of the wrong type is refused, not converted, even though "1" could be read as
        // a number.
        QTest::newRow("textual version") << QByteArray(R"({"version": "1", "type": "doc", "content": []})")
                                         << K::TypeMismatch << QStringList {"version"};
        // A null where a value is required is its own kind of error, apart from both a missing key
        // and a wrong type such as the object in the next row.
        QTest::newRow("null content") << QByteArray(R"({"version": 1, "type": "doc", "content": null})")
                                      << K::ValueNotFound << QStringList {"content"};
        QTest::newRow("content not an array") << QByteArray(R"({"version": 1, "type": "doc", "content": {}})")
                                              << K::TypeMismatch << QStringList {"content"};
    }

    void rejectsMalformedDocuments()
    {
        QFETCH(QByteArray, json);
        QFETCH(DecodingError::Kind, kind);
        QFETCH(QStringList, path);
        // The map needs just the one type this test decodes; reencode() would also write it back,
        // but the error is thrown before that.
        verifyRejection({{"ADFDocument", reencode<ADFDocument>}}, QStringLiteral("ADFDocument"), json, kind,
                        path);
    }

    // A node or mark the model cannot read is held as it came, as unknown, and the rest reads.
    void malformedNodeIsHeldAsSent_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QString>("heldType");

        // The held type is the node's type member if that is text, and an empty string otherwise,
        // as in the next row, where it is a number.
        QTest::newRow("node without type") << QByteArray(R"({"text": "a"})") << QString();
        QTest::newRow("type not text") << QByteArray(R"({"type": 1, "content": 7})") << QString();
        // Known types fall back to unknown when their structure is wrong, but keep their name, so
        // "paragraph" is still reported here.
        QTest::newRow("content not an array")
            << QByteArray(R"({"type": "paragraph", "content": {}})") << u"paragraph"_s;
        QTest::newRow("attrs not an object")
            << QByteArray(R"({"type": "heading", "attrs": [1]})") << u"heading"_s;
        // Text is the one member a text node cannot do without; a default would invent content. A
        // heading without its level, by contrast, stays a heading.
        QTest::newRow("text node without text") << QByteArray(R"({"type": "text"})") << u"text"_s;
        QTest::newRow("text node with null text")
            << QByteArray(R"({"type": "text", "text": null})") << u"text"_s;
        // An element need not even be an object: null and 5 hold their place in the content and
        // are written back as they are.
        QTest::newRow("null node") << QByteArray("null") << QString();
        QTest::newRow("number node") << QByteArray("5") << QString();
    }

    void malformedNodeIsHeldAsSent()
    {
        QFETCH(QByteArray, node);
        QFETCH(QString, heldType);
        // The bad node stands between two good ones, so the test sees that it neither stops the
        // reading nor shifts its neighbours.
        const QByteArray source =
            document(R"({"type": "text", "text": "A"}, )" + node + R"(, {"type": "text", "text": "B"})");
        const ADFDocument decoded = decodeJson<ADFDocument>(source);
        QCOMPARE(decoded.content.size(), 3);
        // The size is compared first, so the indexes used from here on are valid.
        QCOMPARE(decoded.content.at(1).kind(), ADFNode::Kind::Unknown);
        QVERIFY(decoded.content.at(1).as<ADFNode::Unknown>());
        QCOMPARE(decoded.content.at(1).as<ADFNode::Unknown>()->type, heldType);
        // Reading went on after the bad node.
        QCOMPARE(decoded.content.at(2).plainText(), u"B"_s);
        QCOMPARE(written(decoded), parseJson(source));
    }

    void malformedMarkIsHeldAsSent_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("heldType");

        // A link needs a textual href. Without it the mark is held as unknown under its own type
        // name, and the text it sits on stays a normal text node.
        QTest::newRow("link without attrs") << QByteArray(R"({"type": "link"})") << u"link"_s;
        QTest::newRow("link without href")
            << QByteArray(R"({"type": "link", "attrs": {"title": "t"}})") << u"link"_s;
        QTest::newRow("numeric href") << QByteArray(R"({"type": "link", "attrs": {"href": 4}})") << u"link"_s;
        QTest::newRow("text colour null")
            << QByteArray(R"({"type": "textColor", "attrs": {"color": null}})") << u"textColor"_s;
        // Compare with strong, which ignores its attributes: a mark that needs something from
        // attrs cannot be read when they are null.
        QTest::newRow("subsup attrs null")
            << QByteArray(R"({"type": "subsup", "attrs": null})") << u"subsup"_s;
        QTest::newRow("mark without type") << QByteArray(R"({"attrs": {"x": 1}})") << QString();
        // A bare string is not taken as short for a mark of that name.
        QTest::newRow("mark not an object") << QByteArray(R"("strong")") << QString();
    }

    void malformedMarkIsHeldAsSent()
    {
        QFETCH(QByteArray, mark);
        QFETCH(QString, heldType);
        // The good mark comes first, so the test shows that the bad one does not cost the whole
        // list.
        const QByteArray source =
            document(R"({"type": "text", "text": "a", "marks": [{"type": "em"}, )" + mark + "]}");
        const ADFDocument decoded = decodeJson<ADFDocument>(source);
        QCOMPARE(decoded.content.size(), 1);
        const auto *text = decoded.content.at(0).as<ADFNode::Text>();
        QVERIFY(text);
        // A reference into the decoded document, which therefore has to stay alive and unchanged
        // while the marks are examined.
        const QList<ADFMark> &marks = text->marks;
        QCOMPARE(marks.size(), 2);
        QCOMPARE(marks.at(0).kind(), ADFMark::Kind::Em);
        QCOMPARE(marks.at(1).kind(), ADFMark::Kind::Unknown);
        QVERIFY(marks.at(1).as<ADFMark::Unknown>());
        // The type is what is left to show of a mark that could not be read; its other members are
        // covered by the comparison below.
        QCOMPARE(marks.at(1).as<ADFMark::Unknown>()->type, heldType);
        QCOMPARE(written(decoded), parseJson(source));
    }

    void plainText_data()
    {
        QTest::addColumn<QByteArray>("nodes");
        QTest::addColumn<QString>("expected");

        // The pieces below are joined into larger payloads. Cells take their content as given, so
        // a row can mix bare text with paragraphs.
        const QByteArray a = R"({"type": "text", "text": "A"})";
        const QByteArray b = R"({"type": "text", "text": "B"})";
        const auto paragraph = [](const QByteArray &content) {
            return R"({"type": "paragraph", "content": [)" + content + "]}";
        };
        const auto cell = [&](const QByteArray &text) {
            return R"({"type": "tableCell", "content": [)" + text + "]}";
        };
        const auto row = [&](const QByteArray &first, const QByteArray &second) {
            return R"({"type": "tableRow", "content": [)" + cell(first) + "," + cell(second) + "]}";
        };

        // Blocks at the top level are separated by a newline, with none after the last.
        QTest::newRow("two paragraphs") << paragraph(a) + "," + paragraph(b) << QStringLiteral("A\nB");
        QTest::newRow("bullet list") << QByteArray(
            R"({"type": "bulletList", "content": [{"type": "listItem", "content": [)" + paragraph(a)
            + R"(]}, {"type": "listItem", "content": [)" + paragraph(b) + "]}]}")
                                     << QStringLiteral("A\nB");
        // Inside one list item the paragraphs run together, giving "AB"; the line breaks in the
        // row above come from the list, between its items.
        QTest::newRow("list item of two paragraphs")
            << QByteArray(R"({"type": "listItem", "content": [)" + paragraph(a) + "," + paragraph(b) + "]}")
            << QStringLiteral("AB");
        // Each cell goes on a line of its own and so does each row, which gives four lines.
        // Whether a cell holds bare text or a paragraph makes no difference.
        QTest::newRow("table") << QByteArray(R"({"type": "table", "content": [)" + row(paragraph(a), b) + ","
                                             + row(a, paragraph(b)) + "]}")
                               << QStringLiteral("A\nB\nA\nB");
        QTest::newRow("hard break") << paragraph(a + R"(, {"type": "hardBreak"}, )" + b)
                                    << QStringLiteral("A\nB");
        // The rule is a block like the others, so its dashes get a newline on either side.
        QTest::newRow("rule") << paragraph(a) + R"(, {"type": "rule"}, )" + paragraph(b)
                              << QStringLiteral("A\n---\nB");
        // Inline nodes are joined without spaces: "@Ines", then "X" from attrs, "Y" from beside
        // them, and the card's address, which gives "@InesXYjira:u".
        QTest::newRow("inline nodes") << paragraph(
            R"({"type": "mention", "attrs": {"id": "1", "text": "@Ines"}}, {"type": "emoji", "attrs": {"shortName": ":x:", "text": "X"}}, {"type": "emoji", "attrs": {"shortName": ":y:"}, "text": "Y"}, {"type": "inlineCard", "attrs": {"url": "jira:u"}})")
                                      << QStringLiteral("@InesXYjira:u");
        QTest::newRow("media") << QByteArray(
            R"({"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "1"}}]})")
                               << QString();
        // The unknown node with content yields the text of its children, "AB". The date yields
        // nothing but is still a block, so the newline between the two remains at the end.
        QTest::newRow("unknown with and without content")
            << QByteArray(R"({"type": "expand", "content": [)" + a + "," + b
                          + R"(]}, {"type": "date", "attrs": {"timestamp": "0"}})")
            << QStringLiteral("AB\n");
        QTest::newRow("marks ignored")
            << paragraph(R"({"type": "text", "text": "bold", "marks": [{"type": "strong"}]})")
            << QStringLiteral("bold");
        QTest::newRow("empty document") << QByteArray() << QString();
    }

    void plainText()
    {
        QFETCH(QByteArray, nodes);
        QFETCH(QString, expected);
        QCOMPARE(decodeJson<ADFDocument>(document(nodes)).plainText(), expected);
    }

    void equality()
    {
        // The same attributes in a different order: the two documents must be equal, as JSON
        // objects have no order.
        const ADFDocument first =
            decodeJson<ADFDocument>(document(R"({"type": "x", "attrs": {"a": 1, "b": [true]}})"));
        const ADFDocument second =
            decodeJson<ADFDocument>(document(R"({"type": "x", "attrs": {"b": [true], "a": 1}})"));
        QVERIFY(first == second);
        // Changes one field of a copy, so nothing but the version can cause the difference.
        ADFDocument otherVersion = second;
        otherVersion.version = 2;
        QVERIFY(!(first == otherVersion));
        // No content and an empty list of content are different nodes, because they are written
        // differently.
        QVERIFY(!(ADFNode::unknown(QStringLiteral("x"))
                  == ADFNode::unknown(QStringLiteral("x"), {}, QList<ADFNode> {})));
        QVERIFY(
            !(ADFNode::text(QStringLiteral("a")) == ADFNode::text(QStringLiteral("a"), {ADFMark::strong()})));
    }

    void builtDocumentWritesItsOwnShape()
    {
        // Built in code, with no source JSON to fall back on, so the output has to come from the
        // payloads alone.
        const ADFDocument quote {
            1,
            QStringLiteral("doc"),
            {ADFNode::container(
                ADFNode::Kind::Blockquote,
                {ADFNode::paragraph({ADFNode::text(QStringLiteral("hi"), {ADFMark::em()})})})}};
        // Neither the blockquote nor the paragraph may gain empty attrs or marks, and the text has
        // marks only because one was given.
        QCOMPARE(
            written(quote),
            parseJson(document(
                R"({"type": "blockquote", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "hi", "marks": [{"type": "em"}]}]}]})")));
        // A default document is already valid: version 1, type "doc" and an empty content array,
        // which is what document() makes of empty input.
        QCOMPARE(written(ADFDocument {}), parseJson(document({})));
    }

    // A rich document as real sites send it comes back member for member.
    void everyKindSurvivesReadAndWrite()
    {
        const QByteArray source = readFixture(QStringLiteral("adf-every-kind.json"));
        const ADFDocument decoded = decodeJson<ADFDocument>(source);
        QCOMPARE(written(decoded), parseJson(source));
        // Guards the index below, since at(8) needs at least nine nodes.
        QVERIFY(decoded.content.size() > 8);
        QCOMPARE(decoded.content.at(8).kind(), ADFNode::Kind::MediaSingle);
        QVERIFY(!decoded.content.at(8).content().isEmpty());
        const auto *media = decoded.content.at(8).content().at(0).as<ADFNode::Media>();
        QVERIFY(media);
        // Shows that the nested media was read as a payload too, not just carried through as JSON.
        QCOMPARE(media->width, 640);
    }

    // Documents of every node and mark kind, with nulls, empty members, unknown kinds and members
    // and malformed parts: each reads and is written back identical.
    void corpusWrittenBackAsRead_data()
    {
        QTest::addColumn<QString>("file");
        const QDir corpus(QStringLiteral(FIXTURES_DIR "/adf-corpus"));
        // Sorted by name, so the rows run in the same order on each machine.
        const QStringList files = corpus.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        // An empty or misplaced folder would otherwise add no rows and leave nothing tested.
        QVERIFY(!files.isEmpty());
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << QStringLiteral("adf-corpus/") + file;
    }

    void corpusWrittenBackAsRead()
    {
        QFETCH(QString, file);
        const QByteArray source = readFixture(file);
        const ADFDocument decoded = decodeJson<ADFDocument>(source);
        QCOMPARE(written(decoded), parseJson(source));
        // Decodes from the written value directly, without going through text, and compares
        // documents: what is written must read as the same document, not merely look alike as
        // JSON.
        const ADFDocument again = JsonReader(written(decoded)).decode<ADFDocument>();
        QVERIFY(again == decoded);
    }

    void sampleSiteDocumentsSurviveReadAndWrite()
    {
        // readFixture() puts FIXTURES_DIR in front, so this path climbs out of that folder to the
        // fake server's data.
        const QString site = QStringLiteral("../../fakejira/sample-site/");
        QList<QJsonValue> documents;
        const QJsonArray issues =
            parseJson(readFixture(site + QStringLiteral("issues.json")))[u"issues"].toArray();
        for (const QJsonValue &issue : issues) {
            const QJsonValue description = issue[u"fields"][u"description"];
            // An issue may have no description; null or missing values are no documents and would
            // fail to decode.
            if (description.isObject())
                documents.append(description);
        }
        const QJsonObject comments =
            parseJson(readFixture(site + QStringLiteral("comments.json"))).toObject();
        // Iterating over the object gives its values: each is a page with its own list of
        // comments, and each comment's body is a document.
        for (const QJsonValue &page : comments) {
            for (const QJsonValue &comment : page[u"comments"].toArray())
                documents.append(comment[u"body"]);
        }
        // Keeps the loop below from passing on little or nothing if the sample data moves or
        // changes its layout.
        QVERIFY(documents.size() > 60);
        // The const view keeps the loop from detaching, and so copying, the list.
        for (const QJsonValue &source : std::as_const(documents)) {
            const ADFDocument decoded = JsonReader(source).decode<ADFDocument>();
            QCOMPARE(written(decoded), source);
        }
    }
};

// Reading and writing documents needs no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestADF)
#include "tst_adf.moc"
