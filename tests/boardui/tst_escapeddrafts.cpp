#include "ADFDocument.h"
#include "BoardViewModel.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "MainWindowTestCase.h"

#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// Escape in the detail panel's description editor puts the edit away with what was typed; its
// Cancel throws it away.
class TestEscapedDrafts : public MainWindowTestCase
{
    Q_OBJECT

private slots:
    void escapeKeepsTheDescriptionDraftAndCancelDiscardsIt_data()
    {
        // How each edit ends, in turn, the pencil opening the editor again between them.
        QTest::addColumn<QStringList>("endings");
        // Cards opened after the last ending, ORB-6 last, before the pencil is clicked again.
        QTest::addColumn<QStringList>("between");
        // "ready"; "late": the keys go in while the editor's page is not ready yet, and Escape
        // comes before it is; "quiet": the page takes the keys and has told none of them as
        // Escape comes, as a busy one may not have.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("kept");
        const QString escape = QStringLiteral("Escape");
        const QString cancel = QStringLiteral("cancelDescription");
        const QStringList there {QStringLiteral("ORB-8"), QStringLiteral("ORB-6")};
        const QString ready = QStringLiteral("ready");
        QTest::newRow("Escape") << QStringList {escape} << QStringList() << ready << true;
        QTest::newRow("Escape, ORB-8 and back") << QStringList {escape} << there << ready << true;
        QTest::newRow("Escape before the page is ready")
            << QStringList {escape} << QStringList() << QStringLiteral("late") << true;
        QTest::newRow("Escape before the page told the keys")
            << QStringList {escape} << there << QStringLiteral("quiet") << true;
        QTest::newRow("Cancel") << QStringList {cancel} << QStringList() << ready << false;
        QTest::newRow("Escape, then Cancel") << QStringList {escape, cancel} << there << ready << false;
    }

    // The pencil, " neu" typed at the end of the description, and the edit ended with Escape or
    // with Cancel. Escape closes the editor and keeps what was typed: the next edit of the
    // description starts from it, also after another issue was shown, and Save saves it. Cancel
    // throws the draft away: the next edit starts from the description. Nothing is sent meanwhile.
    void escapeKeepsTheDescriptionDraftAndCancelDiscardsIt()
    {
        QFETCH(QStringList, endings);
        QFETCH(QStringList, between);
        QFETCH(QString, page);
        const bool latePage = page == u"late";
        QFETCH(bool, kept);
        DemoSession session(chosenBoard());
        openIssue(session, QStringLiteral("ORB-6"));
        if (QTest::currentTestFailed())
            return;
        const QString editor = QStringLiteral("descriptionEditorView");
        clickShown(session, QStringLiteral("editDescription"));
        QString described;
        if (latePage) {
            QTRY_VERIFY(shown(session, editor));
            QPointer<LateEditorPage> late = new LateEditorPage(shown(session, editor));
            QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
            QTest::keyClick(session.window(), Qt::Key_End, Qt::ControlModifier);
            type(session, QStringLiteral(" neu"));
            QTRY_VERIFY(
                propertyOf(shown(session, QStringLiteral("heldKeys")), "text").toString().endsWith(" neu"));
            QTest::keyClick(session.window(), Qt::Key_Escape);
            QTRY_VERIFY(!shown(session, QStringLiteral("descriptionEditor")));
            if (late)
                late->release();
        } else {
            clickBelowTheText(session, editor);
            described = editorText(session, editor);
            if (page == u"quiet") {
                auto *quiet = new LateEditorPage(shown(session, editor));
                quiet->release();
                quiet->stall();
            }
            type(session, QStringLiteral(" neu"));
            QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(" neu"), 30000);
        }
        IssueDetailViewModel *detail = detailViewModel(session);
        for (qsizetype ending = 0; ending < endings.size(); ++ending) {
            if (ending > 0 || !latePage) {
                if (endings.at(ending) == u"Escape")
                    QTest::keyClick(session.window(), Qt::Key_Escape);
                else
                    clickShown(session, endings.at(ending));
            }
            QTRY_COMPARE(int(detail->editingFieldValue()), int(IssueDetailViewModel::None));
            QTRY_VERIFY(shown(session, QStringLiteral("descriptionReader")));
            if (ending + 1 < endings.size()) {
                clickShown(session, QStringLiteral("editDescription"));
                QTRY_VERIFY_WITH_TIMEOUT(editorText(session, editor).endsWith(" neu"), 30000);
            }
        }
        QCOMPARE(session.board()->property("selectedIssueKey").toString(), QStringLiteral("ORB-6"));
        for (const QString &key : std::as_const(between))
            selectCard(session, key);
        QTRY_VERIFY(shown(session, QStringLiteral("descriptionReader")));
        QCOMPARE(int(detail->editingFieldValue()), int(IssueDetailViewModel::None));

        clickShown(session, QStringLiteral("editDescription"));
        QTRY_VERIFY_WITH_TIMEOUT(!editorText(session, editor).isEmpty(), 30000);
        if (kept) {
            QTRY_VERIFY2_WITH_TIMEOUT(editorText(session, editor).endsWith(" neu"),
                                      qPrintable(editorText(session, editor)), 30000);
        } else {
            QVERIFY2(!editorText(session, editor).contains(" neu"), qPrintable(editorText(session, editor)));
            QCOMPARE(editorText(session, editor), described);
        }
        QVERIFY(savedDescriptions(session, QStringLiteral("ORB-6")).isEmpty());
        if (!kept)
            return;
        clickShown(session, QStringLiteral("saveDescription"));
        QTRY_COMPARE_WITH_TIMEOUT(savedDescriptions(session, QStringLiteral("ORB-6")).size(), 1, 10000);
        QVERIFY(
            savedDescriptions(session, QStringLiteral("ORB-6")).constFirst().endsWith(QLatin1String(" neu")));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestEscapedDrafts>(argc, argv);
}
#include "tst_escapeddrafts.moc"
