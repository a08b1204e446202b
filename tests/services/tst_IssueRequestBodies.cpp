/*
 * Checks the JSON text that the issue requests write and the values that the answers are read
 * into, without a server or a client. A request test builds a request in memory, passes its
 * toJson() through compact() and compares the bytes with a literal. An answer test goes the other
 * way, from a literal through decodeJson to the decoded fields or to the exception thrown. Because
 * whole byte strings are compared, a key added, dropped or renamed in a request fails here. The
 * tests share no state, so their order does not matter.
 */
#include "AddCommentRequest.h"
#include "ArchiveIssuesRequest.h"
#include "ArchiveIssuesResponse.h"
#include "RankIssuesRequest.h"
#include "RankIssuesResponse.h"
#include "TransitionRequest.h"
#include "UpdateIssueRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace quillmere;

namespace {

// QJsonObject keeps its keys sorted, so the bytes do not depend on the order in which a toJson()
// fills its object. The expected literals must therefore list their keys alphabetically at every
// level. A value that is not an object turns into an empty one in toObject() and comes out as {}.
QByteArray compact(const QJsonValue &value)
{
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

class IssueRequestBodiesTest : public QObject
{
    Q_OBJECT

private slots:
    void transitionIdIsWrittenAsText()
    {
        QCOMPARE(compact(TransitionRequest {{QStringLiteral("31")}}.toJson()),
                 QByteArray(R"({"transition":{"id":"31"}})"));
    }

    // The neighbour not set is left out, never written as null.
    void rankWritesOneNeighbour_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("before") << true << QByteArray(R"({"issues":["K-1"],"rankBeforeIssue":"K-2"})");
        QTest::newRow("after") << false << QByteArray(R"({"issues":["K-1"],"rankAfterIssue":"K-2"})");
    }

    // Both neighbours start unset and only the one the row names is filled in. The row's literal,
    // not the request's own output, is then decoded, so that reading is checked apart from
    // writing.
    void rankWritesOneNeighbour()
    {
        QFETCH(bool, before);
        QFETCH(QByteArray, json);
        RankIssuesRequest request {{QStringLiteral("K-1")}, std::nullopt, std::nullopt};
        (before ? request.rankBeforeIssue : request.rankAfterIssue) = QStringLiteral("K-2");

        QCOMPARE(compact(request.toJson()), json);
        const RankIssuesRequest read = decodeJson<RankIssuesRequest>(json);
        // Reading must set the same single side: for the "before" row rankBeforeIssue has a value,
        // and rankAfterIssue, absent from the JSON, stays empty.
        QCOMPARE(read.rankBeforeIssue.has_value(), before);
        QCOMPARE(read.rankAfterIssue.has_value(), !before);
    }

    void updateWritesEveryValueAsItsJson()
    {
        // One field per kind of value: text, fraction, null, boolean and nested object. The
        // default-constructed value is the null, and its key must still be written, since a key
        // left out would not carry the null to the server.
        const UpdateIssueRequest request {{{"summary", AnyCodableValue("S")},
                                           {"customfield_10016", AnyCodableValue(2.5)},
                                           {"duedate", AnyCodableValue()},
                                           {"flag", AnyCodableValue(true)},
                                           {"reporter", AnyCodableValue::object({{"accountId", "a-1"}})}}};

        QCOMPARE(
            compact(request.toJson()),
            QByteArray(
                R"({"fields":{"customfield_10016":2.5,"duedate":null,"flag":true,"reporter":{"accountId":"a-1"},"summary":"S"}})"));
        // With no fields the "fields" key is still there, holding an empty object.
        QCOMPARE(compact(UpdateIssueRequest {}.toJson()), QByteArray(R"({"fields":{}})"));
        // JSON has no infinity, and Qt would write such a number as null. Throwing keeps an edit
        // from turning into a null without notice.
        QVERIFY_THROWS_EXCEPTION(EncodingError,
                                 UpdateIssueRequest({{"x", AnyCodableValue(qInf())}}).toJson());
    }

    void archiveRequestListsTheKeys()
    {
        QCOMPARE(compact(ArchiveIssuesRequest {{QStringLiteral("K-1")}}.toJson()),
                 QByteArray(R"({"issueIdsOrKeys":["K-1"]})"));
    }

    void addCommentWrapsTheDocument()
    {
        // The keys of this literal are already in sorted order, so decoding it and writing it
        // again must give the same bytes. That is what lets the expected body below be put
        // together by plain concatenation.
        const QByteArray document =
            R"({"content":[{"content":[{"text":"Hi","type":"text"}],"type":"paragraph"}],"type":"doc","version":1})";
        const AddCommentRequest request {decodeJson<ADFDocument>(document)};

        QCOMPARE(compact(request.toJson()), QByteArray(R"({"body":)" + document + "}"));
    }

    // An "errors" value of the wrong shape loses only the messages; the count must be an integer.
    void archiveAnswerDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        // An empty optional means that the count was missing or null, which has to stay distinct
        // from a count of 0.
        QTest::addColumn<std::optional<qint64>>("count");
        QTest::addColumn<bool>("hasErrors");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("count and one entry") << QByteArray(
            R"({"numberOfIssuesUpdated":0,"errors":{"issueIsSubtask":{"count":3,"message":"Issue is subtask."}}})")
                                             << std::optional<qint64>(0) << true
                                             << QStringList({"issueIsSubtask=Issue is subtask."});
        // The array has the wrong shape for "errors", yet the optional is set: the key was there,
        // only its entries are lost.
        QTest::newRow("errors as an empty array")
            << QByteArray(R"({"errors":[]})") << std::optional<qint64>() << true << QStringList();
        QTest::newRow("null count") << QByteArray(R"({"numberOfIssuesUpdated":null})")
                                    << std::optional<qint64>() << false << QStringList();
        // One bad entry costs the good one too: "a" has a proper message, but the number in "b"
        // leaves no messages at all.
        QTest::newRow("one message that is a number")
            << QByteArray(R"({"errors":{"a":{"message":"fine"},"b":{"message":7}}})")
            << std::optional<qint64>() << true << QStringList();
        // An entry without a message is kept, unlike one whose message has the wrong type. It
        // shows up below as "a=", its key followed by nothing.
        QTest::newRow("an entry without a message") << QByteArray(R"({"errors":{"a":{"count":1}}})")
                                                    << std::optional<qint64>() << true << QStringList({"a="});
    }

    void archiveAnswerDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<qint64>, count);
        QFETCH(bool, hasErrors);
        QFETCH(QStringList, messages);

        const auto response = decodeJson<ArchiveIssuesResponse>(json);

        QCOMPARE(response.numberOfIssuesUpdated, count);
        QCOMPARE(response.errors.has_value(), hasErrors);
        QStringList read;
        // Flattens each entry to "key=message" so that a row can state what it expects as a plain
        // string list. No row expects more than one entry, so the order of the entries plays no
        // part.
        if (response.errors) {
            for (auto it = response.errors->entries.cbegin(); it != response.errors->entries.cend(); ++it)
                read.append(it.key() + u'=' + it.value().message.value_or(QString()));
        }
        QCOMPARE(read, messages);
    }

    void archiveCountMustBeAnInteger_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Neither value may be converted: "1" is not read as 1, and 1.5 is not rounded or cut to
        // an integer.
        QTest::newRow("text") << QByteArray(R"({"numberOfIssuesUpdated":"1"})");
        QTest::newRow("fraction") << QByteArray(R"({"numberOfIssuesUpdated":1.5})");
    }

    void archiveCountMustBeAnInteger()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<ArchiveIssuesResponse>(json));
    }

    void rankAnswerListsEachIssue()
    {
        // The first entry has no "errors" key and must decode to an empty list, while the second
        // keeps its own status and messages.
        const auto response = decodeJson<RankIssuesResponse>(
            R"({"entries":[{"issueId":10000,"issueKey":"PR-1","status":200},{"errors":["Try later."],"issueId":10002,"issueKey":"PR-3","status":503}]})");

        QCOMPARE(response.entries.size(), 2);
        QVERIFY(response.entries.at(0).errors.isEmpty());
        QCOMPARE(response.entries.at(1).status, 503);
        QCOMPARE(response.entries.at(1).errors, QList<QString>({"Try later."}));
    }
};

QTEST_GUILESS_MAIN(IssueRequestBodiesTest)
#include "tst_IssueRequestBodies.moc"
