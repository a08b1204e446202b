/*
 * Checks the HTML that ADFInlineContent makes from inline document nodes, text marks and detected
 * web addresses. Where the look matters, the HTML is not compared as a string: layout() feeds it
 * to a QTextDocument and returns the laid-out runs, whose text and character format are then
 * compared. Tests with many cases are split into a _data() function that fills rows and a function
 * of the same name that Qt Test calls once for each row. initTestCase() sets the time zone and
 * locale for the whole process, and the expected dates depend on both.
 */
#include "ADFInlineContent.h"
#include "JsonReader.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <ctime>

using namespace quillmere;

namespace {

// The values differ from one another so that a result tells which of them was applied: 20 points
// is the block's size and 13 the body size, blue belongs to links, magenta to mentions, and an
// alpha of 128 to the background of code.
InlineTextStyle style()
{
    InlineTextStyle style;
    style.basePointSize = 20;
    style.bodyPointSize = 13;
    style.monospaceFamily = QStringLiteral("Monospace");
    style.linkColor = QColor(0, 0, 255);
    style.mentionColor = QColor(255, 0, 255);
    style.codeBackground = QColor(200, 200, 200, 128);
    return style;
}

// One run of the laid-out text with the format it got.
struct Run
{
    QString text;
    QTextCharFormat format;
};

// The HTML as the read-only TextEdit lays it out.
QList<Run> layout(const QString &html)
{
    QTextDocument document;
    // The same 20 points as basePointSize in style(), so text whose HTML names no size is laid out
    // at the block's size.
    document.setDefaultFont(QFont(QStringLiteral("Sans"), 20));
    document.setHtml(html);
    QList<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A fragment is a stretch of characters with one format, so neighbours that end up with
        // equal formats come back as a single run. Block borders are not recorded: the runs of
        // several blocks simply follow each other in the list.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.append({it.fragment().text(), it.fragment().charFormat()});
    }
    return runs;
}

QString plainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// For HTML that should give a single run. Another number is logged together with the HTML but does
// not fail here; value(0) then gives the first run, or an empty one when there is none, so the
// caller never indexes out of range.
Run only(const QString &html)
{
    const QList<Run> runs = layout(html);
    if (runs.size() != 1)
        qWarning() << "runs:" << runs.size() << html;
    return runs.value(0);
}

ADFNode text(const QString &value, const QList<ADFMark> &marks = {})
{
    return ADFNode::text(value, marks);
}

} // namespace

class ADFInlineContentTest : public QObject
{
    Q_OBJECT

private slots:
    // Dates meet a user west of UTC who writes them the German way.
    void initTestCase()
    {
        // TZ has to be in the environment before tzset() rereads it, and both have to come before
        // the first date is formatted. Los Angeles is behind UTC, so a midnight UTC timestamp
        // converted to local time would show the day before.
        qputenv("TZ", "America/Los_Angeles");
        tzset();
        // The German short format writes day, month and a two-digit year with dots, which is the
        // form the date rows expect.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void runsKeepTheirCharactersAndSeparators()
    {
        // One emoji carries its character and the other only its short name, so both ways of
        // showing an emoji occur in the expected text.
        ADFNode::Emoji tada {QStringLiteral(":tada:"), std::nullopt, QStringLiteral("🎉")};
        ADFNode::Emoji bare {QStringLiteral(":x:"), std::nullopt, std::nullopt};
        const QList<ADFNode> nodes {
            text(QStringLiteral("a  <b>&amp;")),
            ADFNode::hardBreak(),
            text(QStringLiteral("second")),
            ADFNode::emoji(tada),
            ADFNode::emoji(bare),
            ADFNode::mention({QStringLiteral("id"), QStringLiteral("@Ann"), std::nullopt}),
            ADFNode::unknown(QStringLiteral("status")),
            ADFNode::paragraph({text(QStringLiteral("block"))}),
        };
        // The wrapper stands in for the block around the inline HTML. Without pre-wrap the HTML
        // import would collapse the two spaces after the "a" into one, and the comparison below
        // would fail.
        const QString html = u"<span style=\"white-space:pre-wrap\">"_qs
            + ADFInlineContent::buildHtml(nodes, style()) + u"</span>"_qs;
        // Markup in the text stays text; spaces are kept; an emoji without its character shows
        // its short name, an unknown node at least its type; block nodes add nothing.
        QCOMPARE(plainText(html), QString(u"a  <b>&amp;\nsecond🎉:x:@Ann[status]"_qs));
        QVERIFY(ADFInlineContent::buildHtml({}, style()).isEmpty());
    }

    // Each mark is laid out on a one-letter text and read back from the format, so the test does
    // not depend on which tags or CSS properties the HTML uses.
    void marksMakeTheFont()
    {
        const Run boldItalic =
            only(ADFInlineContent::styledText("x", {ADFMark::strong(), ADFMark::em()}, style()));
        QCOMPARE(boldItalic.format.fontWeight(), int(QFont::Bold));
        QVERIFY(boldItalic.format.fontItalic());

        // Code is monospaced at the body size whatever the block's size, and keeps bold.
        const Run code =
            only(ADFInlineContent::styledText("x", {ADFMark::code(), ADFMark::strong()}, style()));
        // The import keeps the font family as a list, so its first entry is compared.
        QCOMPARE(code.format.fontFamilies().toStringList().value(0), QStringLiteral("Monospace"));
        QCOMPARE(code.format.fontPointSize(), 13.0);
        QCOMPARE(code.format.fontWeight(), int(QFont::Bold));
        QCOMPARE(code.format.background().color().alpha(), 128);

        const Run decorated =
            only(ADFInlineContent::styledText("x", {ADFMark::strike(), ADFMark::underline()}, style()));
        QVERIFY(decorated.format.fontStrikeOut());
        QVERIFY(decorated.format.fontUnderline());

        // The size check below works in whole numbers: it passes when the integer part of the
        // point size is 23, since 23 * 2 / 3 gives 15. A size of 22.5 would be cut to 22 and give
        // 14, and 24 would give 16.
        const Run sub = only(ADFInlineContent::styledText("x", {ADFMark::subsup("sub")}, style()));
        QCOMPARE(sub.format.verticalAlignment(), QTextCharFormat::AlignSubScript);
        // Qt draws it at two thirds of its whole point size: three quarters of the block's 20.
        QCOMPARE(int(sub.format.fontPointSize()) * 2 / 3, 15);
        // Any other type, "Sub" too, raises the text.
        const Run sup = only(ADFInlineContent::styledText("x", {ADFMark::subsup("Sub")}, style()));
        QCOMPARE(sup.format.verticalAlignment(), QTextCharFormat::AlignSuperScript);

        // A mark of an unknown type must neither lose the text nor change its look.
        const Run unknown =
            only(ADFInlineContent::styledText("x", {ADFMark::unknown("annotation")}, style()));
        QCOMPARE(unknown.format.fontWeight(), int(QFont::Normal));
        QVERIFY(!unknown.format.isAnchor());
    }

    // A later mark overwrites an earlier one for the same attribute.
    void colourOrder_data()
    {
        QTest::addColumn<QList<ADFMark>>("marks");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("anchor");
        const ADFMark link = ADFMark::link("https://example.test/");
        const ADFMark red = ADFMark::textColor("#ff0000");
        // The two marks are the same in both of the first rows and only their order differs. The
        // text stays a link in either order; just the colour follows the last mark.
        QTest::newRow("colour after link") << QList<ADFMark> {link, red} << QColor(255, 0, 0) << true;
        QTest::newRow("link after colour") << QList<ADFMark> {red, link} << QColor(0, 0, 255) << true;
        // An invalid QColor in the colour column means that no foreground may be set at all, which
        // colourOrder() checks in a branch of its own.
        QTest::newRow("unparsable colour")
            << QList<ADFMark> {ADFMark::textColor("#abc")} << QColor() << false;
        // Colour and anchor are separate results of a link mark: an address that cannot be used
        // drops the anchor, yet the text still gets the link colour. The empty address in the next
        // row behaves the same way.
        QTest::newRow("unparsable href still coloured")
            << QList<ADFMark> {ADFMark::link("http://exa mple/%zz")} << QColor(0, 0, 255) << false;
        QTest::newRow("empty href") << QList<ADFMark> {ADFMark::link("")} << QColor(0, 0, 255) << false;
    }

    void colourOrder()
    {
        QFETCH(QList<ADFMark>, marks);
        QFETCH(QColor, color);
        QFETCH(bool, anchor);
        const Run run = only(ADFInlineContent::styledText("x", marks, style()));
        // An unset foreground has to be tested as a missing property, because foreground() returns
        // a default brush when there is none and its colour would say nothing about the HTML.
        if (color.isValid())
            QCOMPARE(run.format.foreground().color(), color);
        else
            QVERIFY(!run.format.hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(run.format.isAnchor(), anchor);
    }

    void hexColours_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("color");
        QTest::newRow("six digits") << "#00ff80" << QColor(0, 255, 128);
        // Surrounding whitespace is dropped, the hash is optional, and capital digits count like
        // small ones.
        QTest::newRow("no hash, whitespace") << " \n00FF80\t" << QColor(0, 255, 128);
        // The last two of eight digits are the alpha, here 0x80 = 128. QColor's own eight-digit
        // form puts the alpha first, so handing it the string unchanged would give another colour.
        QTest::newRow("eight digits") << "#11223380" << QColor(0x11, 0x22, 0x33, 128);
        // Hashes are removed wherever they stand: "#00#ff80" becomes "00ff80", that is 0, 255,
        // 128.
        QTest::newRow("hash anywhere") << "#00#ff80" << QColor(0, 255, 128);
        QTest::newRow("three digits") << "#f00" << QColor();
        QTest::newRow("not hex") << "#zzzzzz" << QColor();
        QTest::newRow("empty") << "" << QColor();
    }

    void hexColours()
    {
        QFETCH(QString, hex);
        QFETCH(QColor, color);
        // value_or() turns a missing result into an invalid QColor, so the rows for rejected input
        // can share the comparison with the others.
        QCOMPARE(ADFInlineContent::colorFromHex(hex).value_or(QColor()), color);
    }

    void detectsWebAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("urls");
        // The full stop that ends the sentence is not part of the address, while the query before
        // it is.
        QTest::newRow("scheme") << "see https://example.test/a?b=1."
                                << QStringList {"https://example.test/a?b=1"}
                                << QStringList {"https://example.test/a?b=1"};
        // The found text keeps its capitals, but the address gets a scheme and a host in small
        // letters, because QUrl normalises the host. The comma after the path is left out.
        QTest::newRow("www in capitals")
            << "at WWW.EXAMPLE.TEST/x, then" << QStringList {"WWW.EXAMPLE.TEST/x"}
            << QStringList {"http://www.example.test/x"};
        // Several addresses come back in the order of the text, and the brackets around the second
        // one stay outside it.
        QTest::newRow("two") << "http://a.test and (www.b.test)"
                             << QStringList {"http://a.test", "www.b.test"}
                             << QStringList {"http://a.test", "http://www.b.test"};
        QTest::newRow("nothing to scan") << "plain text, example.test" << QStringList {} << QStringList {};
    }

    void detectsWebAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(QStringList, urls);
        QStringList texts;
        QStringList addresses;
        for (const DetectedLink &link : ADFInlineContent::detectLinks(text)) {
            // Start and length count QString's UTF-16 units in the original text, so mid() must
            // give back exactly the characters that were found.
            texts << text.mid(link.start, link.length);
            addresses << link.url.toString();
        }
        QCOMPARE(texts, found);
        QCOMPARE(addresses, urls);
    }

    // A detected address becomes a link of its own; the rest of the run keeps its marks.
    void linksDetectedInsideARun()
    {
        const QList<Run> runs = layout(ADFInlineContent::styledText(
            "go to www.example.test now", {ADFMark::strong(), ADFMark::textColor("#ff0000")}, style()));
        // The runs are "go to ", the address and " now". They stay apart because the address
        // differs from its neighbours in colour, underline and anchor.
        QCOMPARE(runs.size(), 3);
        QCOMPARE(runs.at(1).text, QStringLiteral("www.example.test"));
        QCOMPARE(runs.at(1).format.anchorHref(), QStringLiteral("http://www.example.test"));
        // The link colour wins over the red of the text's own mark, but the bold of the same run
        // carries over to all three parts, as the loop below checks.
        QCOMPARE(runs.at(1).format.foreground().color(), QColor(0, 0, 255));
        QVERIFY(runs.at(1).format.fontUnderline());
        for (const Run &run : runs)
            QCOMPARE(run.format.fontWeight(), int(QFont::Bold));
        QCOMPARE(runs.at(2).format.foreground().color(), QColor(255, 0, 0));

        // A run whose link mark parsed is not scanned again.
        const QList<Run> marked = layout(ADFInlineContent::styledText(
            "www.other.test", {ADFMark::link("https://example.test/")}, style()));
        QCOMPARE(marked.size(), 1);
        QCOMPARE(marked.at(0).format.anchorHref(), QStringLiteral("https://example.test/"));
    }

    // What the editor shows of the inline nodes the model does not know, the read view shows too.
    void atomsShowTheirText_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QString>("shown");
        // True where the node is drawn as a lozenge, which the test recognises by the run having a
        // background.
        QTest::addColumn<bool>("lozenge");
        // 20 February 2020, midnight UTC: the evening of the 19th in Los Angeles.
        QTest::newRow("date from a string")
            << QByteArray(R"({"type": "date", "attrs": {"timestamp": "1582156800000"}})") << "20.02.20"
            << true;
        // The timestamp is in milliseconds and may be a string or a number. 1582156800000 /
        // 86400000 is exactly 18312 days, so it names a whole UTC day and is shown as that day,
        // not as the local one.
        QTest::newRow("date from a number")
            << QByteArray(R"({"type": "date", "attrs": {"timestamp": 1582156800000}})") << "20.02.20" << true;
        // Text that is no number counts as no timestamp, and the node falls back to its type in
        // brackets without a lozenge.
        QTest::newRow("date without a timestamp")
            << QByteArray(R"({"type": "date", "attrs": {"timestamp": "soon"}})") << "[date]" << false;
        // The text is put in capitals, and the no-break spaces pad the lozenge without being
        // collapsed or giving a place to wrap.
        QTest::newRow("status") << QByteArray(
            R"({"type": "status", "attrs": {"text": "In progress", "color": "blue", "localId": "s1"}})")
                                << u"\u00a0IN PROGRESS\u00a0"_qs << true;
        QTest::newRow("status without text")
            << QByteArray(R"({"type": "status", "attrs": {"color": "red"}})") << "[status]" << false;
        QTest::newRow("emoji short name in colons")
            << QByteArray(R"({"type": "emoji", "attrs": {"shortName": ":tada:"}})") << ":tada:" << false;
        // Missing colons are added for an emoji. The sticker row below shows that other node types
        // give their short name as it is.
        QTest::newRow("emoji short name without colons")
            << QByteArray(R"({"type": "emoji", "attrs": {"shortName": "tada"}})") << ":tada:" << false;
        QTest::newRow("placeholder text")
            << QByteArray(R"({"type": "placeholder", "attrs": {"text": "Name <here>"}})") << "Name <here>"
            << false;
        QTest::newRow("short name") << QByteArray(R"({"type": "sticker", "attrs": {"shortName": "wave"}})")
                                    << "wave" << false;
        // Written without a raw string: moc takes the "//" of an address in one for a comment.
        QTest::newRow("address") << QByteArray(
            "{\"type\": \"embedLink\", \"attrs\": {\"url\": \"https://example.test/a\"}}")
                                 << "https://example.test/a" << false;
        QTest::newRow("its own content")
            << QByteArray(R"({"type": "annotated", "content": [{"type": "text", "text": "inner"}]})")
            << "inner" << false;
        // An id is nothing a reader could use, so it does not count as a text and the type is
        // shown.
        QTest::newRow("nothing but its type")
            << QByteArray(R"({"type": "mediaInline", "attrs": {"id": "x"}})") << "[mediaInline]" << false;
    }

    void atomsShowTheirText()
    {
        QFETCH(QByteArray, node);
        QFETCH(QString, shown);
        QFETCH(bool, lozenge);
        const Run run = only(ADFInlineContent::html(decodeJson<ADFNode>(node), style()));
        QCOMPARE(run.text, shown);
        QCOMPARE(run.format.hasProperty(QTextFormat::BackgroundBrush), lozenge);
    }

    void statusColours_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QColor>("background");
        QTest::newRow("green") << "green" << QColor(0x00, 0x87, 0x5a, 64);
        QTest::newRow("red") << "red" << QColor(0xde, 0x35, 0x0b, 64);
        // A colour name outside the known ones still gives a lozenge, in a neutral grey with the
        // same alpha of 64.
        QTest::newRow("unknown colour is neutral") << "teal" << QColor(0x6b, 0x77, 0x8c, 64);
    }

    void statusColours()
    {
        QFETCH(QString, color);
        QFETCH(QColor, background);
        const QByteArray node =
            QString::fromLatin1(R"({"type": "status", "attrs": {"text": "Done", "color": "%1"}})")
                .arg(color)
                .toUtf8();
        const Run run = only(ADFInlineContent::html(decodeJson<ADFNode>(node), style()));
        QVERIFY(run.format.fontWeight() >= QFont::Bold);
        const QColor shown = run.format.background().color();
        // rgb() leaves the alpha out, so the alpha is compared on its own. It may come back one
        // step off, since it passes through the HTML text before it is a number again.
        QCOMPARE(shown.rgb(), background.rgb());
        QVERIFY(qAbs(shown.alpha() - background.alpha()) <= 1);
    }

    void inlineKinds()
    {
        const Run mention =
            only(ADFInlineContent::html(ADFNode::mention({"id", "@Ann", std::nullopt}), style()));
        QCOMPARE(mention.text, QStringLiteral("@Ann"));
        QCOMPARE(mention.format.foreground().color(), QColor(255, 0, 255));
        QVERIFY(!mention.format.isAnchor());

        const Run card =
            only(ADFInlineContent::html(ADFNode::inlineCard("https://example.test/browse/A-1"), style()));
        QCOMPARE(card.format.anchorHref(), QStringLiteral("https://example.test/browse/A-1"));
        QVERIFY(card.format.fontUnderline());

        // An address that cannot be parsed is still shown to the reader as plain text, without an
        // anchor that would lead nowhere.
        const Run brokenCard = only(ADFInlineContent::html(ADFNode::inlineCard("not a url %zz"), style()));
        QCOMPARE(brokenCard.text, QStringLiteral("not a url %zz"));
        QVERIFY(!brokenCard.format.isAnchor());
    }
};

// Laying out text needs fonts, so this main creates a GUI application and not just a core one. The
// moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ADFInlineContentTest)
#include "tst_adfinlinecontent.moc"
