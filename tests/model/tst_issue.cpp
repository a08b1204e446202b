/*
 * Checks how Jira issue JSON becomes typed records and is written back: what decodes, what is
 * rejected with which error kind and path, what stays raw in additionalFields, and when two issues
 * are equal. Many tests come as a pair, a _data function that fills a Qt Test table and a slot of
 * the same name that runs once per row, so the column names and types must agree in both.
 * issueWith wraps a JSON fragment into a whole issue, and fieldsOf decodes that issue and hands
 * out its field record. The codecs table ties type names to re-encoding functions for the shared
 * rejection and write-back helpers.
 */
#include "JiraAgileBoardIssuesResponse.h"
#include "JiraIssue.h"
#include "RecordTestSupport.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

using namespace quillmere;
using namespace quillmere::testing;
using Kind = DecodingError::Kind;

// Table columns pass through Qt's meta-type system. These declarations make the two optional types
// known to it, for the "expected" and "rendered" columns below.
Q_DECLARE_METATYPE(std::optional<ADFDocument>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// An issue whose fields are `fields` plus a summary.
QByteArray issueWith(const QByteArray &fields)
{
    // The literal leaves two objects open, and the closing "}}" ends first the fields and then the
    // issue. The fragment "storyPoints": 3 thus gives {"id": "10001", "key": "ORB-1", "fields":
    // {"summary": "S", "storyPoints": 3}}. An empty fragment adds no comma, as a trailing one
    // would make the JSON invalid.
    return R"({"id": "10001", "key": "ORB-1", "fields": {"summary": "S")"
        + (fields.isEmpty() ? "" : ", " + fields) + "}}";
}

JiraIssueFields fieldsOf(const QByteArray &fields)
{
    // Returned by value, so the record outlives the temporary issue it is taken from.
    return *decodeJson<JiraIssue>(issueWith(fields)).fields;
}

QByteArray sampleSite(const char *name)
{
    // The path climbs two directories from the place readFixture starts at, so moving either tree
    // breaks the rows that use it.
    return readFixture(QStringLiteral("../../fakejira/sample-site/") + QLatin1StringView(name));
}

} // namespace

// Issues, their field records, the capture of custom fields, and board issue pages.
class TestIssue : public QObject
{
    Q_OBJECT

    const Codecs codecs = {
        {"JiraIssue", reencode<JiraIssue>},
        {"JiraAgileBoardIssuesResponse", reencode<JiraAgileBoardIssuesResponse>},
    };

private Q_SLOTS:
    // The sample site's pages and the published examples. The examples leave out or misshape
    // what the live service always sends; the fixtures fill in a summary, comment and worklog
    // pages, "updated" as text, attachment ids as text and the ids of linked issues' statuses.
    void decodesRealPages_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("agile example") << readFixture(QStringLiteral("issue-agile-board-page.json"));
        QTest::newRow("board 1") << sampleSite("board-issues-1.json");
        QTest::newRow("board 2") << sampleSite("board-issues-2.json");
        QTest::newRow("board 3") << sampleSite("board-issues-3.json");
        QTest::newRow("all issues") << sampleSite("issues.json");
    }

    void decodesRealPages()
    {
        // The same bytes are read twice, once into records and once as bare JSON, so the expected
        // counts come from the source itself and need no upkeep when a fixture changes.
        QFETCH(QByteArray, json);
        const auto page = decodeJson<JiraAgileBoardIssuesResponse>(json);
        const QJsonArray source = parseJson(json)[u"issues"].toArray();
        // A page leaves out an issue it cannot read instead of failing, so a decoding fault would
        // show up here as a smaller count.
        QCOMPARE(page.issues.size(), source.size());
        QCOMPARE(page.total, parseJson(json)[u"total"].toInteger());

        // Written back and read again, the page writes the same again.
        const QJsonValue written = page.toJson();
        // An absent value has to be written by leaving its member out, not as null.
        QVERIFY(!containsNull(written));
        // The second writing is compared with the first and not with the source, because writing
        // may change a value's form: an epic id that came as the number 37 is written as the text
        // "37".
        QCOMPARE(JsonReader(written).decode<JiraAgileBoardIssuesResponse>().toJson(), written);
    }

    void agileExampleContent()
    {
        const auto page = decodeJson<JiraAgileBoardIssuesResponse>(
            readFixture(QStringLiteral("issue-agile-board-page.json")));
        // The reference points into page, which therefore has to stay a named local for the rest
        // of the test.
        const JiraIssueFields &fields = *page.issues.at(0).fields;
        // The epic id is text in the record even where the JSON has a number; keepsEpicIdAsText
        // covers both forms.
        QCOMPARE(fields.epic->id, QStringLiteral("37"));
        QCOMPARE(fields.epic->color->key, QStringLiteral("color_4"));
        QCOMPARE(fields.sprint->name, QStringLiteral("sprint 2"));
        QCOMPARE(fields.description->plainText(), QStringLiteral("example bug report"));
        QCOMPARE(fields.worklog->worklogs->at(0).comment->plainText(),
                 QStringLiteral("I did some work here."));
        QCOMPARE(fields.timetracking->remainingEstimateSeconds, 200);
        QCOMPARE(fields.comment->comments->at(0).visibility->value, QStringLiteral("Administrators"));
        QCOMPARE(fields.additionalFields.value(QStringLiteral("flagged")), AnyCodableValue(true));
        QVERIFY(fields.additionalFields.value(QStringLiteral("closedSprints")).arrayValue());
        // The epic is held twice, as the typed record checked above and as its raw value here.
        // Project and comment must not be among the raw values, so the capture treats typed fields
        // differently from one another.
        QVERIFY(fields.additionalFields.contains(QStringLiteral("epic")));
        QVERIFY(!fields.additionalFields.contains(QStringLiteral("project")));
        QVERIFY(!fields.additionalFields.contains(QStringLiteral("comment")));
    }

    void platformExampleContent()
    {
        const auto issue = decodeJson<JiraIssue>(readFixture(QStringLiteral("issue-platform-example.json")));
        QCOMPARE(issue.key, QStringLiteral("ED-1"));
        QCOMPARE(issue.fields->issuelinks->size(), 2);
        // This link names only its outward side, so the inward issue must stay empty instead of
        // being filled with a default record.
        QCOMPARE(issue.fields->issuelinks->at(0).outwardIssue->key, QStringLiteral("PR-2"));
        QVERIFY(!issue.fields->issuelinks->at(0).inwardIssue);
        QCOMPARE(issue.fields->attachment->at(0).filename, QStringLiteral("picture.jpg"));
        // Fields without a typed member of their own travel raw.
        QVERIFY(issue.fields->additionalFields.contains(QStringLiteral("sub-tasks")));
        // The star applies to the result of the whole lookup: indexing the raw watcher object by
        // name gives something to dereference, so watchCount has to be there.
        QCOMPARE(
            *issue.fields->additionalFields.value(QStringLiteral("watcher"))[QStringLiteral("watchCount")],
            AnyCodableValue(1));
    }

    void rejectsMalformedIssues_data()
    {
        // The path runs from the root to the faulty member, with list positions as text such as
        // "0". A missing member gives KeyNotFound and its path ends in the missing name, a null
        // where a value is required gives ValueNotFound, and a wrong JSON type gives TypeMismatch.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("path");

        const QString issue = QStringLiteral("JiraIssue");
        QTest::newRow("no fields") << issue << QByteArray(R"({"id": "1", "key": "A-1"})") << Kind::KeyNotFound
                                   << QStringList {"fields"};
        QTest::newRow("fields as an array")
            << issue << QByteArray(R"({"id": "1", "key": "A-1", "fields": []})") << Kind::TypeMismatch
            << QStringList {"fields"};
        // The empty fields object lacks its summary as well, yet the error expected is the one at
        // self. Reading self only after the fields would change the outcome of this row.
        QTest::newRow("numeric self")
            << issue << QByteArray(R"({"id": "1", "key": "A-1", "self": 1, "fields": {}})")
            << Kind::TypeMismatch << QStringList {"self"};
        QTest::newRow("no summary") << issue
                                    << QByteArray(R"({"id": "1", "key": "A-1", "fields": {"labels": []}})")
                                    << Kind::KeyNotFound << QStringList {"fields", "summary"};
        // Null is told apart from missing: the row above, with no summary member, gives
        // KeyNotFound, while this one gives ValueNotFound at the same path.
        QTest::newRow("null summary")
            << issue << QByteArray(R"({"id": "1", "key": "A-1", "fields": {"summary": null}})")
            << Kind::ValueNotFound << QStringList {"fields", "summary"};
        QTest::newRow("status as text") << issue << issueWith(R"("status": "Open")") << Kind::TypeMismatch
                                        << QStringList {"fields", "status"};
        // Both fields are wrong and storyPoints stands first in the text, but the error has to
        // name the priority's id. Which fault is reported therefore does not depend on the order
        // of the text.
        QTest::newRow("first bad field in order")
            << issue << issueWith(R"("storyPoints": "3", "priority": {"id": 1})") << Kind::TypeMismatch
            << QStringList {"fields", "priority", "id"};
        // Digits in quotes are not converted to a number; the same holds for the seconds of the
        // time tracking below.
        QTest::newRow("story points as text") << issue << issueWith(R"("storyPoints": "3")")
                                              << Kind::TypeMismatch << QStringList {"fields", "storyPoints"};
        QTest::newRow("watches without isWatching")
            << issue << issueWith(R"("watches": {"watchCount": 2})") << Kind::KeyNotFound
            << QStringList {"fields", "watches", "isWatching"};
        QTest::newRow("votes without hasVoted")
            << issue << issueWith(R"("votes": {"votes": 2})") << Kind::KeyNotFound
            << QStringList {"fields", "votes", "hasVoted"};
        // Unlike an epic id, a parent id is accepted only as text, so a number is a type error
        // here.
        QTest::newRow("numeric parent id") << issue << issueWith(R"("parent": {"id": 10000, "key": "ORB-1"})")
                                           << Kind::TypeMismatch << QStringList {"fields", "parent", "id"};
        QTest::newRow("parent without key") << issue << issueWith(R"("parent": {"id": "10000"})")
                                            << Kind::KeyNotFound << QStringList {"fields", "parent", "key"};
        // The "0" in the path is the position in the list of links, which tells the reader of the
        // error which link is at fault.
        QTest::newRow("link without type")
            << issue << issueWith(R"("issuelinks": [{"id": "1"}])") << Kind::KeyNotFound
            << QStringList {"fields", "issuelinks", "0", "type"};
        // The link itself has its id and type; the fault lies one level deeper, in the type
        // record, which needs its outward wording as well as the inward one.
        QTest::newRow("link type without outward")
            << issue
            << issueWith(R"("issuelinks": [{"id": "1", "type": {"id": "1", "name": "B", "inward": "i"}}])")
            << Kind::KeyNotFound << QStringList {"fields", "issuelinks", "0", "type", "outward"};
        QTest::newRow("worklog without id")
            << issue << issueWith(R"("worklog": {"worklogs": [{"timeSpent": "1h"}]})") << Kind::KeyNotFound
            << QStringList {"fields", "worklog", "worklogs", "0", "id"};
        QTest::newRow("textual seconds")
            << issue << issueWith(R"("timetracking": {"timeSpentSeconds": "60"})") << Kind::TypeMismatch
            << QStringList {"fields", "timetracking", "timeSpentSeconds"};
        // An epic id may be a number or text, but that leniency stops there: a boolean is not
        // turned into text.
        QTest::newRow("boolean epic id") << issue << issueWith(R"("epic": {"id": true})")
                                         << Kind::TypeMismatch << QStringList {"fields", "epic", "id"};
        // 37.5 has the right JSON type, a number, but is not a whole one. The value is at fault
        // and not its type, hence DataCorrupted and not TypeMismatch.
        QTest::newRow("fractional epic id") << issue << issueWith(R"("epic": {"id": 37.5})")
                                            << Kind::DataCorrupted << QStringList {"fields", "epic", "id"};
        QTest::newRow("epic colour as text") << issue << issueWith(R"("epic": {"color": "color_4"})")
                                             << Kind::TypeMismatch << QStringList {"fields", "epic", "color"};
        // The sub-task has an id and a summary, but neither stands in for the key.
        QTest::newRow("sub-task without key")
            << issue << issueWith(R"("subtasks": [{"id": "2", "fields": {"summary": "T"}}])")
            << Kind::KeyNotFound << QStringList {"fields", "subtasks", "0", "key"};
        QTest::newRow("comment without id")
            << issue << issueWith(R"("comment": {"comments": [{"body": "x"}]})") << Kind::KeyNotFound
            << QStringList {"fields", "comment", "comments", "0", "id"};

        const QString page = QStringLiteral("JiraAgileBoardIssuesResponse");
        // The other three members are present and valid, so the missing total alone has to fail
        // the page, even with an empty list of issues.
        QTest::newRow("page without total")
            << page << QByteArray(R"({"maxResults": 50, "startAt": 0, "issues": []})") << Kind::KeyNotFound
            << QStringList {"total"};
        // An issue that cannot be read is left out of its page; issues that are not a list fail it.
        QTest::newRow("page whose issues are not a list")
            << page << QByteArray(R"({"maxResults": 50, "startAt": 0, "total": 1, "issues": {"id": "1"}})")
            << Kind::TypeMismatch << QStringList {"issues"};
    }

    void rejectsMalformedIssues()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(Kind, kind);
        QFETCH(QStringList, path);
        // The type text selects the record to decode, so it has to be one of the names in codecs.
        verifyRejection(codecs, type, json, kind, path);
    }

    // The description never fails the issue: a document, else plain text, else nothing.
    void readsDescriptionLeniently_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<std::optional<ADFDocument>>("expected");

        // The text becomes one paragraph with a single text node. The line break does not split it
        // into two paragraphs, and the blank at the end is not trimmed.
        const ADFDocument twoLines {1,
                                    QStringLiteral("doc"),
                                    {ADFNode::paragraph({ADFNode::text(QStringLiteral("first\nsecond "))})}};
        QTest::newRow("plain text") << QByteArray(R"("description": "first\nsecond ")")
                                    << std::optional(twoLines);
        QTest::newRow("document") << QByteArray(
            R"("description": {"version": 1, "type": "doc", "content": [{"type": "rule"}]})")
                                  << std::optional(ADFDocument {1, QStringLiteral("doc"), {ADFNode::rule()}});
        // Empty text yields no document at all, not a document with an empty paragraph.
        QTest::newRow("empty text") << QByteArray(R"("description": "")") << std::optional<ADFDocument>();
        QTest::newRow("null") << QByteArray(R"("description": null)") << std::optional<ADFDocument>();
        QTest::newRow("number") << QByteArray(R"("description": 7)") << std::optional<ADFDocument>();
        // The object lacks the version that the "document" row has, so it does not read as a
        // document, and as an object it is not plain text either. What remains is no description.
        QTest::newRow("not a document")
            << QByteArray(R"("description": {"type": "doc", "content": []})") << std::optional<ADFDocument>();
        // With an empty fragment issueWith writes the summary alone, so the description member is
        // truly absent here, unlike in the null row.
        QTest::newRow("missing") << QByteArray() << std::optional<ADFDocument>();
    }

    void readsDescriptionLeniently()
    {
        QFETCH(QByteArray, fields);
        QFETCH(std::optional<ADFDocument>, expected);
        // Comparing the optionals checks both whether there is a document and what it contains.
        QVERIFY(fieldsOf(fields).description == expected);
    }

    // Fixed where the agile API departs from the platform API: the epic id comes as a number there.
    // The rendered description comes along when the issue was asked for its rendered fields,
    // and is written back the way it came.
    void readsTheRenderedDescription_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QString>>("rendered");
        // The literal closes the fields but not the issue, so each row must add the last brace
        // itself, after any further member of the issue.
        const QByteArray plain = R"({"id": "10001", "key": "ORB-1", "fields": {"summary": "S"})";
        QTest::newRow("not asked for") << plain + "}" << std::optional<QString>();
        QTest::newRow("rendered") << plain
                + R"(, "renderedFields": {"description": "<p>Hi</p>", "summary": "S"}})"
                                  << std::optional<QString>(QStringLiteral("<p>Hi</p>"));
        // A null description within renderedFields and a null renderedFields both have to read as
        // no rendered description, without an error.
        QTest::newRow("no description")
            << plain + R"(, "renderedFields": {"description": null}})" << std::optional<QString>();
        QTest::newRow("rendered fields null")
            << plain + R"(, "renderedFields": null})" << std::optional<QString>();
    }

    void readsTheRenderedDescription()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QString>, rendered);
        const JiraIssue issue = decodeJson<JiraIssue>(json);
        QCOMPARE(issue.renderedDescription, rendered);
        // The issue goes out through toJson and JSON text and has to come back equal. This runs
        // for the rows without a rendered description too, so its absence must survive the trip as
        // well.
        QCOMPARE(decodeJson<JiraIssue>(QJsonDocument(issue.toJson().toObject()).toJson()), issue);
    }

    void keepsEpicIdAsText_data()
    {
        QTest::addColumn<QByteArray>("epic");
        QTest::addColumn<QString>("id");
        QTest::newRow("number") << QByteArray(R"({"id": 37})") << QStringLiteral("37");
        QTest::newRow("string") << QByteArray(R"({"id": "37"})") << QStringLiteral("37");
        // 10000000000 is larger than 4294967295, the largest unsigned 32-bit number, so an id read
        // through a 32-bit integer would come out wrong. It must not turn into exponent notation
        // either.
        QTest::newRow("beyond 32 bits")
            << QByteArray(R"({"id": 10000000000})") << QStringLiteral("10000000000");
        // An empty expected id stands for no id. The key keeps the epic from being an empty
        // object, so the record itself is still read.
        QTest::newRow("null") << QByteArray(R"({"id": null, "key": "ORB-1"})") << QString();
    }

    void keepsEpicIdAsText()
    {
        QFETCH(QByteArray, epic);
        QFETCH(QString, id);
        const JiraIssueFields fields = fieldsOf(R"("epic": )" + epic);
        QCOMPARE(fields.epic->id.value_or(QString()), id);
        // value_or above gives the same empty text for a missing id and for an empty one; this
        // line makes sure a null id leaves the optional unset.
        QCOMPARE(fields.epic->id.has_value(), !id.isEmpty());
        // An id is written as text whichever way it came, so the number 37 goes out as "37".
        // Without an id there is nothing to compare.
        if (!id.isEmpty())
            QCOMPARE(fields.toJson()[u"epic"][u"id"], QJsonValue(id));
    }

    // A worklog comment is a document, or plain text (agile API), or nothing; never a failure.
    void readsWorklogCommentLeniently_data()
    {
        // The two result columns stand for two members: a readable document goes to comment, plain
        // text to commentPlain. Empty text in a column means that member has to be unset, and in
        // the last three rows both are.
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("plain");
        QTest::newRow("document") << QByteArray(
            R"({"version": 1, "type": "doc", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Fixed"}]}]})")
                                  << QStringLiteral("Fixed") << QString();
        QTest::newRow("plain text") << QByteArray(R"("Fixed")") << QString() << QStringLiteral("Fixed");
        QTest::newRow("null") << QByteArray("null") << QString() << QString();
        QTest::newRow("number") << QByteArray("3") << QString() << QString();
        // The object has a version and content but no type, so it is not taken for a document. The
        // worklog entry around it must still be read.
        QTest::newRow("broken document")
            << QByteArray(R"({"version": 1, "content": []})") << QString() << QString();
    }

    void readsWorklogCommentLeniently()
    {
        QFETCH(QByteArray, comment);
        QFETCH(QString, document);
        QFETCH(QString, plain);
        const JiraIssueFields fields =
            fieldsOf(R"("worklog": {"worklogs": [{"id": "1", "comment": )" + comment + "}]}");
        const JiraWorklogContainer::Worklog &worklog = fields.worklog->worklogs->at(0);
        QCOMPARE(worklog.comment ? worklog.comment->plainText() : QString(), document);
        QCOMPARE(worklog.commentPlain.value_or(QString()), plain);
        // Only a comment held as a document is written back. Plain text such as "Fixed" can be
        // read from commentPlain but leaves no comment member in the JSON.
        QCOMPARE(fields.toJson()[u"worklog"][u"worklogs"][0].toObject().contains(u"comment"),
                 !document.isEmpty());
    }

    void capturesAdditionalFields()
    {
        // The fragment mixes custom fields with named ones because the checks below differ by
        // group: raw only, typed and raw, typed without a raw copy, and dropped as null.
        const JiraIssueFields fields = fieldsOf(R"(
            "customfield_10016": 5, "customfield_10020": null, "customfield_10045": "note",
            "reporter": {"accountId": "r", "displayName": "R"}, "assignee": {"accountId": "a", "displayName": "A"},
            "project": {"id": "1", "key": "ORB", "name": "Orbelle"}, "storyPoints": 3, "status": {"id": "1", "name": "Open"},
            "description": "text", "labels": ["x"], "created": "2026-11-03T09:12:44.123+0000")");

        // The type is checked beside the value because a whole number has to stay an integer in
        // the raw copy and not become a double.
        QCOMPARE(fields.additionalFields.value(QStringLiteral("customfield_10016")).type(),
                 AnyCodableValue::Type::Int);
        QCOMPARE(fields.additionalFields.value(QStringLiteral("customfield_10016")), AnyCodableValue(5));
        QCOMPARE(fields.additionalFields.value(QStringLiteral("customfield_10045")), AnyCodableValue("note"));
        // A null custom field is not captured, so looking it up is the same as looking up one that
        // was never sent.
        QVERIFY(!fields.additionalFields.contains(QStringLiteral("customfield_10020")));

        QCOMPARE(fields.reporter->accountId, QStringLiteral("r"));
        // The reporter is held as a typed record and also raw, while the assignee, checked in the
        // loop below, must not have a raw copy.
        QCOMPARE(fields.additionalFields.value(QStringLiteral("reporter")).type(),
                 AnyCodableValue::Type::Object);
        // The typed member holds 3.0 as a floating-point number; the raw copy of the same field
        // keeps the integer 3.
        QCOMPARE(fields.storyPoints, 3.0);
        QCOMPARE(fields.additionalFields.value(QStringLiteral("storyPoints")), AnyCodableValue(3));
        QCOMPARE(fields.additionalFields.value(QStringLiteral("created")),
                 AnyCodableValue("2026-11-03T09:12:44.123+0000"));
        // A field in this list that did turn up raw could be mistaken for a custom one. The key is
        // passed as the message, so a failure names the field that broke the rule.
        for (const char *key : {"assignee", "project", "status", "description", "labels", "summary"})
            QVERIFY2(!fields.additionalFields.contains(QLatin1StringView(key)), key);

        // An issue with nothing but a summary captures nothing, which shows that the summary
        // itself does not count as an additional field.
        QVERIFY(fieldsOf({}).additionalFields.isEmpty());
        QVERIFY(!fieldsOf({}).status);
    }

    void writesTypedFieldsOverCaptured()
    {
        JiraIssueFields fields =
            fieldsOf(R"("description": "plain", "customfield_10040": {"value": "Squad A"})");
        // The typed status is unset, and a raw value is planted under its name. It must not be
        // written, or a status that was cleared would come back from the raw values.
        fields.additionalFields.insert(QStringLiteral("status"), AnyCodableValue("stale"));
        const QJsonObject written = fields.toJson().toObject();
        QCOMPARE(written.value(u"customfield_10040"), parseJson(R"({"value": "Squad A"})"));
        QVERIFY(!written.contains(u"status"));
        // A description that came as plain text is held as a document, so it is written as one:
        // "plain" turns into a paragraph with one text node.
        QCOMPARE(
            written.value(u"description"),
            parseJson(
                R"({"version": 1, "type": "doc", "content": [{"type": "paragraph", "content": [{"type": "text", "text": "plain"}]}]})"));
        QCOMPARE(written.value(u"summary"), QJsonValue(QStringLiteral("S")));
    }

    void nonFiniteStoryPointsAreNotWritten()
    {
        JiraIssueFields fields = fieldsOf(R"("storyPoints": 3)");
        // JSON cannot express NaN, so toJson has to throw. The raw copy of the 3 read above is
        // still there and must not be written in its place.
        fields.storyPoints = std::numeric_limits<double>::quiet_NaN();
        QVERIFY_THROWS_EXCEPTION(EncodingError, fields.toJson());
    }

    void writesFieldRecords_data()
    {
        // The expected column holds only the fields object; the test puts the same id and key
        // around it that issueWith uses.
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("time spent alone")
            << QByteArray(R"("timetracking": {"timeSpent": "1h"})")
            << QByteArray(R"({"summary": "S", "timetracking": {"timeSpent": "1h"}})");
        // An empty colour object is kept as an empty object and not dropped, while the epic's
        // number 37 changes to text.
        QTest::newRow("epic colour without key")
            << QByteArray(R"("epic": {"id": 37, "color": {}})")
            << QByteArray(R"({"summary": "S", "epic": {"id": "37", "color": {}}})");
        // Only members the record knows are written, so self is gone. The raw values must not
        // bring it back either.
        QTest::newRow("votes with extra member")
            << QByteArray(R"("votes": {"votes": 3, "hasVoted": false, "self": "x"})")
            << QByteArray(R"({"summary": "S", "votes": {"votes": 3, "hasVoted": false}})");
        // A null fields member reads like a missing one, and the parent is written without it.
        QTest::newRow("parent with null fields")
            << QByteArray(R"("parent": {"id": "1", "key": "ORB-1", "fields": null})")
            << QByteArray(R"({"summary": "S", "parent": {"id": "1", "key": "ORB-1"}})");
        QTest::newRow("link with neither side")
            << QByteArray(
                   R"("issuelinks": [{"id": "9", "type": {"id": "1", "name": "Blocks", "inward": "is blocked by", "outward": "blocks"}}])")
            << QByteArray(
                   R"({"summary": "S", "issuelinks": [{"id": "9", "type": {"id": "1", "name": "Blocks", "inward": "is blocked by", "outward": "blocks"}}]})");
        // A worklog without a list stays without one. Writing an empty list would change its
        // meaning, since the two are not equal in the table below.
        QTest::newRow("empty worklog")
            << QByteArray(R"("worklog": {})") << QByteArray(R"({"summary": "S", "worklog": {}})");
        // The entry keeps its id but loses the text, as only a document is written as a worklog
        // comment.
        QTest::newRow("plain worklog comment")
            << QByteArray(R"("worklog": {"worklogs": [{"id": "1", "comment": "done"}]})")
            << QByteArray(R"({"summary": "S", "worklog": {"worklogs": [{"id": "1"}]}})");
    }

    void writesFieldRecords()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QByteArray, expected);
        verifyWriteBack(codecs, QStringLiteral("JiraIssue"), issueWith(fields),
                        R"({"id": "10001", "key": "ORB-1", "fields": )" + expected + "}");
    }

    void equality_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("equal");

        // Raw values count for equality, so a change in a custom field alone makes two issues
        // differ.
        QTest::newRow("one additional field")
            << issueWith(R"("customfield_1": 1)") << issueWith(R"("customfield_1": 2)") << false;
        QTest::newRow("int and double custom field")
            << issueWith(R"("customfield_1": 1)") << issueWith(R"("customfield_1": 1.5)") << false;
        QTest::newRow("self") << QByteArray(
            R"({"id": "1", "key": "A-1", "self": "s", "fields": {"summary": "S"}})")
                              << QByteArray(R"({"id": "1", "key": "A-1", "fields": {"summary": "S"}})")
                              << false;
        // An empty list and no list are different states, just like an empty colour and no colour
        // in the next row.
        QTest::newRow("empty worklog list or none")
            << issueWith(R"("worklog": {"worklogs": []})") << issueWith(R"("worklog": {})") << false;
        QTest::newRow("epic colour empty or none") << issueWith(R"("epic": {"key": "E-1", "color": {}})")
                                                   << issueWith(R"("epic": {"key": "E-1"})") << false;
        QTest::newRow("component description")
            << issueWith(R"("components": [{"id": "1", "name": "UI", "description": "a"}])")
            << issueWith(R"("components": [{"id": "1", "name": "UI"}])") << false;
        QTest::newRow("same resolution")
            << issueWith(R"("resolution": {"id": "1", "name": "Done", "description": "d"})")
            << issueWith(R"("resolution": {"id": "1", "name": "Done", "description": "d"})") << true;
        QTest::newRow("sub-task summary")
            << issueWith(R"("subtasks": [{"id": "2", "key": "A-2", "fields": {"summary": "T"}}])")
            << issueWith(R"("subtasks": [{"id": "2", "key": "A-2", "fields": {"summary": "U"}}])") << false;
        // The order of members in the text carries no meaning, neither among the fields nor within
        // a raw object.
        QTest::newRow("member order")
            << issueWith(R"("customfield_1": {"a": 1, "b": 2}, "labels": ["x"])")
            << issueWith(R"("labels": ["x"], "customfield_1": {"b": 2, "a": 1})") << true;
    }

    void equality()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, equal);
        QCOMPARE(decodeJson<JiraIssue>(first) == decodeJson<JiraIssue>(second), equal);
    }

    // The raw copies in additionalFields keep the issues apart, the records alike.
    void fieldRecordsCompareByValue()
    {
        // The two issues say the same in different forms: a null fields member against none, and
        // an epic id of 37 against "37".
        const JiraIssue nullFields = decodeJson<JiraIssue>(
            issueWith(R"("parent": {"id": "1", "key": "P-1", "fields": null}, "epic": {"id": 37})"));
        const JiraIssue noFields =
            decodeJson<JiraIssue>(issueWith(R"("parent": {"id": "1", "key": "P-1"}, "epic": {"id": "37"})"));
        QVERIFY(nullFields.fields->parent == noFields.fields->parent);
        QVERIFY(nullFields.fields->epic == noFields.fields->epic);
        // The epic's raw copy is the number 37 in one issue and the text "37" in the other. That
        // alone keeps the issues apart although their typed epics are equal.
        QVERIFY(!(nullFields == noFields));
    }

    // Copies share their fields until one of them writes; the others keep what they had.
    void copiesWriteTheirOwnFields()
    {
        const QByteArray json = issueWith(R"("labels": ["x"], "customfield_1": 1)");
        const JiraIssue original = decodeJson<JiraIssue>(json);
        JiraIssue copy = original;
        // Writing goes through edit(), which has to give this copy fields of its own before the
        // first change; otherwise the original would change along with it.
        copy.fields.edit().summary = QStringLiteral("Changed");
        copy.fields.edit().labels->append(QStringLiteral("y"));
        QCOMPARE(original.fields->summary, QStringLiteral("S"));
        // The list inside the fields has to be separate too, not just the record that holds it.
        QCOMPARE(*original.fields->labels, QList<QString> {QStringLiteral("x")});
        QCOMPARE(copy.fields->summary, QStringLiteral("Changed"));
        QVERIFY(!(copy == original));
        QVERIFY(original == decodeJson<JiraIssue>(json));

        // Undoing both changes makes the two equal again, so equality depends on the values and
        // not on whether the fields are still shared.
        copy.fields.edit().summary = QStringLiteral("S");
        copy.fields.edit().labels->removeLast();
        QVERIFY(copy == original);
        // A default-made issue has to have fields that can be read, with an empty summary, and not
        // a null handle.
        QVERIFY(JiraIssue().fields->summary.isEmpty());

        // Building columns reads an issue again after moving it into its last column.
        const JiraIssue taken = std::move(copy);
        QCOMPARE(taken.fields->summary, QStringLiteral("S"));
        // Reading an object after moving from it is deliberate here: the move must leave the
        // source with readable fields and its old summary, so a member-wise move that empties the
        // handle would break this.
        QCOMPARE(copy.fields->summary, QStringLiteral("S"));
    }

    void pageWritesItsFourMembers()
    {
        // The numbers are taken as they come: a page may start at 100 of 120 and still hold no
        // issues. The expand member has no place in the record, so it is missing from what is
        // written.
        const auto page = decodeJson<JiraAgileBoardIssuesResponse>(
            R"({"expand": "schema", "maxResults": 50, "startAt": 100, "total": 120, "issues": []})");
        QVERIFY(page.issues.isEmpty());
        QCOMPARE(page.toJson(),
                 parseJson(R"({"maxResults": 50, "startAt": 100, "total": 120, "issues": []})"));
    }
};

// The guiless main runs the tests without a GUI application, so no display is needed. The moc
// include has to follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestIssue)
#include "tst_issue.moc"
