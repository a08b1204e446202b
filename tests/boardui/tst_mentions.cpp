#include "BoardViewModel.h"
#include "HeldAnswers.h"
#include "LateEditorPage.h"
#include "MainWindowTestCase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace quillmere;

// The mention list of the comment and description editors: while it shows, and whom it inserts.
class TestMentions : public MainWindowTestCase
{
    Q_OBJECT

private slots:
    void mentionListGoesWithTheEditorsFocus_data()
    {
        QTest::addColumn<bool>("toSearchField");
        // The page's word that its editor lost the focus comes late: the list goes all the same.
        QTest::addColumn<bool>("pageLate");
        QTest::newRow("closed with Escape") << false << false;
        QTest::newRow("typing in the search field") << true << false;
        QTest::newRow("typing in the search field, the page late") << true << true;
    }

    // The mention list shows while its editor has the focus: it goes when the user types in the
    // board's search field, and the text it was for, shown again when the user comes back to
    // the issue, opens none.
    void mentionListGoesWithTheEditorsFocus()
    {
        QFETCH(bool, toSearchField);
        QFETCH(bool, pageLate);
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-8"));
        clickShown(session, QStringLiteral("commentPlaceholder"));
        type(session, QStringLiteral("@ma"));
        QTRY_VERIFY_WITH_TIMEOUT(openPopups(session.window()) == 1, 15000);
        QPointer<LateEditorPage> late;
        if (pageLate)
            late = new LateEditorPage(shown(session, QStringLiteral("commentEditorView")));

        // A search every card matches, so the board stays as it was.
        const QString search = toSearchField ? QStringLiteral("ORB") : QString();
        if (toSearchField) {
            clickShown(session, QStringLiteral("searchField"));
            type(session, search);
            QTRY_COMPARE(session.board()->searchText(), search);
        } else {
            QTest::keyClick(session.window(), Qt::Key_Escape);
        }
        QTRY_COMPARE(openPopups(session.window()), 0);
        if (late)
            late->release();
        // Keys typed before the page was ready reach it one by one, in order.
        QTRY_COMPARE_WITH_TIMEOUT(editorText(session, QStringLiteral("commentEditorView")), QStringLiteral("@ma"),
                                  testBound(10000));

        selectCard(session, QStringLiteral("ORB-4"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, QStringLiteral("commentEditorView")).isEmpty(), 30000);
        selectCard(session, QStringLiteral("ORB-8"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, QStringLiteral("commentEditorView")) == "@ma", 30000);
        // The page suggests nobody for it: no list follows, and no key of the user's picks
        // someone unseen.
        QCOMPARE(inEditorPage(session, QStringLiteral("commentEditorView"),
                              QStringLiteral("document.querySelector('.suggestion') === null")),
                 QVariant(true));
        QCOMPARE(openPopups(session.window()), 0);
    }

    void mentionIsThePersonAskedFor_data()
    {
        QTest::addColumn<bool>("inDescription");
        QTest::addColumn<int>("key");
        // How long the answers to the searches for "", "T" and "Ta" are held, in that order.
        QTest::addColumn<QList<int>>("held");
        QTest::newRow("comment, Return, answers late")
            << false << int(Qt::Key_Return) << QList {300, 300, 1500};
        QTest::newRow("comment, Tab, the newest answer first")
            << false << int(Qt::Key_Tab) << QList {1500, 1200, 300};
        QTest::newRow("description, Return, answers late")
            << true << int(Qt::Key_Return) << QList {300, 300, 1500};
    }

    // "@Ta" typed at once, then Return or Tab while the searches are still on their way: the
    // person inserted, drawn and sent is the one found for "Ta", never one of an earlier
    // search's list, whatever order the answers come in.
    void mentionIsThePersonAskedFor()
    {
        QFETCH(bool, inDescription);
        QFETCH(int, key);
        QFETCH(QList<int>, held);
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        const QString issue = inDescription ? QStringLiteral("ORB-6") : QStringLiteral("ORB-8");
        const QString editor =
            inDescription ? QStringLiteral("descriptionEditorView") : QStringLiteral("commentEditorView");
        selectCard(session, issue);
        QString before;
        if (inDescription) {
            clickShown(session, QStringLiteral("editDescription"));
            clickBelowTheText(session, editor);
            before = editorText(session, editor) + u' ';
        } else {
            clickShown(session, QStringLiteral("commentPlaceholder"));
        }
        // The page has the caret: the keys go to it as they are typed.
        QTRY_VERIFY_WITH_TIMEOUT(
            shown(session, editor + QStringLiteral("/editorWebView"))
                && shown(session, editor + QStringLiteral("/editorWebView"))->hasActiveFocus(),
            30000);
        const QString search = session.site.platformPattern(QStringLiteral("user/search"));
        for (const int milliseconds : std::as_const(held))
            session.server.injectFault("GET", search, {.delay = std::chrono::milliseconds(milliseconds)});

        type(session, inDescription ? QStringLiteral(" @Ta") : QStringLiteral("@Ta"));
        QTest::keyClick(session.window(), Qt::Key(key));
        const QString inserted = before + QStringLiteral("@Yui Takamori");
        QTRY_COMPARE_WITH_TIMEOUT(editorText(session, editor), inserted, 15000);
        QVERIFY(waitForHeldAnswers(session.server, std::chrono::milliseconds(1500)));
        QCOMPARE(editorText(session, editor), inserted);
        QCOMPARE(openPopups(session.window()), 0);

        // What is sent names the person by account.
        QJsonValue sent;
        if (inDescription) {
            clickShown(session, QStringLiteral("saveDescription"));
            const QString update = session.site.platformPattern(QStringLiteral("issue/ORB-6"));
            QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("PUT", update).size(), 1, 10000);
            sent = session.server.receivedRequests("PUT", update)
                       .first()
                       .json()[QLatin1String("fields")][QLatin1String("description")];
        } else {
            clickShown(session, QStringLiteral("addComment"));
            const QString post = session.site.platformPattern(QStringLiteral("issue/ORB-8/comment"));
            QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("POST", post).size(), 1, 10000);
            sent = session.server.receivedRequests("POST", post).first().json()[QLatin1String("body")];
        }
        const QByteArray json = QJsonDocument(sent.toObject()).toJson(QJsonDocument::Compact);
        QVERIFY2(json.contains(R"("id":"712020:c2a5b56c-73ea-40b9-ada6-2b051d4bef6f")")
                     && json.contains(R"("text":"@Yui Takamori")"),
                 json.constData());
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestMentions>(argc, argv);
}
#include "tst_mentions.moc"
