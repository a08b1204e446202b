/*
 * Checks the age text that relativeTime gives for a comment's creation time, and the document that
 * makeReplyQuote builds for a reply. Comments are decoded from JSON literals by JsonReader, and
 * the quotation is turned back into JSON, which quotedRuns flattens into short strings to compare.
 * The current time is passed in as a fixed value, so the expected ages hold on whatever day the
 * test runs.
 */
#include "CommentFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

using namespace quillmere;

namespace {

// Malformed JSON gives a null document whose object is empty, so a typo in a literal reaches the
// decoder as an object without fields, not as a parse error.
JiraComment comment(const char *json)
{
    return JsonReader(QJsonDocument::fromJson(json).object()).decode<JiraComment>();
}

// The quotation's first paragraph: its runs as "text|mark" lines.
QStringList quotedRuns(const ADFDocument &quote)
{
    const QJsonObject json = quote.toJson().toObject();
    // The path is the first block, its first paragraph, then that paragraph's runs. A missing step
    // reads as undefined and ends in an empty list, so no lookup here fails by itself.
    const QJsonArray runs = json["content"][0]["content"][0]["content"].toArray();
    QStringList lines;
    // A run without marks leaves nothing after the bar, as in "aaa|"; of several marks only the
    // first is shown.
    for (const QJsonValue &run : runs)
        lines.append(run["text"].toString() + "|" + run["marks"][0]["type"].toString());
    return lines;
}

} // namespace

class CommentFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void relativeTimes_data()
    {
        QTest::addColumn<QString>("created"); // "-": none
        QTest::addColumn<QString>("text");

        QTest::newRow("none") << "-"
                              << "";
        // The age is 5 minutes and half a second, and the text counts whole minutes.
        QTest::newRow("fractional seconds") << "2026-12-13T11:54:59.500+00:00"
                                            << "5 min. ago";
        QTest::newRow("whole seconds") << "2026-12-13T09:00:00Z"
                                       << "3 hr. ago";
        // The offset is written without a colon here, and the age is exactly 24 hours.
        QTest::newRow("Jira's offset") << "2026-12-12T12:00:00.000+0000"
                                       << "1 day ago";
        QTest::newRow("days") << "2026-12-10T12:00:00Z"
                              << "3 days ago";
        // From 22 November to 13 December is 21 days, shown as 3 weeks.
        QTest::newRow("weeks") << "2026-11-22T12:00:00Z"
                               << "3 wk. ago";
        QTest::newRow("years") << "2024-12-13T12:00:00Z"
                               << "2 yr. ago";
        QTest::newRow("future") << "2026-12-13T14:00:00Z"
                                << "in 2 hr.";
        // Text that does not parse as a date comes back unchanged.
        QTest::newRow("not a date") << "yesterday"
                                    << "yesterday";
    }

    void relativeTimes()
    {
        QFETCH(QString, created);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
        // "-" becomes an absent value, which is distinct from a time that is present but
        // unreadable.
        QCOMPARE(relativeTime(created == "-" ? std::nullopt : std::optional(created), now), text);
    }

    void repliesQuoteTheCommentsBeginning()
    {
        // 245 letters and three flags, well over the 200 characters that the quotation keeps.
        const QString longText = QString(245, QLatin1Char('a')) + QStringLiteral("🇩🇪🇩🇪🇩🇪");
        JiraComment answered =
            comment(R"({"id": "1", "author": {"accountId": "u1", "displayName": "Felix"}})");
        answered.body =
            JsonReader(
                QJsonObject {
                    {"version", 1},
                    {"type", "doc"},
                    {"content",
                     QJsonArray {QJsonObject {
                         {"type", "paragraph"},
                         {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", longText}}}}}}}})
                .decode<ADFDocument>();
        const ADFDocument quote = makeReplyQuote(answered, "Felix");
        const QStringList runs = quotedRuns(quote);
        // The author line and the excerpt are separate runs, so only the former is emphasised.
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs.at(0), QStringLiteral("Felix wrote: |em"));
        QCOMPARE(runs.at(1), QString(200, QLatin1Char('a')) + "|");
        // The quotation is followed by an empty paragraph to type into.
        const QJsonArray blocks = quote.toJson()["content"].toArray();
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks.at(0)["type"].toString(), QStringLiteral("blockquote"));
        QCOMPARE(blocks.at(1)["type"].toString(), QStringLiteral("paragraph"));
        QVERIFY(!quote.plainText().trimmed().isEmpty());

        // Flags are single characters: a cut never splits one.
        const QString flags = QString(198, QLatin1Char('b')) + QStringLiteral("🇩🇪🇩🇪🇩🇪");
        JiraComment withFlags = answered;
        withFlags.body =
            JsonReader(QJsonObject {
                           {"version", 1},
                           {"type", "doc"},
                           {"content",
                            QJsonArray {QJsonObject {
                                {"type", "paragraph"},
                                {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", flags}}}}}}}})
                .decode<ADFDocument>();
        // 198 letters and two flags make 200 characters, so the third flag is dropped. Each flag
        // takes four UTF-16 units: a cut after 200 units would fall in the middle of the first
        // flag.
        QCOMPARE(quotedRuns(makeReplyQuote(withFlags, "Felix")).at(1),
                 QString(198, QLatin1Char('b')) + QStringLiteral("🇩🇪🇩🇪|"));
    }

    void aCommentWithoutBodyOrAuthorIsQuotedPlainly()
    {
        // The body is a string instead of a document object; decoding leaves it unset and does not
        // fail.
        const JiraComment answered = comment(R"({"id": "2", "body": "plain text only"})");
        QVERIFY(!answered.body);
        QCOMPARE(quotedRuns(makeReplyQuote(answered, "Someone")),
                 QStringList {"Someone wrote: (empty comment)|em"});
    }

    // ADF refuses an empty text run: a comment holding only an image is quoted by its author line.
    void aCommentWithoutTextIsQuotedWithoutAnEmptyRun()
    {
        const JiraComment answered = comment(R"({"id": "3", "body": {"version": 1, "type": "doc", "content": [
            {"type": "mediaSingle", "content": [{"type": "media", "attrs": {"id": "m-1", "type": "file"}}]}]}})");
        // The body is present but has no text, so the quotation gets no "(empty comment)" as it
        // does when the body is unset.
        QVERIFY(answered.body);
        const ADFDocument quote = makeReplyQuote(answered, "Ines");
        QCOMPARE(quotedRuns(quote), QStringList {"Ines wrote: |em"});
        // The lambda takes itself as its first argument because it has no name to call itself by.
        // A node without "content" gives an empty array, which ends the descent, and a text node
        // lacking its "text" counts as empty too.
        const auto emptyText = [](const auto &self, const QJsonValue &node) -> bool {
            if (node["type"] == QStringLiteral("text") && node["text"].toString().isEmpty())
                return true;
            const QJsonArray children = node["content"].toArray();
            return std::any_of(children.begin(), children.end(),
                               [&](const QJsonValue &child) { return self(self, child); });
        };
        // The whole document is searched, so the paragraph after the quotation is covered as well.
        QVERIFY(!emptyText(emptyText, quote.toJson()));
    }
};

QTEST_GUILESS_MAIN(CommentFormatTest)
#include "tst_commentformat.moc"
