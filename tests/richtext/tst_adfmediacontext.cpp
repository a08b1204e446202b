/*
 * Checks the lookups ADFMediaContext offers to media views: the attachment behind a media id, the
 * size of an image tile and the address of a thumbnail. The tests run without a GUI, on plain
 * records built by attachment().
 */
#include "ADFMediaContext.h"

#include <QTest>

using namespace quillmere;

namespace {

QVariantMap attachment(const QString &id, const QVariantMap &extra = {})
{
    // Entries in extra replace the defaults, because inserting a map overwrites equal keys:
    // attachment("10", {{"filename", "second"}}) keeps the id 10 but is named "second" instead of
    // "10.png".
    QVariantMap record {{"id", id}, {"filename", id + ".png"}};
    record.insert(extra);
    return record;
}

} // namespace

class ADFMediaContextTest : public QObject
{
    Q_OBJECT

private slots:
    void findsTheAttachment()
    {
        ADFMediaContext context;
        context.setAttachments(
            {attachment("10"), attachment("20"), attachment("10", {{"filename", "second"}})});
        // The key "20" is also the id of an attachment, which shows the order of the lookup: "20"
        // must give attachment 20 and not follow the map to 10. "media-b" leads to an id that no
        // attachment has, so it finds nothing.
        context.setMediaIdToAttachmentId({{"media-a", "20"}, {"media-b", "99"}, {"20", "10"}});

        // An attachment id wins over the map; the first of equal ids is taken.
        QCOMPARE(context.attachment("10").toMap().value("filename"), "10.png");
        QCOMPARE(context.attachment("20").toMap().value("id"), "20");
        QCOMPARE(context.attachment("media-a").toMap().value("id"), "20");
        QVERIFY(!context.attachment("media-b").isValid());
        QVERIFY(!context.attachment("nowhere").isValid());
    }

    void imageTileSize_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QSizeF>("size");
        // The width is limited to 400, or 200 when compact, and the height follows in proportion:
        // 800 by 600 becomes 400 by 300, or 200 by 150.
        QTest::newRow("wide image") << false << QVariant(800) << QVariant(600) << QSizeF(400, 300);
        QTest::newRow("wide image, compact") << true << QVariant(800) << QVariant(600) << QSizeF(200, 150);
        QTest::newRow("narrow image keeps its width")
            << false << QVariant(120) << QVariant(60) << QSizeF(120, 60);
        // Without a width the tile takes the full limit, and without a height it is 240 high,
        // compact or not.
        QTest::newRow("no size") << false << QVariant() << QVariant() << QSizeF(400, 240);
        QTest::newRow("no size, compact") << true << QVariant() << QVariant() << QSizeF(200, 240);
        QTest::newRow("width only") << false << QVariant(300) << QVariant() << QSizeF(300, 240);
        // A width of zero is kept, and the height falls back to 240, as there is no proportion to
        // compute from it.
        QTest::newRow("zero width") << false << QVariant(0) << QVariant(50) << QSizeF(0, 240);
    }

    void imageTileSize()
    {
        QFETCH(bool, compact);
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(QSizeF, size);
        ADFMediaContext context;
        context.setCompactMedia(compact);
        QCOMPARE(context.imageTileSize(width, height), size);
    }

    void thumbnailSource_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("source");
        const QString site = "https://example.atlassian.net/rest/api/3/attachment/";
        // The host and the API path are dropped, and what follows "attachment/" becomes the path
        // for the image provider.
        QTest::newRow("thumbnail first")
            << attachment("5", {{"thumbnail", site + "thumbnail/5"}, {"content", site + "content/5"}})
            << "image://attachment/thumbnail/5";
        QTest::newRow("content without thumbnail")
            << attachment("6", {{"content", site + "content/6"}}) << "image://attachment/content/6";
        // An empty string means that there is no picture to ask for.
        QTest::newRow("neither") << attachment("7") << QString();
        QTest::newRow("unparsable thumbnail")
            << attachment("8", {{"thumbnail", "http://exa mple/%zz"}}) << QString();
    }

    void thumbnailSource()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QString, source);
        QCOMPARE(ADFMediaContext::thumbnailSource(record), source);
    }
};

// Nothing here draws, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(ADFMediaContextTest)
#include "tst_adfmediacontext.moc"
