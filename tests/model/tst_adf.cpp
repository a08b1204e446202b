#include "ADFDocument.h"
#include "RecordTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;

namespace {

QByteArray document(const QByteArray &nodes)
{
    return R"({"version": 1, "type": "doc", "content": [)" + nodes + "]}";
}

// An empty "attrs" object says nothing, and a node read with one is written without it.
QJsonValue withoutEmptyAttrs(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray elements;
        for (const QJsonValue &element : value.toArray())
            elements.append(withoutEmptyAttrs(element));
        return elements;
    }
    if (!value.isObject())
        return value;
    QJsonObject members;
    const QJsonObject source = value.toObject();
    for (auto it = source.begin(); it != source.end(); ++it) {
        if (it.key() != u"attrs" || !it.value().toObject().isEmpty())
            members.insert(it.key(), withoutEmptyAttrs(it.value()));
    }
    return members;
}

QJsonValue written(const ADFDocument &document)
{
    return document.toJson();
}

} // namespace

class TestADF : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A node read and written back: how the model reads each kind shows in what it writes.
    void nodeWriteBack_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<ADFNode::Kind>("kind");

        QTest::newRow("nested doc is a paragraph")
            << QByteArray(R"({"type": "doc", "version": 1, "content": [{"type": "text", "text": "a"}]})")
            << QByteArray(R"({"type": "paragraph", "content": [{"type": "text", "text": "a"}]})")
            << ADFNode::Kind::Paragraph;
        QTest::newRow("heading without attrs is level 1")
            << QByteArray(R"({"type": "heading"})")
            << QByteArray(R"({"type": "heading", "attrs": {"level": 1}})") << ADFNode::Kind::Heading;
        QTest::newRow("panel without type is info")
            << QByteArray(R"({"type": "panel", "content": []})")
            << QByteArray(R"({"type": "panel", "attrs": {"panelType": "info"}, "content": []})")
            << ADFNode::Kind::Panel;
        QTest::newRow("media without attrs")
            << QByteArray(R"({"type": "media"})")
            << QByteArray(R"({"type": "media", "attrs": {"id": "", "type": "file"}})")
            << ADFNode::Kind::Media;
        QTest::newRow("media drops content")
            << QByteArray(
                   R"({"type": "media", "attrs": {"id": "9", "type": "file", "width": 10}, "content": []})")
            << QByteArray(R"({"type": "media", "attrs": {"id": "9", "type": "file", "width": 10}})")
            << ADFNode::Kind::Media;
        QTest::newRow("mention without attrs")
            << QByteArray(R"({"type": "mention"})")
            << QByteArray(R"({"type": "mention", "attrs": {"id": "", "text": ""}})")
            << ADFNode::Kind::Mention;
        QTest::newRow("emoji text in attrs")
            << QByteArray(R"({"type": "emoji", "attrs": {"shortName": ":x:", "text": "X"}})")
            << QByteArray(R"({"type": "emoji", "attrs": {"shortName": ":x:", "text": "X"}})")
            << ADFNode::Kind::Emoji;
        QTest::newRow("emoji text beside attrs moves into them")
            << QByteArray(R"({"type": "emoji", "attrs": {"shortName": ":x:", "id": "1"}, "text": "X"})")
            << QByteArray(R"({"type": "emoji", "attrs": {"shortName": ":x:", "id": "1", "text": "X"}})")
            << ADFNode::Kind::Emoji;
        QTest::newRow("empty paragraph")
            << QByteArray(R"({"type": "paragraph", "content": []})") << QByteArray(R"({"type": "paragraph"})")
            << ADFNode::Kind::Paragraph;
        QTest::newRow("empty bullet list")
            << QByteArray(R"({"type": "bulletList"})")
            << QByteArray(R"({"type": "bulletList", "content": []})") << ADFNode::Kind::BulletList;
        QTest::newRow("code block without language")
            << QByteArray(R"({"type": "codeBlock", "attrs": {"language": null}})")
            << QByteArray(R"({"type": "codeBlock"})") << ADFNode::Kind::CodeBlock;
        QTest::newRow("media single keeps content")
            << QByteArray(R"({"type": "mediaSingle"})")
            << QByteArray(R"({"type": "mediaSingle", "content": []})") << ADFNode::Kind::MediaSingle;
        QTest::newRow("null marks") << QByteArray(R"({"type": "text", "text": "a", "marks": null})")
                                    << QByteArray(R"({"type": "text", "text": "a"})") << ADFNode::Kind::Text;
        QTest::newRow("empty marks") << QByteArray(R"({"type": "text", "text": "a", "marks": []})")
                                     << QByteArray(R"({"type": "text", "text": "a"})") << ADFNode::Kind::Text;
        QTest::newRow("rule drops content")
            << QByteArray(R"({"type": "rule", "content": [{"type": "hardBreak"}]})")
            << QByteArray(R"({"type": "rule"})") << ADFNode::Kind::Rule;
        QTest::newRow("unknown with three attrs")
            << QByteArray(
                   R"({"type": "status", "attrs": {"text": "DONE", "color": "green", "localId": "1"}})")
            << QByteArray(
                   R"({"type": "status", "attrs": {"text": "DONE", "color": "green", "localId": "1"}})")
            << ADFNode::Kind::Unknown;
        QTest::newRow("unknown with empty content")
            << QByteArray(R"({"type": "expand", "content": []})")
            << QByteArray(R"({"type": "expand", "content": []})") << ADFNode::Kind::Unknown;
        QTest::newRow("type differing in case")
            << QByteArray(R"({"type": "Paragraph"})") << QByteArray(R"({"type": "Paragraph"})")
            << ADFNode::Kind::Unknown;

        // Attributes the model does not list, or of an unexpected JSON type, go back as they came.
        QTest::newRow("ordered list start number")
            << QByteArray(R"({"type": "orderedList", "attrs": {"order": 3}, "content": []})")
            << QByteArray(R"({"type": "orderedList", "attrs": {"order": 3}, "content": []})")
            << ADFNode::Kind::OrderedList;
        QTest::newRow("fractional media single width")
            << QByteArray(R"({"type": "mediaSingle", "attrs": {"layout": "center", "width": 66.67}})")
            << QByteArray(
                   R"({"type": "mediaSingle", "attrs": {"layout": "center", "width": 66.67}, "content": []})")
            << ADFNode::Kind::MediaSingle;
        QTest::newRow("whole media single width")
            << QByteArray(R"({"type": "mediaSingle", "attrs": {"layout": "wide", "width": 66}})")
            << QByteArray(
                   R"({"type": "mediaSingle", "attrs": {"layout": "wide", "width": 66}, "content": []})")
            << ADFNode::Kind::MediaSingle;
        QTest::newRow("level written as text")
            << QByteArray(R"({"type": "heading", "attrs": {"level": "2"}})")
            << QByteArray(R"({"type": "heading", "attrs": {"level": "2"}})") << ADFNode::Kind::Heading;
        QTest::newRow("nested attrs on an unknown node")
            << QByteArray(
                   R"({"type": "extension", "attrs": {"extensionKey": "x", "parameters": {"macroParams": {"a": [1, 2.5, null, {"b": true}]}}}})")
            << QByteArray(
                   R"({"type": "extension", "attrs": {"extensionKey": "x", "parameters": {"macroParams": {"a": [1, 2.5, null, {"b": true}]}}}})")
            << ADFNode::Kind::Unknown;
        QTest::newRow("list beside a known node's attribute")
            << QByteArray(R"({"type": "heading", "attrs": {"level": 2, "anchors": ["a", {"id": 1}]}})")
            << QByteArray(R"({"type": "heading", "attrs": {"level": 2, "anchors": ["a", {"id": 1}]}})")
            << ADFNode::Kind::Heading;
        QTest::newRow("numeric mention id")
            << QByteArray(R"({"type": "mention", "attrs": {"id": 42, "text": "@A"}})")
            << QByteArray(R"({"type": "mention", "attrs": {"id": 42, "text": "@A"}})")
            << ADFNode::Kind::Mention;
        QTest::newRow("fractional media size")
            << QByteArray(
                   R"({"type": "media", "attrs": {"id": "1", "type": "file", "width": 320.5, "height": 200}})")
            << QByteArray(
                   R"({"type": "media", "attrs": {"id": "1", "type": "file", "width": 320.5, "height": 200}})")
            << ADFNode::Kind::Media;
        QTest::newRow("attributes on a paragraph")
            << QByteArray(R"({"type": "paragraph", "attrs": {"localId": "p-1", "id": 7}})")
            << QByteArray(R"({"type": "paragraph", "attrs": {"localId": "p-1", "id": 7}})")
            << ADFNode::Kind::Paragraph;
        QTest::newRow("null unlisted attribute")
            << QByteArray(R"({"type": "table", "attrs": {"width": null}, "content": []})")
            << QByteArray(R"({"type": "table", "attrs": {"width": null}, "content": []})")
            << ADFNode::Kind::Table;
        QTest::newRow("unlisted link attribute")
            << QByteArray(
                   R"({"type": "text", "text": "a", "marks": [{"type": "link", "attrs": {"href": "h", "id": 3}}]})")
            << QByteArray(
                   R"({"type": "text", "text": "a", "marks": [{"type": "link", "attrs": {"href": "h", "id": 3}}]})")
            << ADFNode::Kind::Text;
        QTest::newRow("link title null")
            << QByteArray(
                   R"({"type": "text", "text": "a", "marks": [{"type": "link", "attrs": {"href": "h", "title": null}}]})")
            << QByteArray(
                   R"({"type": "text", "text": "a", "marks": [{"type": "link", "attrs": {"href": "h"}}]})")
            << ADFNode::Kind::Text;
        QTest::newRow("simple mark ignores attrs")
            << QByteArray(R"({"type": "text", "text": "a", "marks": [{"type": "strong", "attrs": 5}]})")
            << QByteArray(R"({"type": "text", "text": "a", "marks": [{"type": "strong"}]})")
            << ADFNode::Kind::Text;
        QTest::newRow("unknown mark")
            << QByteArray(
                   R"({"type": "text", "text": "a", "marks": [{"type": "backgroundColor", "attrs": {"color": "yellow"}}]})")
            << QByteArray(
                   R"({"type": "text", "text": "a", "marks": [{"type": "backgroundColor", "attrs": {"color": "yellow"}}]})")
            << ADFNode::Kind::Text;
        // Alignment, indentation and breakout ride on blocks as marks; a save must keep them.
        QTest::newRow("alignment on a paragraph")
            << QByteArray(
                   R"({"type": "paragraph", "marks": [{"type": "alignment", "attrs": {"align": "center"}}], "content": [{"type": "text", "text": "a"}]})")
            << QByteArray(
                   R"({"type": "paragraph", "marks": [{"type": "alignment", "attrs": {"align": "center"}}], "content": [{"type": "text", "text": "a"}]})")
            << ADFNode::Kind::Paragraph;
        QTest::newRow("indentation on a heading")
            << QByteArray(
                   R"({"type": "heading", "attrs": {"level": 2}, "marks": [{"type": "indentation", "attrs": {"level": 1}}]})")
            << QByteArray(
                   R"({"type": "heading", "attrs": {"level": 2}, "marks": [{"type": "indentation", "attrs": {"level": 1}}]})")
            << ADFNode::Kind::Heading;
        QTest::newRow("breakout on a code block")
            << QByteArray(
                   R"({"type": "codeBlock", "marks": [{"type": "breakout", "attrs": {"mode": "wide"}}]})")
            << QByteArray(
                   R"({"type": "codeBlock", "marks": [{"type": "breakout", "attrs": {"mode": "wide"}}]})")
            << ADFNode::Kind::CodeBlock;
        QTest::newRow("marks on an unknown node")
            << QByteArray(
                   R"({"type": "expand", "marks": [{"type": "fragment", "attrs": {"localId": "f"}}], "content": []})")
            << QByteArray(
                   R"({"type": "expand", "marks": [{"type": "fragment", "attrs": {"localId": "f"}}], "content": []})")
            << ADFNode::Kind::Unknown;
    }

    void nodeWriteBack()
    {
        QFETCH(QByteArray, node);
        QFETCH(QByteArray, expected);
        QFETCH(ADFNode::Kind, kind);
        const ADFNode decoded = decodeJson<ADFNode>(node);
        QCOMPARE(decoded.kind(), kind);
        QCOMPARE(decoded.toJson(), parseJson(expected));
        QVERIFY(decodeJson<ADFNode>(QJsonDocument(decoded.toJson().toObject()).toJson()) == decoded);
    }

    void payloadsAsRead()
    {
        QVERIFY(decodeJson<ADFNode>(R"({"type": "heading"})") == ADFNode::heading(1));
        QVERIFY(decodeJson<ADFNode>(R"({"type": "media"})") == ADFNode::media({}));
        QVERIFY(decodeJson<ADFNode>(R"({"type": "panel"})") == ADFNode::panel(QStringLiteral("info")));

        const ADFNode mediaSingle =
            decodeJson<ADFNode>(R"({"type": "mediaSingle", "attrs": {"layout": "wide", "width": 66}})");
        QCOMPARE(mediaSingle.as<ADFNode::MediaSingle>()->layout, QStringLiteral("wide"));
        QCOMPARE(mediaSingle.extraAttrs(), AnyCodableValue::Object({{QStringLiteral("width"), 66}}));
        QVERIFY(!(mediaSingle == ADFNode::mediaSingle(QStringLiteral("wide"))));

        const ADFNode heading = decodeJson<ADFNode>(R"({"type": "heading", "attrs": {"level": 2.5}})");
        QCOMPARE(heading.as<ADFNode::Heading>()->level, 1);
        QCOMPARE(heading.extraAttrs(), AnyCodableValue::Object({{QStringLiteral("level"), 2.5}}));

        const ADFNode text = decodeJson<ADFNode>(
            R"({"type": "text", "text": "a", "marks": [{"type": "link", "attrs": {"href": "h", "title": null}}, {"type": "em"}]})");
        QVERIFY(text
                == ADFNode::text(QStringLiteral("a"), {ADFMark::link(QStringLiteral("h")), ADFMark::em()}));

        const ADFNode emoji =
            decodeJson<ADFNode>(R"({"type": "emoji", "attrs": {"shortName": ":tada:", "text": "T"}})");
        QCOMPARE(emoji.as<ADFNode::Emoji>()->text, QStringLiteral("T"));
        QVERIFY(emoji.extraAttrs().isEmpty());

        const ADFNode unknown = decodeJson<ADFNode>(R"({"type": "date", "attrs": {"timestamp": "1"}})");
        QCOMPARE(unknown.as<ADFNode::Unknown>()->type, QStringLiteral("date"));
        QVERIFY(!unknown.as<ADFNode::Unknown>()->hasContent);
    }

    void rejectsMalformedDocuments_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::addColumn<QStringList>("path");

        using K = DecodingError::Kind;
        QTest::newRow("no version") << QByteArray(R"({"type": "doc", "content": []})") << K::KeyNotFound
                                    << QStringList {"version"};
        QTest::newRow("textual version") << QByteArray(R"({"version": "1", "type": "doc", "content": []})")
                                         << K::TypeMismatch << QStringList {"version"};
        QTest::newRow("null content") << QByteArray(R"({"version": 1, "type": "doc", "content": null})")
                                      << K::ValueNotFound << QStringList {"content"};
        QTest::newRow("node without type")
            << document(R"({"type": "paragraph", "content": [{"text": "a"}]})") << K::KeyNotFound
            << QStringList {"content", "0", "content", "0", "type"};
        QTest::newRow("content not an array") << document(R"({"type": "paragraph", "content": {}})")
                                              << K::TypeMismatch << QStringList {"content", "0", "content"};
        QTest::newRow("attrs not an object") << document(R"({"type": "heading", "attrs": [1]})")
                                             << K::TypeMismatch << QStringList {"content", "0", "attrs"};
        QTest::newRow("text node without text")
            << document(R"({"type": "text"})") << K::KeyNotFound << QStringList {"content", "0", "text"};
        QTest::newRow("text node with null text") << document(R"({"type": "text", "text": null})")
                                                  << K::ValueNotFound << QStringList {"content", "0", "text"};
        QTest::newRow("marks not an array") << document(R"({"type": "text", "text": "a", "marks": {}})")
                                            << K::TypeMismatch << QStringList {"content", "0", "marks"};
        QTest::newRow("link without attrs")
            << document(R"({"type": "text", "text": "a", "marks": [{"type": "em"}, {"type": "link"}]})")
            << K::KeyNotFound << QStringList {"content", "0", "marks", "1", "attrs"};
        QTest::newRow("link without href")
            << document(
                   R"({"type": "text", "text": "a", "marks": [{"type": "link", "attrs": {"title": "t"}}]})")
            << K::KeyNotFound << QStringList {"content", "0", "marks", "0", "attrs", "href"};
        QTest::newRow("text colour null") << document(
            R"({"type": "text", "text": "a", "marks": [{"type": "textColor", "attrs": {"color": null}}]})")
                                          << K::ValueNotFound
                                          << QStringList {"content", "0", "marks", "0", "attrs", "color"};
        QTest::newRow("subsup attrs null")
            << document(R"({"type": "text", "text": "a", "marks": [{"type": "subsup", "attrs": null}]})")
            << K::ValueNotFound << QStringList {"content", "0", "marks", "0", "attrs"};
        QTest::newRow("mark without type")
            << document(R"({"type": "text", "text": "a", "marks": [{}]})") << K::KeyNotFound
            << QStringList {"content", "0", "marks", "0", "type"};
        // With several members wrong, the first in reading order is the one reported.
        QTest::newRow("text node: marks before text")
            << document(R"({"type": "text", "marks": 5})") << K::TypeMismatch
            << QStringList {"content", "0", "marks"};
        QTest::newRow("content before attrs and marks")
            << document(R"({"type": "paragraph", "marks": 3, "content": 7, "attrs": 5})") << K::TypeMismatch
            << QStringList {"content", "0", "content"};
        QTest::newRow("attrs before marks") << document(R"({"type": "paragraph", "marks": 3, "attrs": 5})")
                                            << K::TypeMismatch << QStringList {"content", "0", "attrs"};
        QTest::newRow("type before all") << document(R"({"type": 1, "content": 7})") << K::TypeMismatch
                                         << QStringList {"content", "0", "type"};
    }

    void rejectsMalformedDocuments()
    {
        QFETCH(QByteArray, json);
        QFETCH(DecodingError::Kind, kind);
        QFETCH(QStringList, path);
        verifyRejection({{"ADFDocument", reencode<ADFDocument>}}, QStringLiteral("ADFDocument"), json, kind,
                        path);
    }

    void plainText_data()
    {
        QTest::addColumn<QByteArray>("nodes");
        QTest::addColumn<QString>("expected");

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

        QTest::newRow("two paragraphs") << paragraph(a) + "," + paragraph(b) << QStringLiteral("A\nB");
        QTest::newRow("bullet list") << QByteArray(
            R"({"type": "bulletList", "content": [{"type": "listItem", "content": [)" + paragraph(a)
            + R"(]}, {"type": "listItem", "content": [)" + paragraph(b) + "]}]}")
                                     << QStringLiteral("A\nB");
        QTest::newRow("list item of two paragraphs")
            << QByteArray(R"({"type": "listItem", "content": [)" + paragraph(a) + "," + paragraph(b) + "]}")
            << QStringLiteral("AB");
        QTest::newRow("table") << QByteArray(R"({"type": "table", "content": [)" + row(paragraph(a), b) + ","
                                             + row(a, paragraph(b)) + "]}")
                               << QStringLiteral("A\nB\nA\nB");
        QTest::newRow("hard break") << paragraph(a + R"(, {"type": "hardBreak"}, )" + b)
                                    << QStringLiteral("A\nB");
        QTest::newRow("rule") << paragraph(a) + R"(, {"type": "rule"}, )" + paragraph(b)
                              << QStringLiteral("A\n---\nB");
        QTest::newRow("inline nodes") << paragraph(
            R"({"type": "mention", "attrs": {"id": "1", "text": "@Ines"}}, {"type": "emoji", "attrs": {"shortName": ":x:", "text": "X"}}, {"type": "emoji", "attrs": {"shortName": ":y:"}, "text": "Y"}, {"type": "inlineCard", "attrs": {"url": "jira:u"}})")
                                      << QStringLiteral("@InesXYjira:u");
        QTest::newRow("media") << QByteArray(
            R"({"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "1"}}]})")
                               << QString();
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
        const ADFDocument first =
            decodeJson<ADFDocument>(document(R"({"type": "x", "attrs": {"a": 1, "b": [true]}})"));
        const ADFDocument second =
            decodeJson<ADFDocument>(document(R"({"type": "x", "attrs": {"b": [true], "a": 1}})"));
        QVERIFY(first == second);
        ADFDocument otherVersion = second;
        otherVersion.version = 2;
        QVERIFY(!(first == otherVersion));
        QVERIFY(!(ADFNode::unknown(QStringLiteral("x"))
                  == ADFNode::unknown(QStringLiteral("x"), {}, QList<ADFNode> {})));
        QVERIFY(
            !(ADFNode::text(QStringLiteral("a")) == ADFNode::text(QStringLiteral("a"), {ADFMark::strong()})));
    }

    void builtDocumentWritesItsOwnShape()
    {
        const ADFDocument quote {
            1,
            QStringLiteral("doc"),
            {ADFNode::container(
                ADFNode::Kind::Blockquote,
                {ADFNode::paragraph({ADFNode::text(QStringLiteral("hi"), {ADFMark::em()})})})}};
        QCOMPARE(
            written(quote),
            parseJson(document(
                R"({"type": "blockquote", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "hi", "marks": [{"type": "em"}]}]}]})")));
        QCOMPARE(written(ADFDocument {}), parseJson(document({})));
    }

    // A rich document as real sites send it comes back member for member.
    void everyKindSurvivesReadAndWrite()
    {
        const QByteArray source = readFixture(QStringLiteral("adf-every-kind.json"));
        const ADFDocument decoded = decodeJson<ADFDocument>(source);
        QCOMPARE(written(decoded), parseJson(source));
        QCOMPARE(decoded.content.at(8).kind(), ADFNode::Kind::MediaSingle);
        QCOMPARE(decoded.content.at(8).content().at(0).as<ADFNode::Media>()->width, 640);
    }

    void sampleSiteDocumentsSurviveReadAndWrite()
    {
        const QString site = QStringLiteral("../../fakejira/sample-site/");
        QList<QJsonValue> documents;
        const QJsonArray issues =
            parseJson(readFixture(site + QStringLiteral("issues.json")))[u"issues"].toArray();
        for (const QJsonValue &issue : issues) {
            const QJsonValue description = issue[u"fields"][u"description"];
            if (description.isObject())
                documents.append(description);
        }
        const QJsonObject comments =
            parseJson(readFixture(site + QStringLiteral("comments.json"))).toObject();
        for (const QJsonValue &page : comments) {
            for (const QJsonValue &comment : page[u"comments"].toArray())
                documents.append(comment[u"body"]);
        }
        QVERIFY(documents.size() > 60);
        for (const QJsonValue &source : std::as_const(documents)) {
            const ADFDocument decoded = JsonReader(source).decode<ADFDocument>();
            QCOMPARE(written(decoded), withoutEmptyAttrs(source));
        }
    }
};

QTEST_GUILESS_MAIN(TestADF)
#include "tst_adf.moc"
