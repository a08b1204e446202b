#include "ADFDocument.h"
#include "AppState.h"
#include "BoardViewModel.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "MainWindowTestCase.h"
#include "RendererDriving.h"
#include "TestBounds.h"
#include "TipTapCoordinator.h"

#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

// What was typed into the detail panel's editors is kept with its issue, shown again and sent
// once, whatever the user does next and however late the editor's page is.
class TestEditorDrafts : public MainWindowTestCase
{
    Q_OBJECT

private slots:
    void keptCommentDraftIsShownAndSent_data()
    {
        QTest::addColumn<bool>("closedWithEscape");
        // Shown after the panel closed, before ORB-8 again.
        QTest::addColumn<QStringList>("between");
        QTest::newRow("Escape, ORB-8 again") << true << QStringList();
        QTest::newRow("close button, ORB-5, ORB-8") << false << QStringList {QStringLiteral("ORB-5")};
    }

    // A draft kept while the panel was closed is in the box when the issue opens again, and
    // "Add Comment" posts what the box shows; an issue without a draft shows its empty box with
    // "Add Comment" off.
    void keptCommentDraftIsShownAndSent()
    {
        QFETCH(bool, closedWithEscape);
        QFETCH(QStringList, between);
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-8"));
        clickShown(session, QStringLiteral("commentPlaceholder"));
        type(session, QStringLiteral("Entwurf zwei"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, QStringLiteral("commentEditorView")) == "Entwurf zwei",
                                 30000);

        if (closedWithEscape)
            QTest::keyClick(session.window(), Qt::Key_Escape);
        else
            clickShown(session, QStringLiteral("closeDetail"));
        QTRY_VERIFY(!session.board()->selectedIssueKey());
        // The closed panel goes once its editor's page has been read one last time.
        QTRY_VERIFY(!findItemByName(session.window()->contentItem(), QStringLiteral("issueDetail")));

        for (const QString &key : std::as_const(between)) {
            selectCard(session, key);
            QTRY_VERIFY(shown(session, QStringLiteral("commentPlaceholder")));
            QCOMPARE(propertyOf(shown(session, QStringLiteral("addComment")), "enabled"), QVariant(false));
        }
        selectCard(session, QStringLiteral("ORB-8"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, QStringLiteral("commentEditorView")) == "Entwurf zwei",
                                 30000);
        QVERIFY(!shown(session, QStringLiteral("commentPlaceholder")));
        QVERIFY(isReachable(session, shown(session, QStringLiteral("commentEditorView"))));

        clickShown(session, QStringLiteral("addComment"));
        QTRY_COMPARE(postedComments(session, QStringLiteral("ORB-8")),
                     QStringList {QStringLiteral("Entwurf zwei")});
        for (const QString &key : std::as_const(between))
            QCOMPARE(postedComments(session, key), QStringList());
    }

    // The description edited when the panel was closed by its button is edited still when the
    // issue opens again: the editor shows the draft, Save saves it.
    void keptDescriptionEditIsShownAndSaved()
    {
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-6"));
        clickShown(session, QStringLiteral("editDescription"));
        const QString editor = QStringLiteral("descriptionEditorView");
        clickBelowTheText(session, editor);
        type(session, QStringLiteral(" neu"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(" neu"), 30000);

        clickShown(session, QStringLiteral("closeDetail"));
        QTRY_VERIFY(!session.board()->selectedIssueKey());
        selectCard(session, QStringLiteral("ORB-6"));
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(" neu"), 30000);
        QVERIFY(isReachable(session, shown(session, editor)));

        clickShown(session, QStringLiteral("saveDescription"));
        QTRY_COMPARE_WITH_TIMEOUT(savedDescriptions(session, QStringLiteral("ORB-6")).size(), 1, 10000);
        QVERIFY(
            savedDescriptions(session, QStringLiteral("ORB-6")).constFirst().endsWith(QLatin1String(" neu")));
    }

    // "Entwurf" typed at the end of ORB-6's description and taken up, then " neu" typed into
    // its page, which has told none of it yet, as a busy one may not have. The panel is closed
    // with its button, which reads the page once more, and ORB-6 is shown again at once in the
    // same box, showing " neu", while that read is still on its way (the page's renderer is
    // stopped meanwhile). Save pressed then saves what the box shows, " neu" with it, once.
    void keptDescriptionEditIsSavedAsShownWhileItsPageIsRead()
    {
        const QString editor = u"descriptionEditorView"_s;
        DemoSession session(chosenBoard());
        openIssue(session, u"ORB-6"_s);
        IssueDetailViewModel *detail = detailViewModel(session);
        const auto draft = [detail] {
            const std::optional<ADFDocument> &text = detail->draftDescription();
            return text ? text->plainText() : QString();
        };
        clickShown(session, u"editDescription"_s);
        clickBelowTheText(session, editor);
        type(session, u"Entwurf"_s);
        QTRY_VERIFY_WITH_TIMEOUT(draft().endsWith(u"Entwurf"_s), testBound(30000));
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, editor)).isEmpty(), qPrintable(why),
                                  testBound(30000));
        QQuickItem *box = shown(session, editor);
        auto *quiet = new LateEditorPage(box);
        quiet->release();
        quiet->stall();
        type(session, u" neu"_s);
        QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(u"Entwurf neu"_s), testBound(30000));
        QVERIFY(draft().endsWith(u"Entwurf"_s));

        StoppedRenderer stopped(box);
        QVERIFY(stopped.isStopped());
        clickShown(session, u"closeDetail"_s);
        QTRY_VERIFY(!session.board()->selectedIssueKey());
        selectCard(session, u"ORB-6"_s);
        QCOMPARE(shown(session, editor), box);
        QVERIFY2(box->findChild<TipTapCoordinator *>()->isReadingLastEdit(),
                 "the page was read before ORB-6 was shown again");
        clickShown(session, u"saveDescription"_s);
        stopped.goOn();

        QTRY_VERIFY_WITH_TIMEOUT(!savedDescriptions(session, u"ORB-6"_s).isEmpty(), testBound(30000));
        const QString saved = savedDescriptions(session, u"ORB-6"_s).constFirst();
        QVERIFY2(saved.endsWith(u"Entwurf neu"_s), qPrintable(saved));
        QTRY_COMPARE_WITH_TIMEOUT(session.app().appState()->changesInFlight(), 0, testBound(10000));
        QCOMPARE(savedDescriptions(session, u"ORB-6"_s).size(), 1);
    }

    void descriptionTypedIntoAStoppedPageIsSaved_data()
    {
        // How ORB-8 is left: "close button" or "another card" (ORB-22).
        QTest::addColumn<QString>("leave");
        QTest::newRow("close button") << u"close button"_s;
        QTest::newRow("another card") << u"another card"_s;
    }

    // ORB-8's description typed into its ready page while the page's renderer is stopped, as a
    // busy machine starves it; ORB-8 left and shown again at once, the renderer going on only
    // after the wait for the page left has passed, the edit taken up and typed on: the box shows
    // both, and Save saves both, in turn, once.
    void descriptionTypedIntoAStoppedPageIsSaved()
    {
        QFETCH(QString, leave);
        const QString editor = u"descriptionEditorView"_s;
        DemoSession session(chosenBoard());
        openIssue(session, u"ORB-8"_s);
        clickShown(session, u"editDescription"_s);
        clickBelowTheText(session, editor);
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, editor)).isEmpty(), qPrintable(why),
                                  testBound(30000));
        StoppedRenderer stopped(shown(session, editor));
        QVERIFY(stopped.isStopped());
        type(session, u" Hin"_s);

        if (leave == u"close button") {
            clickShown(session, u"closeDetail"_s);
            QTRY_VERIFY(!session.board()->selectedIssueKey());
        } else {
            selectCard(session, u"ORB-22"_s);
        }
        selectCard(session, u"ORB-8"_s);
        IssueDetailViewModel *detail = detailViewModel(session);
        QTRY_VERIFY_WITH_TIMEOUT(detail->issueKey() == u"ORB-8"_s && !detail->isLoadingIssue(),
                                 testBound(10000));
        QTest::qWait(5000);
        stopped.goOn();
        if (!shown(session, editor))
            clickShown(session, u"editDescription"_s);
        QQuickItem *box = shownOnceMade(session, editor);
        QVERIFY(box);
        auto *coordinator = box->findChild<TipTapCoordinator *>();
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->isReady() && coordinator->navigationComplete(),
                                 testBound(10000));
        click(session, box);
        QTest::keyClick(session.window(), Qt::Key_End, Qt::ControlModifier);
        type(session, u" Her"_s);

        QTRY_VERIFY2_WITH_TIMEOUT(editorText(session, editor).endsWith(u" Hin Her"_s),
                                  qPrintable(editorText(session, editor).right(80)), testBound(30000));
        clickShown(session, u"saveDescription"_s);
        QTRY_COMPARE_WITH_TIMEOUT(savedDescriptions(session, u"ORB-8"_s).size(), 1, testBound(30000));
        const QString saved = savedDescriptions(session, u"ORB-8"_s).constFirst();
        QVERIFY2(saved.endsWith(u" Hin Her"_s), qPrintable(saved));
        QCOMPARE(savedDescriptions(session, u"ORB-22"_s), QStringList());
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestEditorDrafts>(argc, argv);
}
#include "tst_editordrafts.moc"
