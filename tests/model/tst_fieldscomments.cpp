/*
 * Checks field definitions and comments as they pass from JSON into records and back, and the
 * search for the story points field among those definitions. Table rows name a type that codecs
 * maps to its round trip; errors are matched by kind and key path. A comment's body is read less
 * strictly than its other members: a document goes to body, a string to bodyPlain, and a number or
 * an object without a version leaves both unset. bodyPlain is not written out, so a round trip
 * loses it.
 */
#include "JiraCommentsResponse.h"
#include "JiraFieldsResponse.h"
#include "RecordTestSupport.h"
#include "StoryPointsField.h"

#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;
using Kind = DecodingError::Kind;

// Field definitions, and comments with their leniently read text.
class TestFieldsComments : public QObject
{
    Q_OBJECT

    const Codecs codecs = {
        {"JiraFieldsResponse", reencode<JiraFieldsResponse>},
        {"JiraComment", reencode<JiraComment>},
        {"JiraCommentsResponse", reencode<JiraCommentsResponse>},
    };

private Q_SLOTS:
    void rejectsMalformedPayloads_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("path");

        // The field list is a bare array at the top level, so an object with values is refused
        // outright, with an empty path.
        QTest::newRow("field list as a page object")
            << "JiraFieldsResponse" << QByteArray(R"({"values": []})") << Kind::TypeMismatch
            << QStringList {};
        QTest::newRow("field list as null")
            << "JiraFieldsResponse" << QByteArray("null") << Kind::ValueNotFound << QStringList {};
        QTest::newRow("field without custom")
            << "JiraFieldsResponse"
            << QByteArray(
                   R"([{"id": "summary", "name": "Summary", "custom": false}, {"id": "description", "name": "Description"}])")
            << Kind::KeyNotFound << QStringList {"1", "custom"};
        // schema as a whole may be null, but a schema that is present must have a type.
        QTest::newRow("schema without type")
            << "JiraFieldsResponse"
            << QByteArray(
                   R"([{"id": "customfield_1", "name": "Team", "custom": true, "schema": {"custom": "team"}}])")
            << Kind::KeyNotFound << QStringList {"0", "schema", "type"};
        QTest::newRow("customId of digits")
            << "JiraFieldsResponse" << QByteArray(R"([{"id": "customfield_1", "name": "Team", "custom": true,
                               "schema": {"type": "any", "customId": "1"}}])")
            << Kind::TypeMismatch << QStringList {"0", "schema", "customId"};
        QTest::newRow("clause name of a number")
            << "JiraFieldsResponse"
            << QByteArray(
                   R"([{"id": "summary", "name": "Summary", "custom": false, "clauseNames": ["summary", 1]}])")
            << Kind::TypeMismatch << QStringList {"0", "clauseNames", "1"};
        // Leniency stops at the body: an author of the wrong type fails the comment.
        QTest::newRow("comment author as a string")
            << "JiraComment" << QByteArray(R"({"id": "1", "author": "Mia"})") << Kind::TypeMismatch
            << QStringList {"author"};
        QTest::newRow("comment id as a number")
            << "JiraComment" << QByteArray(R"({"id": 10000, "body": "text"})") << Kind::TypeMismatch
            << QStringList {"id"};
        QTest::newRow("visibility without value")
            << "JiraComment" << QByteArray(R"({"id": "1", "visibility": {"type": "role"}})")
            << Kind::KeyNotFound << QStringList {"visibility", "value"};
        // An empty page does not excuse the missing total; it is not worked out from the comments.
        QTest::newRow("comment page without total")
            << "JiraCommentsResponse" << QByteArray(R"({"startAt": 0, "maxResults": 50, "comments": []})")
            << Kind::KeyNotFound << QStringList {"total"};
        // The first comment shows that an id is enough. The second fails for its missing id, not
        // for its plain-text body.
        QTest::newRow("comment page with a comment without id")
            << "JiraCommentsResponse"
            << QByteArray(
                   R"({"startAt": 0, "maxResults": 50, "total": 2, "comments": [{"id": "1"}, {"body": "x"}]})")
            << Kind::KeyNotFound << QStringList {"comments", "1", "id"};
    }

    void rejectsMalformedPayloads()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(Kind, kind);
        QFETCH(QStringList, path);
        verifyRejection(codecs, type, json, kind, path);
    }

    void writesBackOnlyWhatIsPresent_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("empty field list") << "JiraFieldsResponse" << QByteArray("[]") << QByteArray("[]");
        // The null schema and the member called key both vanish; custom stays, as false is a
        // value.
        QTest::newRow("field with null schema")
            << "JiraFieldsResponse"
            << QByteArray(
                   R"([{"id": "summary", "name": "Summary", "custom": false, "schema": null, "key": "summary"}])")
            << QByteArray(R"([{"id": "summary", "name": "Summary", "custom": false}])");
        QTest::newRow("custom field")
            << "JiraFieldsResponse"
            << QByteArray(R"([{"id": "customfield_10016", "name": "Story point estimate", "custom": true,
                               "schema": {"type": "number", "custom": "com.pyxis.greenhopper.jira:jsw-story-points",
                                          "customId": 10016}, "clauseNames": ["cf[10016]"]}])")
            << QByteArray(R"([{"id": "customfield_10016", "name": "Story point estimate", "custom": true,
                               "schema": {"type": "number", "custom": "com.pyxis.greenhopper.jira:jsw-story-points",
                                          "customId": 10016}, "clauseNames": ["cf[10016]"]}])");
        // Text that came as a plain string is not written back as a body.
        QTest::newRow("plain-text comment")
            << "JiraComment" << QByteArray(R"({"id": "1", "body": "Looks good"})")
            << QByteArray(R"({"id": "1"})");
        // An empty document is still a document: it must not be treated like a missing body, and
        // its empty content is written.
        QTest::newRow("comment with an empty document")
            << "JiraComment"
            << QByteArray(R"({"id": "1", "body": {"version": 1, "type": "doc", "content": []}})")
            << QByteArray(R"({"id": "1", "body": {"version": 1, "type": "doc", "content": []}})");
        QTest::newRow("comment with null members")
            << "JiraComment"
            << QByteArray(
                   R"({"id": "1", "author": null, "visibility": null, "renderedBody": null, "body": null})")
            << QByteArray(R"({"id": "1"})");
        // total is required even at 0, so leaving out zeros would give a page that cannot be
        // decoded.
        QTest::newRow("empty comment page")
            << "JiraCommentsResponse"
            << QByteArray(R"({"startAt": 0, "maxResults": 50, "total": 0, "comments": []})")
            << QByteArray(R"({"startAt": 0, "maxResults": 50, "total": 0, "comments": []})");
    }

    void writesBackOnlyWhatIsPresent()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, expected);
        verifyWriteBack(codecs, type, json, expected);
    }

    // body holds the raw JSON value of the member, or no bytes to leave the member out. bodyPlain
    // is optional so that an empty string, which did arrive, differs from no text at all.
    void readsCommentTextLeniently_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasDocument");
        QTest::addColumn<std::optional<QString>>("bodyPlain");

        const std::optional<QString> none;
        QTest::newRow("document") << QByteArray(R"({"version": 1, "type": "doc", "content": []})") << true
                                  << none;
        QTest::newRow("string") << QByteArray(R"("Looks good")") << false
                                << std::optional<QString>("Looks good");
        QTest::newRow("empty string") << QByteArray(R"("")") << false << std::optional<QString>("");
        QTest::newRow("missing") << QByteArray() << false << none;
        QTest::newRow("null") << QByteArray("null") << false << none;
        // A number is of no use as text or as a document, so it is ignored: the comment decodes
        // and both members stay unset.
        QTest::newRow("number") << QByteArray("42") << false << none;
        // A body object needs its version to count as a document; its paragraph is not rescued as
        // plain text.
        QTest::newRow("object without version")
            << QByteArray(R"({"type": "doc", "content": [{"type": "paragraph", "content": []}]})") << false
            << none;
        // A node that cannot be read costs only that node, held as it came.
        QTest::newRow("document with a malformed node")
            << QByteArray(R"({"version": 1, "type": "doc", "content": [{"content": []}]})") << true << none;
    }

    void readsCommentTextLeniently()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, hasDocument);
        QFETCH(std::optional<QString>, bodyPlain);
        // Splices the fragment in unquoted, so a row for a string brings its own quotes, and the
        // row for 42 ends in "body": 42}. An empty fragment needs the other branch, since a key
        // without a value is not valid JSON.
        const QByteArray json = body.isEmpty()
            ? QByteArray(R"({"id": "7", "created": "2024-03-01T10:00:00.000+0000"})")
            : R"({"id": "7", "created": "2024-03-01T10:00:00.000+0000", "body": )" + body + "}";

        const auto comment = decodeJson<JiraComment>(json);
        QCOMPARE(comment.id, "7");
        QCOMPARE(comment.created, "2024-03-01T10:00:00.000+0000");
        QCOMPARE(comment.body.has_value(), hasDocument);
        QCOMPARE(comment.bodyPlain, bodyPlain);
    }

    // Where a site keeps story points, read from its field list.
    void findsTheStoryPointsField_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("found"); // empty: none
        // Differs from storyPoints in both name and schema.custom, so a search for the name Story
        // Points alone would miss it.
        const QByteArray jsw = R"({"id": "customfield_10016", "name": "Story point estimate", "custom": true,
            "schema": {"type": "number", "custom": "com.pyxis.greenhopper.jira:jsw-story-points"}})";
        const QByteArray storyPoints = R"({"id": "customfield_10026", "name": "Story Points", "custom": true,
            "schema": {"type": "number", "custom": "com.atlassian.jira.plugin.system.customfieldtypes:float"}})";
        // Same schema as storyPoints under another name: a plain number field must not be taken
        // for its type alone.
        const QByteArray otherNumber = R"({"id": "customfield_10030", "name": "Risk", "custom": true,
            "schema": {"type": "number", "custom": "com.atlassian.jira.plugin.system.customfieldtypes:float"}})";
        // Same name as storyPoints, but its type is string, so it must not be chosen.
        const QByteArray namedText = R"({"id": "customfield_10040", "name": "Story Points", "custom": true,
            "schema": {"type": "string", "custom": "com.atlassian.jira.plugin.system.customfieldtypes:textfield"}})";
        // A number field that is not custom and has no schema.custom at all; the search has to
        // cope with that.
        const QByteArray system = R"({"id": "timeestimate", "name": "Remaining Estimate", "custom": false,
            "schema": {"type": "number", "system": "timeestimate"}})";
        QTest::newRow("Jira Software's field") << "[" + system + "," + jsw + "]"
                                               << "customfield_10016";
        QTest::newRow("a number field named so") << "[" + otherNumber + "," + storyPoints + "]"
                                                 << "customfield_10026";
        // storyPoints matches by itself, as the row before shows, yet the later jsw wins: a search
        // that stopped at the first match would return customfield_10026.
        QTest::newRow("Jira Software's field first") << "[" + storyPoints + "," + jsw + "]"
                                                     << "customfield_10016";
        // One has the name without the type, the other the type without the name, so neither
        // counts.
        QTest::newRow("the name alone is not enough") << "[" + namedText + "," + otherNumber + "]"
                                                      << "";
        QTest::newRow("no fields") << QByteArray("[]") << "";
    }

    void findsTheStoryPointsField()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, found);
        const auto definitions = decodeJson<JiraFieldsResponse>(fields);
        // No match becomes an empty string, which is how the rows write none.
        QCOMPARE(storyPointsFieldId(definitions.fields).value_or(QString()), found);
    }

    // toJson() leaves bodyPlain out, so both comments would write the same JSON; equality has to
    // compare the member itself to tell them apart.
    void commentsDifferingInPlainTextAreNotEqual()
    {
        const JiraComment said {.id = "1", .bodyPlain = "yes"};
        JiraComment unsaid = said;
        unsaid.bodyPlain.reset();
        QVERIFY(said != unsaid);
    }

    void readsTheServiceFieldsAndComments()
    {
        const auto fields = decodeJson<JiraFieldsResponse>(readFixture("fields-list.json"));
        QCOMPARE(fields.fields.size(), 2);
        QCOMPARE(fields.fields.at(1).schema->system, "summary");
        QCOMPARE(fields.fields.at(1).clauseNames, QStringList {"summary"});

        const auto page = decodeJson<JiraCommentsResponse>(readFixture("comments-page.json"));
        QCOMPARE(page.total, 1);
        const JiraComment &comment = page.comments.first();
        QCOMPARE(comment.author->displayName, "Mia Krystof");
        QCOMPARE(comment.visibility->identifier, "Administrators");
        QVERIFY(comment.body->plainText().startsWith("Lorem ipsum dolor sit amet"));
        // A body read as a document must leave bodyPlain unset; the text comes from the document
        // through plainText() instead.
        QVERIFY(!comment.bodyPlain);

        const auto added = decodeJson<JiraComment>(readFixture("comments-added.json"));
        // The fixture for an added comment describes the same comment as the page, so both ways in
        // must give equal records.
        QCOMPARE(added, comment);
        // This holds because the text is a document; a comment with bodyPlain set would lose it in
        // toJson() and compare unequal.
        QCOMPARE(decodeJson<JiraComment>(QJsonDocument(added.toJson().toObject()).toJson()), added);
    }
};

QTEST_GUILESS_MAIN(TestFieldsComments)
#include "tst_fieldscomments.moc"
