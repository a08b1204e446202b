/*
 * Checks how Jira projects, project lists and agile boards are read from JSON, compared and
 * written back. A project list comes either as a bare array or as a page object, and both end in
 * the same response record. The table-driven tests name a record type, which the codecs table ties
 * to a re-encoding function for the shared helpers; the others decode a fixture or build records
 * directly and look at single members.
 */
#include "JiraAgileBoardsResponse.h"
#include "JiraProjectsResponse.h"
#include "RecordTestSupport.h"

#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;
using Kind = DecodingError::Kind;

// Projects with their two list shapes, and the agile boards.
class TestProjectsBoards : public QObject
{
    Q_OBJECT

    const Codecs codecs = {
        {"JiraProject", reencode<JiraProject>},
        {"JiraProjectsResponse", reencode<JiraProjectsResponse>},
        {"JiraAgileBoard", reencode<JiraAgileBoard>},
        {"JiraAgileBoardsResponse", reencode<JiraAgileBoardsResponse>},
    };

private Q_SLOTS:
    void rejectsMalformedPayloads_data()
    {
        // The path leads from the root to the faulty member, with list positions as text. The kind
        // tells a missing member, a null and a wrong type apart.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("path");

        QTest::newRow("project without key")
            << "JiraProject" << QByteArray(R"({"id": "1", "name": "Example"})") << Kind::KeyNotFound
            << QStringList {"key"};
        QTest::newRow("simplified as text")
            << "JiraProject"
            << QByteArray(R"({"id": "1", "key": "EX", "name": "Example", "simplified": "false"})")
            << Kind::TypeMismatch << QStringList {"simplified"};
        QTest::newRow("issue type of a project without subtask")
            << "JiraProject"
            << QByteArray(
                   R"({"id": "1", "key": "EX", "name": "Example", "issueTypes": [{"id": "3", "name": "Task"}]})")
            << Kind::KeyNotFound << QStringList {"issueTypes", "0", "subtask"};
        // Once the list is an object, the array shape is not tried.
        QTest::newRow("page with a project without key")
            << "JiraProjectsResponse"
            << QByteArray(R"({"total": 1, "values": [{"id": "1", "name": "Example"}]})") << Kind::KeyNotFound
            << QStringList {"values", "0", "key"};
        // A total of "1" is not converted to a number, and the bad total fails the page although
        // its list is valid.
        QTest::newRow("page with a total of text")
            << "JiraProjectsResponse" << QByteArray(R"({"total": "1", "values": []})") << Kind::TypeMismatch
            << QStringList {"total"};
        // Text is neither of the two list shapes. The path is empty because the root value itself
        // is at fault.
        QTest::newRow("list as a string")
            << "JiraProjectsResponse" << QByteArray(R"("EX")") << Kind::TypeMismatch << QStringList {};
        // Null at the root counts as a missing value and not as a wrong type, unlike the string in
        // the row above.
        QTest::newRow("list as null")
            << "JiraProjectsResponse" << QByteArray("null") << Kind::ValueNotFound << QStringList {};
        // In a bare list the path starts with the position, without "values" before it. Here "1"
        // is the second project; the first one is valid and does not save the list.
        QTest::newRow("bare list with a project without name")
            << "JiraProjectsResponse"
            << QByteArray(R"([{"id": "1", "key": "EX", "name": "Example"}, {"id": "2", "key": "AB"}])")
            << Kind::KeyNotFound << QStringList {"1", "name"};
        // Project ids are text and board ids are numbers; neither form is converted, so "84" is
        // rejected.
        QTest::newRow("board id of digits")
            << "JiraAgileBoard" << QByteArray(R"({"id": "84", "name": "Scrum", "type": "scrum"})")
            << Kind::TypeMismatch << QStringList {"id"};
        QTest::newRow("board without type")
            << "JiraAgileBoard" << QByteArray(R"({"id": 84, "name": "Scrum"})") << Kind::KeyNotFound
            << QStringList {"type"};
        QTest::newRow("location project id of text")
            << "JiraAgileBoard"
            << QByteArray(
                   R"({"id": 84, "name": "Scrum", "type": "scrum", "location": {"projectId": "10000"}})")
            << Kind::TypeMismatch << QStringList {"location", "projectId"};
        // A board page requires isLast, whereas a page of projects can be read without it.
        QTest::newRow("board page without isLast")
            << "JiraAgileBoardsResponse"
            << QByteArray(R"({"maxResults": 50, "startAt": 0, "total": 0, "values": []})")
            << Kind::KeyNotFound << QStringList {"isLast"};
        // The board lacks its type as well as its name, and the name is the one reported. One bad
        // board fails the page, unlike a page of issues, which leaves out an issue it cannot read.
        QTest::newRow("board page with a bad board")
            << "JiraAgileBoardsResponse"
            << QByteArray(
                   R"({"maxResults": 50, "startAt": 0, "total": 1, "isLast": true, "values": [{"id": 1}]})")
            << Kind::KeyNotFound << QStringList {"values", "0", "name"};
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
        // The third column is the JSON expected after decoding and writing back, so a difference
        // from the second shows what the records drop or reshape.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("expected");

        // The null lead reads as absent and is not written as null; url is dropped because the
        // record does not keep it.
        QTest::newRow("project with null lead")
            << "JiraProject"
            << QByteArray(R"({"id": "1", "key": "EX", "name": "Example", "lead": null, "url": "u"})")
            << QByteArray(R"({"id": "1", "key": "EX", "name": "Example"})");
        // A bare list is written in the page shape, so the original form is lost. An empty list
        // still gives an empty "values", not a missing one.
        QTest::newRow("empty bare list")
            << "JiraProjectsResponse" << QByteArray("[]") << QByteArray(R"({"values": []})");
        QTest::newRow("bare list")
            << "JiraProjectsResponse"
            << QByteArray(R"([{"id": "1", "key": "EX", "name": "Example", "self": "s"}])")
            << QByteArray(R"({"values": [{"id": "1", "key": "EX", "name": "Example"}]})");
        // No member of a project page is required: an empty object decodes and is written back
        // without made-up zeros or an empty list.
        QTest::newRow("empty page") << "JiraProjectsResponse" << QByteArray("{}") << QByteArray("{}");
        // isLast is accepted but not kept for projects. The zeros stay, since a value of 0 is
        // present and differs from none.
        QTest::newRow("page")
            << "JiraProjectsResponse"
            << QByteArray(R"({"startAt": 0, "maxResults": 50, "total": 0, "isLast": true, "values": []})")
            << QByteArray(R"({"startAt": 0, "maxResults": 50, "total": 0, "values": []})");
        QTest::newRow("board without location")
            << "JiraAgileBoard" << QByteArray(R"({"id": 92, "name": "Kanban", "type": "kanban"})")
            << QByteArray(R"({"id": 92, "name": "Kanban", "type": "kanban"})");
        // An empty location stays an empty object, so it can still be told from the board without
        // a location in the row above.
        QTest::newRow("board with empty location")
            << "JiraAgileBoard"
            << QByteArray(R"({"id": 92, "name": "Kanban", "type": "kanban", "location": {}})")
            << QByteArray(R"({"id": 92, "name": "Kanban", "type": "kanban", "location": {}})");
        // Here isLast survives, as the record of a board page holds it. Within the location, name
        // is dropped while projectKey and avatarURI are kept.
        QTest::newRow("board page")
            << "JiraAgileBoardsResponse"
            << QByteArray(R"({"maxResults": 1, "startAt": 0, "total": 1, "isLast": true,
                              "values": [{"id": 7, "name": "B", "type": "simple",
                                          "location": {"projectKey": "EX", "avatarURI": "a", "name": "n"}}]})")
            << QByteArray(R"({"maxResults": 1, "startAt": 0, "total": 1, "isLast": true,
                              "values": [{"id": 7, "name": "B", "type": "simple",
                                          "location": {"projectKey": "EX", "avatarURI": "a"}}]})");
    }

    void writesBackOnlyWhatIsPresent()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, expected);
        verifyWriteBack(codecs, type, json, expected);
    }

    void readsBothProjectListShapes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("paged");
        QTest::newRow("bare array") << "projects-list.json" << false;
        QTest::newRow("page object") << "projects-page.json" << true;
    }

    void readsBothProjectListShapes()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, paged);
        const auto response = decodeJson<JiraProjectsResponse>(readFixture(fixture));
        // Only the page object carries a total, so its presence shows which shape was read; the
        // checks after it are the same for both shapes.
        QCOMPARE(response.total.has_value(), paged);
        QCOMPARE(response.values->size(), 2);
        // The reference points into response, which has to outlive the checks that follow.
        const JiraProject &alphabetical = response.values->at(1);
        QCOMPARE(alphabetical.key, "ABC");
        QCOMPARE(alphabetical.projectCategory->name, "FIRST");
        QCOMPARE(alphabetical.simplified, false);
        QVERIFY(alphabetical.avatarUrls->_24x24->contains("size=small"));
        QVERIFY(!alphabetical.issueTypes);
    }

    void readsTheSingleProjectAnswer()
    {
        const auto project = decodeJson<JiraProject>(readFixture("projects-single.json"));
        QCOMPARE(project.lead->displayName, "Mia Krystof");
        QCOMPARE(project.issueTypes->size(), 2);
        QCOMPARE(project.issueTypes->at(1).avatarId, 10002);
        QCOMPARE(project.style, "classic");
        // The project goes through toJson and JSON text and has to come back equal, nested lead
        // and issue types included.
        QCOMPARE(decodeJson<JiraProject>(QJsonDocument(project.toJson().toObject()).toJson()), project);
    }

    void readsTheBoardsPage()
    {
        const auto page = decodeJson<JiraAgileBoardsResponse>(readFixture("boards-page.json"));
        // The total counts boards beyond this page: 5 in all, of which the page holds 2, so isLast
        // is false.
        QCOMPARE(page.total, 5);
        QCOMPARE(page.isLast, false);
        QCOMPARE(page.values.size(), 2);
        QCOMPARE(page.values.at(1).id, 92);
        QCOMPARE(page.values.at(1).type, "kanban");
        QVERIFY(!page.values.at(1).location);
    }

    void boardsCompareEveryField()
    {
        // The location is present but has none of its members set, which is the case closest to
        // having no location.
        const JiraAgileBoard located {
            .id = 1, .name = "B", .type = "kanban", .location = JiraAgileBoard::BoardLocation {}};
        JiraAgileBoard unlocated = located;
        // Resetting the location makes the boards differ, so equality has to look at whether there
        // is a location before comparing its members.
        unlocated.location.reset();
        QVERIFY(located != unlocated);

        JiraAgileBoard withAvatar = located;
        // Both boards have a location now, and a single nested member has to be enough to set them
        // apart.
        withAvatar.location->avatarURI = "a";
        QVERIFY(located != withAvatar);

        JiraProject project {.id = "1", .key = "EX", .name = "Example"};
        JiraProject categorised = project;
        categorised.projectCategory = JiraProject::ProjectCategory {.id = "1", .name = "FIRST"};
        QVERIFY(project != categorised);
    }
};

// No GUI application is created for these tests. The moc output is included below because the
// Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestProjectsBoards)
#include "tst_projectsboards.moc"
