#include "MainWindowTestCase.h"

#include <QRegularExpression>

using namespace quillmere;
using namespace Qt::StringLiterals;

// Keys typed into the detail panel's editors at once: an editor opened takes them as they come,
// and a reply is written under its quote.
class TestEditorTyping : public MainWindowTestCase
{
    Q_OBJECT

private slots:
    void editorOpenedTakesTheKeysAtOnce_data()
    {
        QTest::addColumn<QString>("key");
        // Clicked in this order (a name twice: a double click), then the keys are typed at once.
        QTest::addColumn<QStringList>("clicks");
        // Shown before the keys are typed: what the editor offers once its answer came.
        QTest::addColumn<QString>("waitFor");
        QTest::addColumn<QString>("typed");
        // The item that shows the keys' outcome, its property ("page text": what the editor page
        // draws), and what that shows.
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QRegularExpression>("expected");
        const QString summary = QStringLiteral("summaryRow/readContent");
        const QString storyPoints = QStringLiteral("storyPointsRow/readContent");
        const QString labels = QStringLiteral("labelsRow/readContent");
        const QString fixVersions = QStringLiteral("fixVersionsRow/readContent");
        const QString dueDate = QStringLiteral("dueDateRow/readContent");
        const QString heading = QStringLiteral("descriptionHeading");
        // The longest label Jira takes.
        const QString longLabel = QString(255, u'q');
        QTest::newRow("summary") << "ORB-8" << QStringList {summary, summary} << QString() << " neu"
                                 << "summaryField" << QByteArray("text")
                                 << QRegularExpression(" online neu$");
        QTest::newRow("story points, saved with Return")
            << "ORB-8" << QStringList {storyPoints, storyPoints} << QString() << "\b7\n"
            << "storyPointsValue" << QByteArray("text") << QRegularExpression("^7$");
        QTest::newRow("labels, added with Return")
            << "ORB-8" << QStringList {labels, labels} << QString() << "neu\n"
            << "labelsRow/draftLabel_neu" << QByteArray("text") << QRegularExpression("^neu$");
        QTest::newRow("labels, the longest, the comment box used before")
            << "ORB-8" << QStringList {QStringLiteral("commentPlaceholder"), labels, labels} << QString()
            << longLabel + u'\n' << "labelsRow/draftLabel_" + longLabel << QByteArray("text")
            << QRegularExpression(QStringLiteral("^q{255}$"));
        // The versions are loaded as the editor opens; the first one offered, ticked on the
        // issue, is unticked with the space bar.
        QTest::newRow("fix versions, once loaded")
            << "ORB-8" << QStringList {fixVersions, fixVersions} << "fixVersionsRow/version_10012"
            << " "
            << "fixVersionsRow/version_10012" << QByteArray("checked") << QRegularExpression("^false$");
        QTest::newRow("due date, the calendar opened with the space bar")
            << "ORB-8" << QStringList {dueDate, dueDate} << QString() << " "
            << "monthGrid" << QByteArray("visible") << QRegularExpression("^true$");
        QTest::newRow("due date cleared, set again with the space bar")
            << "ORB-8" << QStringList {dueDate, dueDate, QStringLiteral("dueDateRow/clearDate")} << QString()
            << " "
            << "dueDateRow/datePicker" << QByteArray("visible") << QRegularExpression("^true$");
        QTest::newRow("no due date, set with the space bar")
            << "ORB-6" << QStringList {dueDate, dueDate} << QString() << " "
            << "dueDateRow/datePicker" << QByteArray("visible") << QRegularExpression("^true$");
        QTest::newRow("assignee picker's search")
            << "ORB-8" << QStringList {QStringLiteral("assigneeButton")} << QString() << "Tom"
            << "assigneePicker/searchField" << QByteArray("text") << QRegularExpression("^Tom$");
        QTest::newRow("description, opened on its heading")
            << "ORB-6" << QStringList {heading, heading} << QString() << " neu"
            << "descriptionEditorView" << QByteArray("page text") << QRegularExpression(" neu$");
    }

    // The editor a double click opens (a picker: a click) takes the keys typed at once, as they
    // come, wherever the focus was before: what they do shows in the editor.
    void editorOpenedTakesTheKeysAtOnce()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, clicks);
        QFETCH(QString, waitFor);
        QFETCH(QString, typed);
        QFETCH(QString, shows);
        QFETCH(QByteArray, property);
        QFETCH(QRegularExpression, expected);
        QVariantMap preferences = chosenBoard();
        for (const char *row : {"showLabels", "showFixVersion", "showStoryPoints", "showDueDate"})
            preferences.insert(u"cardConfig."_s + QLatin1String(row), true);
        DemoSession session(preferences);
        resize(session, 1800, 1400);
        // The project's versions come late.
        session.server.injectFault("GET",
                                   session.site.platformPattern(QStringLiteral("project/[^/]+/versions")),
                                   {.delay = std::chrono::milliseconds(1500)});
        QVERIFY(session.waitForBoard());
        selectCard(session, key);
        clickInTurn(session, clicks);
        if (!waitFor.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(shown(session, waitFor), 15000);
        type(session, typed);

        QString outcome;
        QTRY_VERIFY2_WITH_TIMEOUT(expected
                                      .match(outcome = property == "page text"
                                                 ? editorText(session, shows)
                                                 : propertyOf(shown(session, shows), property).toString())
                                      .hasMatch(),
                                  qPrintable(shows + QStringLiteral(" shows \"") + outcome + u'"'),
                                  property == "page text" ? 30000 : 10000);
    }

    void replyIsWrittenUnderItsQuote_data()
    {
        // Typed in the comment box before Reply; empty: the box is not used.
        QTest::addColumn<QString>("draft");
        QTest::newRow("no draft") << QString();
        QTest::newRow("a draft of two lines") << QStringLiteral("Entwurf\nzwei");
    }

    // Reply puts the quote and an empty line above what the box holds; what is typed at once
    // goes on that line, the draft stays whole below it, and "Add Comment" posts it so.
    void replyIsWrittenUnderItsQuote()
    {
        QFETCH(QString, draft);
        DemoSession session(chosenBoard());
        resize(session, 1800, 1400);
        QVERIFY(session.waitForBoard());
        selectCard(session, QStringLiteral("ORB-8"));
        const QString editor = QStringLiteral("commentEditorView");
        if (!draft.isEmpty()) {
            clickShown(session, QStringLiteral("commentPlaceholder"));
            type(session, draft);
            QTRY_VERIFY_WITH_TIMEOUT(
                editorText(session, editor).split(u'\n', Qt::SkipEmptyParts) == draft.split(u'\n'), 30000);
        }
        clickShown(session, QStringLiteral("replyButton"));
        type(session, QStringLiteral("Antwort eins"));

        // The page draws the quote first, then the lines below it.
        QStringList below {QStringLiteral("Antwort eins")};
        if (!draft.isEmpty())
            below.append(draft.split(u'\n'));
        QStringList lines;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (lines = editorText(session, editor).split(u'\n', Qt::SkipEmptyParts)).size() > below.size()
                && lines.first().contains(QStringLiteral(" wrote: "))
                && lines.mid(lines.size() - below.size()) == below,
            qPrintable(lines.join(u'|')), 30000);
        clickShown(session, QStringLiteral("addComment"));
        QTRY_COMPARE_WITH_TIMEOUT(postedComments(session, QStringLiteral("ORB-8")).size(), 1, 10000);
        QVERIFY(postedComments(session, QStringLiteral("ORB-8")).first().endsWith(u'\n' + below.join(u'\n')));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestEditorTyping>(argc, argv);
}
#include "tst_editortyping.moc"
