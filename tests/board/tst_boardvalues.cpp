#include "APIError.h"
#include "BoardFixtures.h"
#include "BoardViewModel.h"
#include "DecodingError.h"
#include "IssueTransferItem.h"
#include "JsonReader.h"
#include "MoveIssueError.h"
#include "StoryPoints.h"

#include <QJsonDocument>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;

class BoardValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void transferItemRoundTrips()
    {
        const IssueTransferItem item {"ORB-7", "10007", "In Progress", ""};
        const QByteArray json = QJsonDocument(item.toJson().toObject()).toJson(QJsonDocument::Compact);
        QCOMPARE(decodeJson<IssueTransferItem>(json), item);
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
        QTest::newRow("half a point is not zero")
            << IssueBuilder("A").storyPoints(0.5).build() << field << "0.5 pts";
        QTest::newRow("one decimal, rounded")
            << IssueBuilder("A").storyPoints(2.75).build() << field << "2.8 pts";
        QTest::newRow("zero") << IssueBuilder("A").storyPoints(0).build() << field << "0 pts";
        QTest::newRow("story points win over the field")
            << IssueBuilder("A").storyPoints(5).field(field, 8).build() << field << "5 pts";
        QTest::newRow("estimation field, integer")
            << IssueBuilder("A").field(field, 8).build() << field << "8 pts";
        QTest::newRow("estimation field, fraction")
            << IssueBuilder("A").field(field, 2.5).build() << field << "2.5 pts";
        QTest::newRow("estimation field holds text")
            << IssueBuilder("A").field(field, "8").build() << field << "";
        QTest::newRow("another field is not the estimate")
            << IssueBuilder("A").field("customfield_1", 8).build() << field << "";
        QTest::newRow("board without estimation field")
            << IssueBuilder("A").field(field, 8).build() << QString() << "";
    }

    void storyPointEstimate()
    {
        QFETCH(JiraIssue, issue);
        QFETCH(QString, estimationField);
        QFETCH(QString, label);
        const auto fieldId = estimationField.isNull() ? std::nullopt : std::optional(estimationField);
        const std::optional<double> estimate = quillmere::storyPointEstimate(issue, fieldId);
        QCOMPARE(estimate ? storyPointsLabel(*estimate) : QString(), label);
    }
};

QTEST_GUILESS_MAIN(BoardValuesTest)
#include "tst_boardvalues.moc"
