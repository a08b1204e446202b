#include "SendsWithTheirIssueTestCase.h"

using namespace quillmere;
using namespace Qt::StringLiterals;

// A description saved from ORB-8 is made there once, wherever the user went meanwhile, or told;
// an editor of ORB-8 held or given up on shows and sends nothing in another issue.
class TestDescriptionsWithTheirIssue : public SendsWithTheirIssueTestCase
{
    Q_OBJECT

private slots:
    void aSendIsMadeToItsIssue_data() { addSendRows(u"description"_s); }

    void aSendIsMadeToItsIssue() { sendIsMadeToItsIssue(); }

    void aHeldEditorShowsNothingInAnotherIssue_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("comment") << u"comment"_s;
        QTest::newRow("description") << u"description"_s;
    }

    // ORB-8's editor with keys typed into its page, then its renderer held as a busy machine holds
    // it; ORB-22 is clicked and ORB-8 again at once. ORB-22 shows nothing of ORB-8's, and its
    // send sends nothing of it; ORB-8 keeps its text.
    void aHeldEditorShowsNothingInAnotherIssue()
    {
        QFETCH(QString, editor);
        DemoSession session(chosenBoard());
        QQuickItem *box = openEditorOfOrb8(session, editor);
        QVERIFY(box);
        waitForTheReadyPage(session, editor);
        if (editor == u"description")
            press(session.window(), u"<Ctrl+End>"_s);
        press(session.window(), u" K71"_s);
        waitUntilTold(box, u"K71"_s);
        StoppedRenderer stopped(box);
        QVERIFY(stopped.isStopped());
        press(session.window(), u" K72"_s);

        selectCard(session, u"ORB-22"_s);
        IssueDetailViewModel *detail = detailViewModel(session);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == u"ORB-22"_s && !detail->isLoadingIssue(),
                                 testBound(10000));
        const auto orb22Shows = [&] {
            if (editor == u"description")
                return shown(session, u"descriptionEditorView"_s) != nullptr
                    || (detail->draftDescription()
                        && detail->draftDescription()->plainText().contains(u"K7"_s));
            const std::optional<ADFDocument> &draft = detail->composer()->commentContent();
            QQuickItem *shownBox = shown(session, u"commentEditorView"_s);
            return (draft && draft->plainText().contains(u"K7"_s)) || (shownBox && shownBox == box);
        };
        QVERIFY(!orb22Shows());
        // ORB-22's own edit of its description is its own editor, not ORB-8's.
        if (editor == u"description") {
            clickShown(session, u"editDescription"_s);
            QQuickItem *own = nullptr;
            QTRY_VERIFY((own = shown(session, u"descriptionEditorView"_s)));
            QVERIFY(own != box);
            QVERIFY(detail->draftDescription() && !detail->draftDescription()->plainText().contains(u"K7"_s));
            clickShown(session, u"cancelDescription"_s);
            QTRY_VERIFY(!shown(session, u"descriptionEditorView"_s));
        }
        selectCard(session, u"ORB-8"_s);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == u"ORB-8"_s && !detail->isLoadingIssue(),
                                 testBound(10000));
        selectCard(session, u"ORB-22"_s);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == u"ORB-22"_s && !detail->isLoadingIssue(),
                                 testBound(10000));
        // Within the bound of the read that the leave asked for, and after it.
        for (int look = 0; look < 8; ++look) {
            QVERIFY(!orb22Shows());
            QTest::qWait(500);
        }
        stopped.goOn();
        QTest::qWait(1000);
        QVERIFY(!orb22Shows());
        if (editor == u"comment") {
            // ORB-22's own box, made fresh for it or still to be made.
            if (QQuickItem *own = shown(session, u"commentEditorView"_s))
                click(session, own);
            else
                clickShown(session, u"commentPlaceholder"_s);
            press(session.window(), u"Eigen"_s);
            clickShown(session, u"addComment"_s);
            QVERIFY(commentsArrived(session, u"ORB-22"_s, 1));
            QCOMPARE(postedComments(session, u"ORB-22"_s), QStringList {u"Eigen"_s});
        } else {
            QCOMPARE(savedDescriptions(session, u"ORB-22"_s), QStringList());
        }

        selectCard(session, u"ORB-8"_s);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == u"ORB-8"_s && !detail->isLoadingIssue(),
                                 testBound(10000));
        const auto orb8Text = [&] {
            const std::optional<ADFDocument> &draft =
                editor == u"description" ? detail->draftDescription() : detail->composer()->commentContent();
            return draft ? draft->plainText() : QString();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(orb8Text().endsWith(u" K71 K72"_s), qPrintable(orb8Text()),
                                  testBound(20000));
        QVERIFY(shown(session, editorName(editor)));
        QCOMPARE(sentTo(session, editor, u"ORB-8"_s), QStringList());
    }

    // ORB-8's comment box whose renderer ended is a plain picture of its text, and says so; it
    // serves ORB-8 only. ORB-22 and ORB-8 shown again get fresh working pages, ORB-8's with its
    // text kept as its draft.
    void aBoxGivenUpOnServesOnlyItsIssue()
    {
        DemoSession session(chosenBoard());
        QQuickItem *box = openEditorOfOrb8(session, u"comment"_s);
        QVERIFY(box);
        const QPointer<QQuickItem> givenUp = box;
        waitForTheReadyPage(session, u"comment"_s);
        press(session.window(), u"Hallo"_s);
        waitUntilTold(box, u"Hallo"_s);
        closePage(box);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(keptShown(box), u"Hallo"_s);
        QQuickItem *note = box->findChild<QQuickItem *>(u"plainTextNote"_s);
        QVERIFY(note && note->isVisible());
        QVERIFY(propertyOf(note, "text").toString().contains(u"Formatting and mentions are off"_s));

        const auto worksFresh = [&](const QString &key) {
            QQuickItem *fresh = nullptr;
            QTRY_VERIFY((fresh = shown(session, u"commentEditorView"_s))
                        || shown(session, u"commentPlaceholder"_s));
            if (fresh)
                click(session, fresh);
            else
                clickShown(session, u"commentPlaceholder"_s);
            fresh = shown(session, u"commentEditorView"_s);
            QVERIFY2(fresh && fresh != givenUp.data(), qPrintable(key));
            waitForTheReadyPage(session, u"comment"_s);
            QVERIFY(!fresh->findChild<TipTapCoordinator *>()->isStalled());
            QVERIFY(!shown(session, u"commentEditorView/plainTextNote"_s));
        };
        selectCard(session, u"ORB-22"_s);
        QTRY_COMPARE(detailViewModel(session)->issueKey(), std::optional<QString>(u"ORB-22"_s));
        worksFresh(u"ORB-22"_s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(detailViewModel(session)->composer()->isCommentEmpty());

        selectCard(session, u"ORB-8"_s);
        QTRY_COMPARE(detailViewModel(session)->issueKey(), std::optional<QString>(u"ORB-8"_s));
        worksFresh(u"ORB-8"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(lines(session, u"commentEditorView"_s), u"Hallo"_s, testBound(10000));
        QVERIFY(!givenUp);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestDescriptionsWithTheirIssue>(argc, argv);
}
#include "tst_descriptionswiththeirissue.moc"
