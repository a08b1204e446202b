/*
 * Checks how a board configuration, a list of issue types with their statuses and a swimlane
 * strategy are read from JSON and written back, and how columns, lanes and strategies compare. Two
 * tables name a type by its key in codecs, which maps it to a reencode function: one table lists
 * payloads that must be rejected with a given error kind and path, the other gives the JSON
 * expected after a round trip. Two slots read fixture documents and check chosen fields. The
 * remaining slots work on values built in code or on raw strategy names.
 */
#include "JiraAgileBoardConfiguration.h"
#include "JiraIssueTypeStatuses.h"
#include "RecordTestSupport.h"
#include "Swimlane.h"
#include "SwimlaneStrategy.h"

#include <QSet>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;
using Kind = DecodingError::Kind;
using Configuration = JiraAgileBoardConfiguration;

// The board configuration, a project's statuses per issue type, the lane groupings and lanes.
class TestBoardConfiguration : public QObject
{
    Q_OBJECT

    const Codecs codecs = {
        {"Configuration", reencode<Configuration>},
        {"IssueTypeStatuses", reencode<QList<JiraIssueTypeStatuses>>},
        {"SwimlaneStrategy", reencode<SwimlaneStrategy>},
    };

private Q_SLOTS:
    void rejectsMalformedPayloads_data()
    {
        // The type must be one of the keys in codecs. The path lists the keys from the root of the
        // document to the fault, with array positions written as decimal text.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("path");

        // Digits in a string are not converted to a number, so this is a wrong type and not a bad
        // value.
        QTest::newRow("id of digits")
            << "Configuration" << QByteArray(R"({"id": "42", "columnConfig": {"columns": []}})")
            << Kind::TypeMismatch << QStringList {"id"};
        // The value is 2^64. It is a number, so the type matches, but no 64-bit integer can hold
        // it, and that counts as corrupted data.
        QTest::newRow("id beyond 64 bits")
            << "Configuration"
            << QByteArray(R"({"id": 18446744073709551616, "columnConfig": {"columns": []}})")
            << Kind::DataCorrupted << QStringList {"id"};
        // An absent required member and a null one give different kinds: KeyNotFound here,
        // ValueNotFound in the next row. In both, the path ends with the name of the member
        // itself.
        QTest::newRow("without columnConfig") << "Configuration" << QByteArray(R"({"id": 42})")
                                              << Kind::KeyNotFound << QStringList {"columnConfig"};
        QTest::newRow("null columnConfig")
            << "Configuration" << QByteArray(R"({"id": 42, "columnConfig": null})") << Kind::ValueNotFound
            << QStringList {"columnConfig"};
        QTest::newRow("null columns")
            << "Configuration" << QByteArray(R"({"id": 42, "columnConfig": {"columns": null}})")
            << Kind::ValueNotFound << QStringList {"columnConfig", "columns"};
        // The path reads from the outside in: columnConfig, then columns, then position 0, then
        // the member that is missing there.
        QTest::newRow("column without statuses")
            << "Configuration"
            << QByteArray(R"({"id": 42, "columnConfig": {"columns": [{"name": "To Do"}]}})")
            << Kind::KeyNotFound << QStringList {"columnConfig", "columns", "0", "statuses"};
        // Like the id beyond 64 bits, 2.5 is a number that the integer field cannot hold, so the
        // kind is DataCorrupted and not TypeMismatch.
        QTest::newRow("fractional minimum")
            << "Configuration"
            << QByteArray(
                   R"({"id": 42, "columnConfig": {"columns": [{"name": "A", "statuses": [], "min": 2.5}]}})")
            << Kind::DataCorrupted << QStringList {"columnConfig", "columns", "0", "min"};
        // The first status is valid, so the fault lies in the second. The "1" in the path is that
        // entry's position, not the status id "1" that stands before it.
        QTest::newRow("numeric status id")
            << "Configuration"
            << QByteArray(
                   R"({"id": 42, "columnConfig": {"columns": [{"name": "A", "statuses": [{"id": "1"}, {"id": 3}]}]}})")
            << Kind::TypeMismatch << QStringList {"columnConfig", "columns", "0", "statuses", "1", "id"};
        QTest::newRow("status entry without id")
            << "Configuration"
            << QByteArray(
                   R"({"id": 42, "columnConfig": {"columns": [{"name": "A", "statuses": [{"self": "s"}]}]}})")
            << Kind::KeyNotFound << QStringList {"columnConfig", "columns", "0", "statuses", "0", "id"};
        // The ranking may be null or left out, but once it is present its members are checked like
        // those of a required object.
        QTest::newRow("rank field id of digits")
            << "Configuration"
            << QByteArray(
                   R"({"id": 42, "columnConfig": {"columns": []}, "ranking": {"rankCustomFieldId": "12"}})")
            << Kind::TypeMismatch << QStringList {"ranking", "rankCustomFieldId"};
        // The document is an array, so the path starts with a position. The first type shows that
        // an empty statuses list is accepted; only the second, which has no list at all, is
        // rejected.
        QTest::newRow("issue type without statuses")
            << "IssueTypeStatuses"
            << QByteArray(R"([{"id": "3", "name": "Task", "statuses": []}, {"id": "1", "name": "Bug"}])")
            << Kind::KeyNotFound << QStringList {"1", "statuses"};
        QTest::newRow("status of an issue type without name")
            << "IssueTypeStatuses"
            << QByteArray(R"([{"id": "3", "name": "Task", "statuses": [{"id": "1"}]}])") << Kind::KeyNotFound
            << QStringList {"0", "statuses", "0", "name"};
        // The strategy is the whole document, so the path is empty. An unknown string has the
        // right type but a bad value, while the number in the next row has the wrong type.
        QTest::newRow("strategy outside the table")
            << "SwimlaneStrategy" << QByteArray(R"("parent")") << Kind::DataCorrupted << QStringList {};
        QTest::newRow("strategy as a number")
            << "SwimlaneStrategy" << QByteArray("1") << Kind::TypeMismatch << QStringList {};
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
        // The expected JSON has its own column because the output may hold fewer members than the
        // input.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("id and columns only")
            << "Configuration" << QByteArray(R"({"id": 42, "columnConfig": {"columns": []}})")
            << QByteArray(R"({"id": 42, "columnConfig": {"columns": []}})");
        // Null is read like absence for these optional members, and absent members are not
        // written. The row has nulls at the top level, inside columnConfig and inside a column,
        // and all of them must vanish.
        QTest::newRow("null optionals")
            << "Configuration" << QByteArray(R"({"id": 42, "name": null, "ranking": null, "estimation": null,
                              "columnConfig": {"columns": [{"name": "A", "statuses": [], "min": null, "max": null}],
                                               "constraintType": null}})")
            << QByteArray(R"({"id": 42, "columnConfig": {"columns": [{"name": "A", "statuses": []}]}})");
        // An empty object is not the same as null: subQuery, estimation and its field are present
        // though they hold nothing, so they must be written again.
        QTest::newRow("empty sub-query and estimation")
            << "Configuration"
            << QByteArray(
                   R"({"id": 42, "columnConfig": {"columns": []}, "subQuery": {}, "estimation": {"field": {}}})")
            << QByteArray(
                   R"({"id": 42, "columnConfig": {"columns": []}, "subQuery": {}, "estimation": {"field": {}}})");
        // Only the id of a status is kept, so self is lost on writing. Code that needs the other
        // members cannot get them from this record.
        QTest::newRow("further status members dropped")
            << "Configuration"
            << QByteArray(
                   R"({"id": 42, "columnConfig": {"columns": [{"name": "A", "statuses": [{"id": "1", "self": "s"}]}]}})")
            << QByteArray(
                   R"({"id": 42, "columnConfig": {"columns": [{"name": "A", "statuses": [{"id": "1"}]}]}})");
        // The records check no relation between limits, nor between columns.
        QTest::newRow("limits unchecked")
            << "Configuration" << QByteArray(R"({"id": 42, "columnConfig": {"columns": [
                                {"name": "A", "statuses": [{"id": "1"}], "min": 5, "max": 2},
                                {"name": "B", "statuses": [{"id": "1"}], "min": -1}]}})")
            << QByteArray(R"({"id": 42, "columnConfig": {"columns": [
                                {"name": "A", "statuses": [{"id": "1"}], "min": 5, "max": 2},
                                {"name": "B", "statuses": [{"id": "1"}], "min": -1}]}})");
        // An empty list is written as [] and not left out. Dropping it would make the output
        // unreadable, since a type without statuses is rejected.
        QTest::newRow("type with no statuses")
            << "IssueTypeStatuses" << QByteArray(R"([{"id": "3", "name": "Task", "statuses": []}])")
            << QByteArray(R"([{"id": "3", "name": "Task", "statuses": []}])");
        QTest::newRow("story strategy")
            << "SwimlaneStrategy" << QByteArray(R"("story")") << QByteArray(R"("story")");
        QTest::newRow("custom strategy")
            << "SwimlaneStrategy" << QByteArray(R"("custom")") << QByteArray(R"("custom")");
        QTest::newRow("parentChild strategy")
            << "SwimlaneStrategy" << QByteArray(R"("parentChild")") << QByteArray(R"("parentChild")");
    }

    void writesBackOnlyWhatIsPresent()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, expected);
        verifyWriteBack(codecs, type, json, expected);
    }

    void readsTheServiceConfiguration()
    {
        const auto configuration = decodeJson<Configuration>(readFixture("boards-configuration.json"));
        QCOMPARE(configuration.id, 10000);
        QCOMPARE(configuration.name, "Board");
        const QList<Configuration::Column> &columns = configuration.columnConfig.columns;
        // The size is checked before the elements are read, because at() needs a valid index and a
        // failed check leaves the function here.
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns.at(0).statuses, QList<Configuration::ColumnStatus>({{"1"}, {"4"}}));
        // An empty optional never equals a plain number, so this checks both that the limit is
        // present and that it is 2.
        QCOMPARE(columns.at(1).min, 2);
        QCOMPARE(columns.at(1).max, 4);
        QVERIFY(!columns.at(2).max);
        QCOMPARE(configuration.columnConfig.constraintType, "issueCount");
        // The arrows here and in the next line need estimation, its field and ranking to be
        // present, so the fixture must keep all three.
        QCOMPARE(configuration.estimation->field->fieldId, "customfield_10002");
        QCOMPARE(configuration.ranking->rankCustomFieldId, 10020);
        QVERIFY(!configuration.subQuery);

        const QJsonValue written = configuration.toJson();
        // The check after this one compares decoded records and not JSON text, so a location
        // member in the output has to be looked for separately.
        QVERIFY(!written.toObject().contains("location"));
        QCOMPARE(decodeJson<Configuration>(QJsonDocument(written.toObject()).toJson()), configuration);
    }

    void readsTheServiceStatusesPerIssueType()
    {
        const auto types = decodeJson<QList<JiraIssueTypeStatuses>>(readFixture("projects-statuses.json"));
        QCOMPARE(types.size(), 1);
        QCOMPARE(types.first().statuses.size(), 2);
        // Checking the last entry by name also shows that the statuses keep the order they have in
        // the document.
        QCOMPARE(types.first().statuses.last().name, "Closed");
    }

    void columnsShareIdentityButNotEquality()
    {
        // The minimum is left unset. The copies below each change one thing: the first loses its
        // maximum of 3, the second gains the status "4".
        const Configuration::Column limited {.name = "Doing", .statuses = {{"3"}}, .max = 3};
        Configuration::Column unlimited = limited;
        unlimited.max.reset();
        Configuration::Column wider = limited;
        wider.statuses.append({"4"});
        // A limit counts for equality but not for id(), so a column whose maximum is removed keeps
        // its identity while still comparing as changed. For the wider column only inequality is
        // checked.
        QCOMPARE(unlimited.id(), limited.id());
        QVERIFY(unlimited != limited);
        QVERIFY(wider != limited);
    }

    void swimlanesCompareIssuesInOrderAndColour()
    {
        const JiraIssue first {.id = "1", .key = "EX-1"};
        const JiraIssue second {.id = "2", .key = "EX-2"};
        const Swimlane lane {.id = "epic-EX-9", .name = "Checkout", .issues = {first, second}};
        // Holds the same two issues swapped. Lanes must compare them as a sequence, so a change of
        // order alone makes a lane different.
        Swimlane reordered = lane;
        reordered.issues = {second, first};
        Swimlane coloured = lane;
        // The colour is unset in lane, so setting it is the only difference between the two.
        coloured.color = "";
        // Shows that an untouched copy is equal; without it, a comparison that always said
        // "different" would pass the two checks below.
        QVERIFY(lane == Swimlane(lane));
        QVERIFY(reordered != lane);
        QVERIFY(coloured != lane);
    }

    void strategiesMatchRawValuesExactly_data()
    {
        QTest::addColumn<QString>("raw");
        // The column type must be exactly the optional type that the test fetches. An empty
        // optional stands for a name that matches no strategy.
        QTest::addColumn<std::optional<SwimlaneStrategy>>("expected");
        QTest::newRow("none") << "none" << std::optional(SwimlaneStrategy::None);
        QTest::newRow("epic") << "epic" << std::optional(SwimlaneStrategy::Epic);
        QTest::newRow("parentChild") << "parentChild" << std::optional(SwimlaneStrategy::ParentChild);
        QTest::newRow("custom") << "custom" << std::optional(SwimlaneStrategy::Custom);
        // From here on the names are near misses. Matching must neither fold case nor trim spaces,
        // so "Epic", " epic" and "epic " all give no strategy, and "parentchild" fails for its
        // small c.
        QTest::newRow("capitalised") << "Epic" << std::optional<SwimlaneStrategy>();
        QTest::newRow("leading space") << " epic" << std::optional<SwimlaneStrategy>();
        QTest::newRow("trailing space") << "epic " << std::optional<SwimlaneStrategy>();
        QTest::newRow("lower-case parentchild") << "parentchild" << std::optional<SwimlaneStrategy>();
        QTest::newRow("empty") << "" << std::optional<SwimlaneStrategy>();
    }

    void strategiesMatchRawValuesExactly()
    {
        QFETCH(QString, raw);
        QFETCH(std::optional<SwimlaneStrategy>, expected);
        QCOMPARE(swimlaneStrategyFromRawValue(raw), expected);
        // The way back from strategy to name is checked only when there is a strategy, since an
        // empty optional must not be dereferenced.
        if (expected)
            QCOMPARE(rawValue(*expected), raw);
    }

    void strategiesHashByCase()
    {
        // Epic is listed twice and must be stored once, so three entries leave a set of two. This
        // needs equal strategies to have equal hashes.
        const QSet<SwimlaneStrategy> chosen {SwimlaneStrategy::Epic, SwimlaneStrategy::Story,
                                             SwimlaneStrategy::Epic};
        QCOMPARE(chosen.size(), 2);
        QVERIFY(chosen.contains(SwimlaneStrategy::Story));
    }
};

QTEST_GUILESS_MAIN(TestBoardConfiguration)
#include "tst_boardconfiguration.moc"
