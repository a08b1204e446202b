/*
 * Checks how the small Jira records are read from JSON and written back. Table rows name a type as
 * text, and the codecs map turns that name into the matching round trip, so one slot can cover
 * many types. Rejection rows expect an error kind and the key path to the faulty value; write-back
 * rows expect the JSON that remains after a round trip. The later slots decode fixtures or build
 * records directly and look at single members, equality and hashing.
 */
#include "JiraAttachment.h"
#include "JiraFixVersion.h"
#include "JiraIssueType.h"
#include "JiraPriority.h"
#include "JiraSprint.h"
#include "JiraStatus.h"
#include "JiraTransitionsResponse.h"
#include "JiraUser.h"
#include "RecordTestSupport.h"

#include <QSet>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;
using Kind = DecodingError::Kind;

// Users, statuses, issue types, priorities, versions, sprints, transitions and attachments.
class TestEntities : public QObject
{
    Q_OBJECT

    const Codecs codecs = {
        {"JiraUser", reencode<JiraUser>},
        {"JiraStatus", reencode<JiraStatus>},
        {"JiraIssueType", reencode<JiraIssueType>},
        {"JiraPriority", reencode<JiraPriority>},
        {"JiraFixVersion", reencode<JiraFixVersion>},
        {"JiraSprint", reencode<JiraSprint>},
        {"JiraTransitionsResponse", reencode<JiraTransitionsResponse>},
        {"JiraAttachment", reencode<JiraAttachment>},
    };

private Q_SLOTS:
    // In these rows a missing required key is KeyNotFound, a null in its place ValueNotFound, and
    // a value of another JSON type TypeMismatch. The path starts at the top of the payload and
    // ends at the faulty key, even when that key is absent; array positions appear as text counted
    // from zero.
    void rejectsMalformedPayloads_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("path");

        QTest::newRow("user without displayName") << "JiraUser" << QByteArray(R"({"accountId": "a"})")
                                                  << Kind::KeyNotFound << QStringList {"displayName"};
        QTest::newRow("user with null displayName")
            << "JiraUser" << QByteArray(R"({"accountId": "a", "displayName": null})") << Kind::ValueNotFound
            << QStringList {"displayName"};
        // The payload itself has the wrong type, so there is no key to name and the path stays
        // empty.
        QTest::newRow("user as a string")
            << "JiraUser" << QByteArray(R"("a")") << Kind::TypeMismatch << QStringList {};
        QTest::newRow("avatar address as a number")
            << "JiraUser"
            << QByteArray(R"({"accountId": "a", "displayName": "A", "avatarUrls": {"48x48": 48}})")
            << Kind::TypeMismatch << QStringList {"avatarUrls", "48x48"};
        QTest::newRow("active as text")
            << "JiraUser" << QByteArray(R"({"accountId": "a", "displayName": "A", "active": "true"})")
            << Kind::TypeMismatch << QStringList {"active"};
        // Digits in quotes are not converted: a category id must be a JSON number, while the
        // status id beside it must be a string.
        QTest::newRow("category id of digits")
            << "JiraStatus"
            << QByteArray(
                   R"({"id": "1", "name": "Open", "statusCategory": {"id": "2", "key": "new", "name": "To Do"}})")
            << Kind::TypeMismatch << QStringList {"statusCategory", "id"};
        // 2.5 has the right JSON type but is no whole number, so the kind is DataCorrupted rather
        // than TypeMismatch.
        QTest::newRow("category id with a fraction")
            << "JiraStatus"
            << QByteArray(
                   R"({"id": "1", "name": "Open", "statusCategory": {"id": 2.5, "key": "new", "name": "To Do"}})")
            << Kind::DataCorrupted << QStringList {"statusCategory", "id"};
        QTest::newRow("category as text")
            << "JiraStatus" << QByteArray(R"({"id": "1", "name": "Open", "statusCategory": "done"})")
            << Kind::TypeMismatch << QStringList {"statusCategory"};
        QTest::newRow("status id as a number") << "JiraStatus" << QByteArray(R"({"id": 1, "name": "Open"})")
                                               << Kind::TypeMismatch << QStringList {"id"};
        QTest::newRow("issue type without subtask")
            << "JiraIssueType" << QByteArray(R"({"id": "1", "name": "Bug"})") << Kind::KeyNotFound
            << QStringList {"subtask"};
        QTest::newRow("hierarchy level as text")
            << "JiraIssueType"
            << QByteArray(R"({"id": "1", "name": "Bug", "subtask": false, "hierarchyLevel": "0"})")
            << Kind::TypeMismatch << QStringList {"hierarchyLevel"};
        QTest::newRow("priority without name")
            << "JiraPriority" << QByteArray(R"({"id": "1"})") << Kind::KeyNotFound << QStringList {"name"};
        QTest::newRow("version released as text")
            << "JiraFixVersion" << QByteArray(R"({"id": "1", "name": "1.0", "released": "yes"})")
            << Kind::TypeMismatch << QStringList {"released"};
        QTest::newRow("sprint id of digits")
            << "JiraSprint" << QByteArray(R"({"id": "7", "name": "Sprint 7"})") << Kind::TypeMismatch
            << QStringList {"id"};
        QTest::newRow("transitions missing") << "JiraTransitionsResponse" << QByteArray("{}")
                                             << Kind::KeyNotFound << QStringList {"transitions"};
        QTest::newRow("transition without to")
            << "JiraTransitionsResponse" << QByteArray(R"({"transitions": [{"id": "2", "name": "Close"}]})")
            << Kind::KeyNotFound << QStringList {"transitions", "0", "to"};
        QTest::newRow("transition with null to")
            << "JiraTransitionsResponse"
            << QByteArray(R"({"transitions": [{"id": "2", "name": "Close", "to": null}]})")
            << Kind::ValueNotFound << QStringList {"transitions", "0", "to"};
        // The first transition is sound, so the path shows index 1: transitions, 1, to, name. One
        // bad entry fails the whole response instead of being skipped.
        QTest::newRow("target status without name")
            << "JiraTransitionsResponse"
            << QByteArray(
                   R"({"transitions": [{"id": "1", "name": "Start", "to": {"id": "3", "name": "Doing"}},
                                              {"id": "2", "name": "Close", "to": {"id": "5"}}]})")
            << Kind::KeyNotFound << QStringList {"transitions", "1", "to", "name"};
        // Screen fields are an object, not a list, so the path carries the key resolution where a
        // list would carry an index.
        QTest::newRow("screen field without required")
            << "JiraTransitionsResponse"
            << QByteArray(R"({"transitions": [{"id": "2", "name": "Close", "to": {"id": "5", "name": "Done"},
                                              "fields": {"resolution": {"name": "Resolution"}}}]})")
            << Kind::KeyNotFound << QStringList {"transitions", "0", "fields", "resolution", "required"};
        // An attachment may come without an author, but one that is present is held to the rules
        // of JiraUser, accountId included.
        QTest::newRow("attachment author without accountId")
            << "JiraAttachment"
            << QByteArray(R"({"id": "10", "filename": "a.png", "author": {"displayName": "Mia"}})")
            << Kind::KeyNotFound << QStringList {"author", "accountId"};
        QTest::newRow("attachment size as text")
            << "JiraAttachment" << QByteArray(R"({"id": "10", "filename": "a.png", "size": "12"})")
            << Kind::TypeMismatch << QStringList {"size"};
    }

    void rejectsMalformedPayloads()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(Kind, kind);
        QFETCH(QStringList, path);
        // The text in type picks the entry of codecs, so a row for a new type needs an entry there
        // first.
        verifyRejection(codecs, type, json, kind, path);
    }

    // The rows pin down three rules: a null optional member is left out, a key the record does not
    // keep is dropped, and false or an empty list is written because it is a value.
    void writesBackOnlyWhatIsPresent_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("user with null active")
            << "JiraUser"
            << QByteArray(R"({"accountId": "a", "displayName": "A", "active": null, "self": "x"})")
            << QByteArray(R"({"accountId": "a", "displayName": "A"})");
        QTest::newRow("avatar of one size")
            << "JiraUser"
            << QByteArray(R"({"accountId": "a", "displayName": "A", "avatarUrls": {"48x48": "u"}})")
            << QByteArray(R"({"accountId": "a", "displayName": "A", "avatarUrls": {"48x48": "u"}})");
        QTest::newRow("status with null category")
            << "JiraStatus" << QByteArray(R"({"id": "1", "name": "Open", "statusCategory": null})")
            << QByteArray(R"({"id": "1", "name": "Open"})");
        // A category may lack a name, although the status around it may not.
        QTest::newRow("category without name")
            << "JiraStatus"
            << QByteArray(R"({"id": "5", "name": "Closed", "statusCategory": {"id": 3, "key": "done"}})")
            << QByteArray(R"({"id": "5", "name": "Closed", "statusCategory": {"id": 3, "key": "done"}})");
        QTest::newRow("issue type not a subtask")
            << "JiraIssueType"
            << QByteArray(R"({"id": "1", "name": "Bug", "subtask": false, "avatarId": null})")
            << QByteArray(R"({"id": "1", "name": "Bug", "subtask": false})");
        QTest::newRow("priority with id and name")
            << "JiraPriority" << QByteArray(R"({"id": "3", "name": "Major", "self": "priority/3"})")
            << QByteArray(R"({"id": "3", "name": "Major"})");
        // Null released must not become false: the output would then claim something the input did
        // not say.
        QTest::newRow("version with null released")
            << "JiraFixVersion"
            << QByteArray(R"({"id": "1", "name": "1.0", "released": null, "projectId": 10000})")
            << QByteArray(R"({"id": "1", "name": "1.0", "projectId": 10000})");
        QTest::newRow("sprint with id and name")
            << "JiraSprint" << QByteArray(R"({"id": 7, "name": "Sprint 7"})")
            << QByteArray(R"({"id": 7, "name": "Sprint 7"})");
        QTest::newRow("attachment with id and filename")
            << "JiraAttachment" << QByteArray(R"({"id": "10", "filename": "a.png", "author": null})")
            << QByteArray(R"({"id": "10", "filename": "a.png"})");
        // transitions is required, so an empty list still writes its key; leaving it out would
        // make the output fail to decode.
        QTest::newRow("no transitions") << "JiraTransitionsResponse" << QByteArray(R"({"transitions": []})")
                                        << QByteArray(R"({"transitions": []})");
        // hasScreen is false yet stays, isAvailable is dropped though true, and no empty fields
        // object is added.
        QTest::newRow("transition without screen fields")
            << "JiraTransitionsResponse"
            << QByteArray(R"({"transitions": [{"id": "2", "name": "Close", "to": {"id": "5", "name": "Done"},
                                              "isAvailable": true, "hasScreen": false}]})")
            << QByteArray(R"({"transitions": [{"id": "2", "name": "Close", "to": {"id": "5", "name": "Done"},
                                              "hasScreen": false}]})");
    }

    void writesBackOnlyWhatIsPresent()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, expected);
        verifyWriteBack(codecs, type, json, expected);
    }

    void readsTheServiceTransitions()
    {
        const auto response = decodeJson<JiraTransitionsResponse>(readFixture("transitions-list.json"));
        // The size check comes before at(1), which is out of range on a shorter list; a failed
        // QCOMPARE leaves the function.
        QCOMPARE(response.transitions.size(), 2);
        const JiraTransition &review = response.transitions.at(1);
        QCOMPARE(review.id, "711");
        QCOMPARE(review.to.statusCategory->key, "completed");
        // This category has a key but no name, so name must stay unset instead of failing the
        // decode.
        QVERIFY(!review.to.statusCategory->name);
        QCOMPARE(review.fields->keys().size(), 2);
        const JiraTransition::TransitionField &colour = review.fields->value("colour");
        QCOMPARE(colour.allowedValues, QList<AnyCodableValue>({"red", "blue"}));
        QCOMPARE(colour.operations, QStringList({"set", "add"}));

        // QJsonDocument is built from an object or an array, not from a bare value, hence
        // toObject(). Equal transitions after the second decode show that nothing covered by
        // equality is lost on the way out.
        const auto again =
            decodeJson<JiraTransitionsResponse>(QJsonDocument(response.toJson().toObject()).toJson());
        QCOMPARE(again.transitions, response.transitions);
    }

    // Allowed values are texts in one field and objects in another, so objects have to survive as
    // objects instead of being flattened to text. The second value has no name, which must not
    // stop the list from being read.
    void screenFieldValuesKeepTheirShape()
    {
        const auto response = decodeJson<JiraTransitionsResponse>(R"({"transitions": [{
            "id": "31", "name": "Resolve", "to": {"id": "5", "name": "Done"},
            "fields": {"resolution": {"required": true, "allowedValues": [{"id": "1", "name": "Fixed"}, {"id": "2"}]}}}]})");
        const auto field = response.transitions.first().fields->value("resolution");
        QVERIFY(field.required);
        QCOMPARE(field.allowedValues->size(), 2);
        QCOMPARE(field.allowedValues->first().type(), AnyCodableValue::Type::Object);
        QCOMPARE(*(*field.allowedValues)[0]["name"], AnyCodableValue("Fixed"));
    }

    void readsTheServiceUsersAndPriorities()
    {
        const auto me = decodeJson<JiraUser>(readFixture("users-myself.json"));
        QCOMPARE(me.id(), "5b10a2844c20165700ede21g");
        QCOMPARE(me.timeZone, "Australia/Sydney");
        // The underscore is there because a C++ name cannot begin with a digit. value_or() makes
        // an absent address fail the comparison rather than be dereferenced.
        QCOMPARE(me.avatarUrls->_24x24.value_or(QString()).endsWith("size=24&s=24"), true);
        QCOMPARE(decodeJson<JiraUser>(QJsonDocument(me.toJson().toObject()).toJson()), me);

        QCOMPARE(decodeJson<QList<JiraUser>>(readFixture("users-search.json")).size(), 2);
        const auto priorities = decodeJson<QList<JiraPriority>>(readFixture("priorities-list.json"));
        QCOMPARE(priorities.size(), 2);
        QCOMPARE(priorities.last().statusColor, "#cfcfcf");
    }

    // The two users share an accountId, so id() agrees while timeZone differs. An equality that
    // looked at the id alone would treat a changed user as unchanged.
    void equalityComparesEveryField()
    {
        const JiraUser sydney {.accountId = "a", .displayName = "Mia", .timeZone = "Australia/Sydney"};
        JiraUser berlin = sydney;
        berlin.timeZone = "Europe/Berlin";
        QCOMPARE(berlin.id(), sydney.id());
        QVERIFY(berlin != sydney);

        const JiraAttachment attachment {.id = "1", .filename = "a.png", .author = sydney};
        JiraAttachment byOther = attachment;
        // The attachments differ only inside the nested author, so this fails unless the
        // comparison goes down into JiraUser.
        byOther.author = berlin;
        QVERIFY(attachment != byOther);
    }

    void issueTypesAreDistinctByEveryField()
    {
        const JiraIssueType story {.id = "10001", .name = "Story", .subtask = false, .hierarchyLevel = 0};
        JiraIssueType levelless = story;
        levelless.hierarchyLevel.reset();
        JiraIssueType epicLevel = story;
        epicLevel.hierarchyLevel = 1;

        // Levels 0, unset and 1 are three distinct values, and the second story is a duplicate:
        // four items give a size of 3. An unset level must not equal level 0.
        QSet<JiraIssueType> seen {story, levelless, epicLevel, story};
        QCOMPARE(seen.size(), 3);
        const JiraIssueType copy = story;
        // QSet relies on equal values having equal hashes under one seed; 11 is just a fixed seed
        // used on both sides.
        QCOMPARE(qHash(copy, 11), qHash(story, 11));
    }
};

QTEST_GUILESS_MAIN(TestEntities)
#include "tst_entities.moc"
