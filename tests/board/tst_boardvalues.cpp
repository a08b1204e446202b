/*
 * Checks the plain values that the board passes around: the JSON of a dragged issue, the text of a
 * failed move, story point labels, and the cut-down copy of an issue that the board keeps. Qt Test
 * runs each private slot and feeds it the rows of the slot with the same name plus "_data", so a
 * row's columns must match what the test fetches by name and type. The board copy test decodes
 * each sample page twice, in full and through decodeBoardIssue, and compares what both results
 * lead to.
 */
#include "APIError.h"
#include "BoardFixtures.h"
#include "BoardIssueDecoding.h"
#include "BoardViewModel.h"
#include "DecodingError.h"
#include "IssueCardData.h"
#include "IssueTransferItem.h"
#include "IssueVisibility.h"
#include "JiraAgileBoardIssuesResponse.h"
#include "JsonReader.h"
#include "MoveIssueError.h"
#include "StoryPoints.h"
#include "SwimlaneGrouping.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace quillmere;
using namespace quillmere::testing;

namespace {

// A column's lanes as "id|name|colour|keys".
QStringList describeLanes(const QList<JiraIssue> &issues, SwimlaneStrategy strategy)
{
    QStringList described;
    for (const Swimlane &lane : groupIssues(issues, strategy)) {
        QStringList keys;
        for (const JiraIssue &issue : lane.issues)
            keys.append(issue.key);
        // A lane without a colour leaves its third part empty, so its two bars stand side by side
        // and the key list remains the fourth part. Keys stay in lane order, so comparing two
        // results also compares the order of lanes and cards.
        described.append(
            QStringList({lane.id, lane.name, lane.color.value_or(QString()), keys.join(u',')}).join(u'|'));
    }
    return described;
}

} // namespace

class BoardValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void transferItemRoundTrips()
    {
        // The status id is empty on purpose: an empty text must survive the round trip, while a
        // missing key is refused in the decoding test below.
        const IssueTransferItem item {"ORB-7", "10007", "In Progress", ""};
        const QByteArray json = QJsonDocument(item.toJson().toObject()).toJson(QJsonDocument::Compact);
        QCOMPARE(decodeJson<IssueTransferItem>(json), item);
        // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
        // whole list also fails on a key added to the JSON.
        QCOMPARE(item.toJson().toObject().keys(),
                 QStringList({"currentStatusId", "issueId", "issueKey", "sourceColumnId"}));
        QCOMPARE(BoardViewModel::issueDragKey(), QStringLiteral("com.quillmere.issue"));
    }

    void transferItemDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");

        QTest::newRow("extra key ignored") << QByteArray(
            R"({"issueKey":"A-1","issueId":"1","sourceColumnId":"Done","currentStatusId":"3","x":1})")
                                           << true;
        QTest::newRow("missing currentStatusId")
            << QByteArray(R"({"issueKey":"A-1","issueId":"1","sourceColumnId":"Done"})") << false;
        QTest::newRow("number instead of text")
            << QByteArray(R"({"issueKey":"A-1","issueId":1,"sourceColumnId":"Done","currentStatusId":"3"})")
            << false;
        QTest::newRow("null value") << QByteArray(
            R"({"issueKey":"A-1","issueId":"1","sourceColumnId":null,"currentStatusId":"3"})")
                                    << false;
        QTest::newRow("not an object") << QByteArray(R"(["A-1"])") << false;
    }

    void transferItemDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        // Set only once decoding has returned, so a DecodingError leaves it false. Any other
        // exception type is not caught here and fails the test whatever the row expects.
        bool decoded = false;
        try {
            const IssueTransferItem item = decodeJson<IssueTransferItem>(json);
            decoded = true;
            QCOMPARE(item.issueKey, QStringLiteral("A-1"));
        } catch (const DecodingError &) {
        }
        QCOMPARE(decoded, decodes);
    }

    void moveErrorMessages()
    {
        QCOMPARE(MoveIssueError::noValidTransition("KAN-7", "Done").userMessage(),
                 QStringLiteral("Cannot move KAN-7 to Done. No valid workflow transition available."));
        // The error travels as an exception_ptr, and the message is built from what it holds:
        // status 400 and its text become "HTTP 400: Workflow closed" after the prefix.
        const auto failure =
            std::make_exception_ptr(APIError::httpError(400, QStringLiteral("Workflow closed")));
        const MoveIssueError error = MoveIssueError::networkError(failure);
        QCOMPARE(error.kind(), MoveIssueError::Kind::NetworkError);
        QCOMPARE(error.userMessage(), QStringLiteral("Failed to move issue: HTTP 400: Workflow closed"));
        QCOMPARE(QString::fromUtf8(error.what()), error.userMessage());
    }

    void storyPointEstimate_data()
    {
        QTest::addColumn<JiraIssue>("issue");
        QTest::addColumn<QString>("estimationField");
        QTest::addColumn<QString>("label"); // empty: no estimate

        const QString field = QStringLiteral("customfield_10016");
        QTest::newRow("story points") << IssueBuilder("A").storyPoints(3).build() << field << "3 pts";
        // The whole points, the fraction cut off toward zero.
        QTest::newRow("half a point") << IssueBuilder("A").storyPoints(0.5).build() << field << "0 pts";
        QTest::newRow("fraction cut, not rounded")
            << IssueBuilder("A").storyPoints(2.75).build() << field << "2 pts";
        QTest::newRow("negative, cut toward zero")
            << IssueBuilder("A").storyPoints(-1.5).build() << field << "-1 pts";
        // 1e300 does not fit a 64-bit integer, and converting such a double directly is undefined
        // in C++. The label has to stop at the largest signed value, 2^63 - 1.
        QTest::newRow("beyond 64 bits")
            << IssueBuilder("A").storyPoints(1e300).build() << field << "9223372036854775807 pts";
        QTest::newRow("zero") << IssueBuilder("A").storyPoints(0).build() << field << "0 pts";
        // Singular or plural follows the cut number, not the estimate: 1.5 becomes 1 and reads
        // "pt", while -1.5 becomes -1 and reads "pts".
        QTest::newRow("one point") << IssueBuilder("A").storyPoints(1.5).build() << field << "1 pt";
        QTest::newRow("story points win over the field")
            << IssueBuilder("A").storyPoints(5).field(field, 8).build() << field << "5 pts";
        QTest::newRow("estimation field, integer")
            << IssueBuilder("A").field(field, 8).build() << field << "8 pts";
        QTest::newRow("estimation field, fraction")
            << IssueBuilder("A").field(field, 2.5).build() << field << "2 pts";
        QTest::newRow("estimation field holds text")
            << IssueBuilder("A").field(field, "8").build() << field << "";
        QTest::newRow("another field is not the estimate")
            << IssueBuilder("A").field("customfield_1", 8).build() << field << "";
        // Here the board's estimation field is set and holds a number, yet the result must be no
        // estimate: 28800 seconds are eight hours, not 28800 points.
        QTest::newRow("seconds of a time estimate are not points")
            << IssueBuilder("A").field("timeoriginalestimate", 28800).build() << "timeoriginalestimate"
            << "";
        // The null QString stands for a board with no field configured; the test turns it into
        // nullopt. An empty but non-null string would be passed on as a field id.
        QTest::newRow("board without estimation field")
            << IssueBuilder("A").field(field, 8).build() << QString() << "";
    }

    // What the board keeps of an issue, read from a page or read whole, draws the same card,
    // lanes and filter results as the whole issue, and holds none of what only the issue detail
    // shows.
    void boardCopyShowsWhatTheWholeIssueShows_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *page : {"board-issues-1.json", "board-issues-2.json", "board-issues-3.json"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }

    void boardCopyShowsWhatTheWholeIssueShows()
    {
        QFETCH(QString, page);
        QFile file(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR "/") + page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();
        const QList<JiraIssue> whole = decodeJson<JiraAgileBoardIssuesResponse>(json).issues;
        const auto board =
            JiraAgileBoardIssuesResponse::fromJson(JsonReader(JsonReader::parse(json)), &decodeBoardIssue);
        // The loop below uses one index for both lists, so their sizes must match before it runs.
        QCOMPARE(board.issues.size(), whole.size());
        QVERIFY(board.undecodableIssues.isEmpty());

        // A fixed time keeps the expiry results the same on whatever day the test runs.
        const QDateTime now(QDate(2026, 11, 20), QTime(10, 0), QTimeZone::utc());
        FilterState filter;
        filter.searchText = QStringLiteral("sync");
        const IssueVisibility searched(filter, 0, now);
        const IssueVisibility expiring(FilterState {}, 14, now);
        for (qsizetype i = 0; i < whole.size(); ++i) {
            const JiraIssue &kept = board.issues.at(i);
            const JiraIssue &issue = whole.at(i);
            // An issue edited in the detail is kept as one read from a page.
            QCOMPARE(keepForBoard(issue).toJson(), kept.toJson());
            QCOMPARE(issueCardData(kept), issueCardData(issue));
            QCOMPARE(kept.fields->additionalFields, issue.fields->additionalFields);
            // The namespace is spelled out because this class has a slot of the same name, which
            // would hide the free function.
            QCOMPARE(quillmere::storyPointEstimate(kept, QStringLiteral("customfield_10016")),
                     quillmere::storyPointEstimate(issue, QStringLiteral("customfield_10016")));
            // Each list holds one issue, so the size is 0 or 1 and tells whether that issue
            // passes. Comparing totals for the page could let two opposite differences cancel out.
            QCOMPARE(searched.narrow({kept}).size(), searched.narrow({issue}).size());
            QCOMPARE(expiring.narrow({kept}).size(), expiring.narrow({issue}).size());
            QVERIFY(!kept.fields->description && !kept.fields->comment && !kept.fields->worklog);
            QVERIFY(!kept.fields->attachment && !kept.fields->issuelinks && !kept.fields->subtasks);
        }
        // Lanes depend on the issues around them, so they are compared over the whole page rather
        // than issue by issue.
        for (const SwimlaneStrategy strategy :
             {SwimlaneStrategy::Epic, SwimlaneStrategy::Assignee, SwimlaneStrategy::ParentChild}) {
            QCOMPARE(describeLanes(board.issues, strategy), describeLanes(whole, strategy));
        }
    }

    void storyPointEstimate()
    {
        QFETCH(JiraIssue, issue);
        QFETCH(QString, estimationField);
        QFETCH(QString, label);
        const auto fieldId = estimationField.isNull() ? std::nullopt : std::optional(estimationField);
        const std::optional<double> estimate = quillmere::storyPointEstimate(issue, fieldId);
        // No estimate gives a null QString, which compares equal to the empty label in the rows.
        QCOMPARE(estimate ? storyPointsLabel(*estimate) : QString(), label);
    }
};

QTEST_GUILESS_MAIN(BoardValuesTest)
#include "tst_boardvalues.moc"
