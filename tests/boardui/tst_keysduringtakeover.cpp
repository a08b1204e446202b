#include "CreateIssueViewModel.h"
#include "KeysReadInOneGo.h"
#include "SentText.h"
#include "TakeoverTestCase.h"

using namespace quillmere;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Letters made of a dead key and the key after it.
const QStringList accented {u"Caf"_s, u"{´e}"_s, u" h"_s, u"{^o}"_s, u"tel"_s};
const QString madeOfAccented = u"Café hôtel"_s;

} // namespace

// Keys read faster than a busy machine delivers them, while an editor's page takes over the keys
// typed before it was ready, reach Jira in their place in the editor they were typed into; so do
// those read with the Tab into the sheet's description, and those the sheet's Create finds as its
// page becomes ready.
class TestKeysDuringTakeover : public TakeoverTestCase
{
    Q_OBJECT

private slots:
    void keysKeepTheirPlace_data()
    {
        // "comment", "description" or "sheet".
        QTest::addColumn<QString>("editor");
        // "taking": typed while the page takes the held keys; "Tab": in the sheet, typed into the
        // summary and read with the Tab into the description, before its page is ready;
        // "Create at ready": typed after the held keys, with Create pressed as the page becomes
        // ready, before it took any.
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QStringList>("keys");
        // Where what they make goes in what the held keys make, and what that is.
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("made");
        for (const QString &editor : {u"comment"_s, u"description"_s, u"sheet"_s}) {
            // After "Oh, ", where the held keys leave the caret.
            QTest::addRow("%s, taking, dead keys", qPrintable(editor))
                << editor << u"taking"_s << accented << 4 << madeOfAccented;
            // Home right after the page took the focus: the start of the first line.
            QTest::addRow("%s, taking, Home", qPrintable(editor))
                << editor << u"taking"_s << QStringList {u"<Home>"_s, u"X "_s} << 0 << u"X "_s;
        }
        QTest::newRow("sheet, Tab, dead keys") << u"sheet"_s << u"Tab"_s << accented << 0 << madeOfAccented;
        QTest::newRow("sheet, Create at ready, dead keys")
            << u"sheet"_s << u"Create at ready"_s << accented << 4 << madeOfAccented;
    }

    void keysKeepTheirPlace()
    {
        QFETCH(QString, editor);
        QFETCH(QString, moment);
        QFETCH(QStringList, keys);
        QFETCH(int, at);
        QFETCH(QString, made);
        const QString key = u"ORB-14"_s;
        DemoSession session(chosenBoard());
        TakingEditor taking;
        if (moment == u"Tab") {
            openLateSheet(session, taking);
            if (QTest::currentTestFailed())
                return;
            readInOneGo(taking.window, QStringList {u"<Tab>"_s} + keys);
            QTRY_VERIFY_WITH_TIMEOUT(keysDelivered(), testBound(15000));
            taking.late->release();
        } else if (moment == u"Create at ready") {
            typeBeforeThePage(session, editor, key, taking);
            if (QTest::currentTestFailed())
                return;
            readInOneGo(taking.window, keys);
            QTRY_VERIFY_WITH_TIMEOUT(keysDelivered(), testBound(15000));
            fillRequiredFields(taking.window->property("viewModel").value<CreateIssueViewModel *>(),
                               session.site);
            taking.late->slowDown(250ms);
            taking.late->release();
            QVERIFY2(!keysAreIn(taking.box), "the page took the keys before Create");
            clickCreate(taking.window);
        } else {
            typeWhileThePageTakesKeys(session, editor, key, taking);
            if (QTest::currentTestFailed())
                return;
            readInOneGo(taking.window, keys);
            QTRY_VERIFY_WITH_TIMEOUT(keysDelivered(), testBound(15000));
        }
        if (QTest::currentTestFailed())
            return;
        taking.late->slowDown(0ms);
        // What a ready page makes of all the keys.
        QString sent = moment == u"Tab" ? QString()
            : editor == u"description"  ? madeAfter(taking.before)
                                        : madeOfHeldKeys();
        sent.insert(at, made);

        if (editor == u"sheet") {
            if (moment != u"Create at ready") {
                fillRequiredFields(taking.window->property("viewModel").value<CreateIssueViewModel *>(),
                                   session.site);
                clickCreate(taking.window);
            }
            const QString created = session.site.platformPattern(u"issue"_s);
            QTRY_VERIFY_WITH_TIMEOUT(!session.server.receivedRequests("POST", created).isEmpty(),
                                     testBound(20000));
            const auto requests = session.server.receivedRequests("POST", created);
            QCOMPARE(requests.size(), 1);
            const QJsonObject fields = requests.constFirst().json()[u"fields"].toObject();
            QCOMPARE(fields[u"summary"].toString(), u"Titel"_s);
            QCOMPARE(sentText(fields, {u"description"_s}), sent);
        } else if (editor == u"comment") {
            QTRY_VERIFY_WITH_TIMEOUT(pageSettled(taking.box), testBound(30000));
            QCOMPARE(lines(session, u"commentEditorView"_s), sent);
            clickShown(session, u"addComment"_s);
            QVERIFY(commentsArrived(session, key, 1));
            QCOMPARE(postedComments(session, key), QStringList {sent});
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(keysAreIn(taking.box), testBound(30000));
            clickShown(session, u"saveDescription"_s);
            QTRY_VERIFY_WITH_TIMEOUT(!savedDescriptions(session, key).isEmpty(), testBound(20000));
            QCOMPARE(savedDescriptions(session, key), QStringList {sent});
        }
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestKeysDuringTakeover>(argc, argv);
}
#include "tst_keysduringtakeover.moc"
