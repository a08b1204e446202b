/*
 * Checks how media nodes of an ADF document are matched to attachments named in the HTML of the
 * same text. One side yields media ids in document order, the other attachment ids from image tags
 * in tag order, and the map joins the two lists by position. That is why several cases are about
 * what does or does not take a place: one entry too many would shift each pair after it. The last
 * test runs the same mapping through the QVariant form.
 */
#include "ADFMediaContext.h"
#include "MediaIdMapping.h"

#include <QJsonDocument>
#include <QTest>

using namespace quillmere;

namespace {

// The content is pasted into the JSON text as it stands, so it must be a complete JSON array,
// brackets included.
ADFDocument document(const QByteArray &content)
{
    return decodeJson<ADFDocument>(R"({"version": 1, "type": "doc", "content": )" + content + "}");
}

using Map = QHash<QString, QString>;

} // namespace

class MediaIdMappingTest : public QObject
{
    Q_OBJECT

private slots:
    void mediaIdsInDocumentOrder()
    {
        // Inside a table cell, a panel, a list item and a media group; an unknown node with
        // content counts, one without does not.
        const ADFDocument body = document(R"([
            {"type": "table", "content": [{"type": "tableRow", "content": [
                {"type": "tableCell", "content": [{"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "a"}}]}]}]}]},
            {"type": "panel", "content": [{"type": "mediaGroup", "content": [
                {"type": "media", "attrs": {"id": "b"}}, {"type": "media", "attrs": {"id": "c"}}]}]},
            {"type": "bulletList", "content": [{"type": "listItem", "content": [{"type": "media", "attrs": {"id": "d"}}]}]},
            {"type": "expand", "content": [{"type": "media", "attrs": {"id": "e"}}]},
            {"type": "extension"},
            {"type": "media", "attrs": {}}
        ])");
        // The final empty string comes from the media node without an id: it is listed with an
        // empty id, not skipped. The parentheses keep the commas of the braced list from splitting
        // the macro's arguments.
        QCOMPARE(collectMediaIds(body), (QList<QString> {"a", "b", "c", "d", "e", ""}));
        QVERIFY(collectMediaIds(std::nullopt).isEmpty());
    }

    void attachmentIdsFromImageTags_data()
    {
        // The names and types here must match the QFETCH calls in the test function, which look
        // columns up by name at run time.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QList<QString>>("ids");
        QTest::newRow("content then thumbnail")
            << R"(<p><img src="https://s.net/rest/api/3/attachment/content/501"/> and <img alt="x" src="/secure/attachment/thumbnail/502"></p>)"
            << QList<QString> {"501", "502"};
        // If the emoticon counted, attachment 2 would move to third place and be paired with the
        // wrong media node.
        QTest::newRow("emoticon between takes no place")
            << R"(<img src="/attachment/content/1"><img src="/images/icons/emoticons/smile.png"><img src="/attachment/content/2">)"
            << QList<QString> {"1", "2"};
        QTest::newRow("upper-case tag, lower-case path only")
            << R"(<IMG SRC="/attachment/content/7"><img src="/ATTACHMENT/CONTENT/8">)"
            << QList<QString> {"7"};
        // One tag gives at most one id here: 10 from the second attribute is dropped, so a single
        // image cannot take two places.
        QTest::newRow("first URL of a tag")
            << R"(<img src="/attachment/content/9" data-thumb="/attachment/thumbnail/10">)"
            << QList<QString> {"9"};
        // The path alone is not enough: the same kind of URL in a link yields nothing.
        QTest::newRow("link is no image")
            << R"(<a href="/attachment/content/11">file</a>)" << QList<QString> {};
        QTest::newRow("imgx is no img tag") << R"(<imgx src="/attachment/content/12">)" << QList<QString> {};
        QTest::newRow("empty") << QString() << QList<QString> {};
    }

    void attachmentIdsFromImageTags()
    {
        QFETCH(QString, html);
        QFETCH(QList<QString>, ids);
        QCOMPARE(extractAttachmentIds(html), ids);
    }

    void pairsByPosition()
    {
        const ADFDocument body = document(R"([
            {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "m1"}}]},
            {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "m2"}}]},
            {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "m3"}}]}
        ])");
        const QString html =
            R"(<img src="/rest/api/3/attachment/content/501"><img src="/attachment/thumbnail/502">)";
        // Three media nodes meet two images: m1 goes with 501 and m2 with 502, while m3 has no
        // partner and is left out, not mapped to an empty id.
        QCOMPARE(buildMediaIdMap(body, html), (Map {{"m1", "501"}, {"m2", "502"}}));

        // A media id used twice keeps the attachment of its later place.
        const ADFDocument repeated =
            document(R"([{"type": "media", "attrs": {"id": "m"}}, {"type": "media", "attrs": {"id": "m"}}])");
        QCOMPARE(buildMediaIdMap(repeated,
                                 R"(<img src="/attachment/content/1"><img src="/attachment/content/2">)"),
                 (Map {{"m", "2"}}));

        // With either side empty or absent there is nothing to pair, so the result is an empty map
        // and not an error.
        QVERIFY(buildMediaIdMap(body, QString()).isEmpty());
        QVERIFY(buildMediaIdMap(body, std::nullopt).isEmpty());
        QVERIFY(buildMediaIdMap(std::nullopt, html).isEmpty());
    }

    // The form QML calls: JSON in, a map out; a body that is not ADF gives an empty map.
    void mapFromJson()
    {
        // Going through a QVariantMap gives the body the shape a JavaScript object has when QML
        // passes it to C++.
        const QVariant body =
            QJsonDocument::fromJson(
                R"({"version": 1, "type": "doc", "content": [{"type": "media", "attrs": {"id": "x"}}]})")
                .object()
                .toVariantMap();
        QCOMPARE(
            ADFMediaContext::buildMediaIdMap(body, QStringLiteral(R"(<img src="/attachment/content/44">)")),
            (QVariantMap {{"x", "44"}}));
        // This map has a type but neither version nor content, so it does not count as a document.
        QVERIFY(ADFMediaContext::buildMediaIdMap(QVariantMap {{"type", "doc"}}, QStringLiteral("<img>"))
                    .isEmpty());
        // Invalid variants are what undefined values in QML turn into.
        QVERIFY(ADFMediaContext::buildMediaIdMap(QVariant(), QVariant()).isEmpty());
    }
};

// Nothing here needs a window or a GUI type, so a QCoreApplication is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(MediaIdMappingTest)
#include "tst_mediaidmapping.moc"
