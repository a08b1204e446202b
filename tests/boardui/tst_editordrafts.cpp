#include "ADFDocument.h"
#include "BoardViewModel.h"
#include "MainWindowTestCase.h"

#include <QtQuickTest/quicktest.h>

using namespace quillmere;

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
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestEditorDrafts>(argc, argv);
}
#include "tst_editordrafts.moc"
