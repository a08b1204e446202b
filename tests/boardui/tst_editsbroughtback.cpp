#include "BoardViewModel.h"
#include "IssueDetailViewModel.h"
#include "MainWindowTestCase.h"
#include "PanelDriving.h"
#include "QuitDriving.h"
#include "TestBounds.h"

#include <QLocale>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// A field saved from the detail panel that Jira refuses, or is found not to have made, once the
// user has gone to another card: the main window tells it, and Show opens the issue with that
// field's editor holding what was typed, with why. A change found made shows on the board at once.
class TestEditsBroughtBack : public MainWindowTestCase
{
    Q_OBJECT

public:
    enum Field { Summary, Labels, StoryPoints, DueDate, FixVersions, Description };
    enum Outcome {
        Refused, // Jira answers 400, late
        NotMade, // the gateway answers 502 and nothing can be read after it; read back later
    };
    Q_ENUM(Field)
    Q_ENUM(Outcome)

private:
    static inline const QString key = QStringLiteral("ORB-14");
    static inline const QString other = QStringLiteral("ORB-8");
    // ORB-14 has no labels, story points, due date nor fix versions; 10012 is ORB's open version.
    static inline const QString typedSummary = QStringLiteral("Lesbare Schrift");
    static inline const QString typedLabel = QStringLiteral("lesbar");
    static inline const QString version = QStringLiteral("version_10012");
    static inline const QString typedDescription = QStringLiteral(" lesbar");

    // Story points as the user writes them: "2,5" for a German user.
    static QString typedPoints() { return QLocale().toString(2.5); }

    static QString update() { return QStringLiteral("issue/%1").arg(key); }

    // The field's editor opened on ORB-14's panel, a value typed or picked, and Save pressed.
    static void editAndSave(const DemoSession &session, Field field)
    {
        switch (field) {
        case Summary:
            typeOverSummary(session, typedSummary);
            QTest::keyClick(session.window(), Qt::Key_Return);
            return;
        case Labels:
            clickShown(session, QStringLiteral("labelsRow/readContent"), true);
            QTRY_VERIFY(shown(session, QStringLiteral("labelInput"))
                        && shown(session, QStringLiteral("labelInput"))->hasActiveFocus());
            type(session, typedLabel + u'\n');
            QTRY_VERIFY(shown(session, QStringLiteral("draftLabel_") + typedLabel));
            clickShown(session, QStringLiteral("labelsRow/saveButton"));
            return;
        case StoryPoints:
            clickShown(session, QStringLiteral("storyPointsRow/readContent"), true);
            QTRY_VERIFY(shown(session, QStringLiteral("storyPointsField"))
                        && shown(session, QStringLiteral("storyPointsField"))->hasActiveFocus());
            type(session, typedPoints());
            QTest::keyClick(session.window(), Qt::Key_Return);
            return;
        case DueDate:
            clickShown(session, QStringLiteral("dueDateRow/readContent"), true);
            clickShown(session, QStringLiteral("setDate"));
            QTRY_VERIFY(shown(session, QStringLiteral("datePicker")));
            clickShown(session, QStringLiteral("dueDateRow/saveButton"));
            return;
        case FixVersions:
            clickShown(session, QStringLiteral("fixVersionsRow/readContent"), true);
            clickShown(session, version);
            QTRY_VERIFY(propertyOf(shown(session, version), "checked").toBool());
            clickShown(session, QStringLiteral("fixVersionsRow/saveButton"));
            return;
        case Description:
            clickShown(session, QStringLiteral("editDescription"));
            clickBelowTheText(session, QStringLiteral("descriptionEditorView"));
            type(session, typedDescription);
            QTRY_VERIFY_WITH_TIMEOUT(
                editorText(session, QStringLiteral("descriptionEditorView")).endsWith(typedDescription),
                testBound(30000));
            clickShown(session, QStringLiteral("saveDescription"));
            return;
        }
    }

    // Why the panel's editor of `field` does not show what editAndSave() typed; empty when it does.
    static QString whyNotBroughtBack(const DemoSession &session, Field field)
    {
        const auto textOf = [&](const QString &name) { return propertyOf(shown(session, name), "text"); };
        switch (field) {
        case Summary:
            if (textOf(QStringLiteral("summaryField")) != typedSummary)
                return QStringLiteral("summary editor shows \"%1\"")
                    .arg(textOf(QStringLiteral("summaryField")).toString());
            return {};
        case Labels:
            return shown(session, QStringLiteral("labelsRow/draftLabel_") + typedLabel)
                ? QString()
                : QStringLiteral("no label editor with the typed label");
        case StoryPoints:
            if (textOf(QStringLiteral("storyPointsField")) != typedPoints())
                return QStringLiteral("story points editor shows \"%1\"")
                    .arg(textOf(QStringLiteral("storyPointsField")).toString());
            return {};
        case DueDate: {
            const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
            if (textOf(QStringLiteral("dueDateRow/datePicker")) != today)
                return QStringLiteral("due date editor shows \"%1\", not %2")
                    .arg(textOf(QStringLiteral("dueDateRow/datePicker")).toString(), today);
            return {};
        }
        case FixVersions:
            return propertyOf(shown(session, QStringLiteral("fixVersionsRow/") + version), "checked").toBool()
                ? QString()
                : QStringLiteral("no fix versions editor with the picked version");
        case Description: {
            const QString text = editorText(session, QStringLiteral("descriptionEditorView"));
            return text.endsWith(typedDescription)
                ? QString()
                : QStringLiteral("description editor shows \"%1\"").arg(text);
        }
        }
        return {};
    }

    // The board with every field row of the panel shown, and auto-refresh off.
    static QVariantMap preferences()
    {
        QVariantMap chosen = chosenBoard();
        chosen.insert(QStringLiteral("autoRefreshEnabled"), false);
        for (const char *row : {"showLabels", "showStoryPoints", "showDueDate", "showFixVersion"})
            chosen.insert(QStringLiteral("cardConfig.") + QLatin1String(row), true);
        return chosen;
    }

    static QString noticeText(const DemoSession &session)
    {
        return propertyOf(shown(session, QStringLiteral("writeNoticeText")), "text").toString();
    }

private slots:
    void anEditNotMadeComesBackWithShow_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<Outcome>("outcome");
        const QMetaEnum fields = QMetaEnum::fromType<Field>();
        const QMetaEnum outcomes = QMetaEnum::fromType<Outcome>();
        // Each field kind once, the summary and the description both ways.
        const QList<std::pair<Field, Outcome>> rows {
            {Summary, Refused}, {Summary, NotMade},     {Labels, NotMade},      {StoryPoints, Refused},
            {DueDate, NotMade}, {FixVersions, Refused}, {Description, Refused}, {Description, NotMade},
        };
        for (const auto &[field, outcome] : rows)
            QTest::addRow("%s, %s", fields.valueToKey(field), outcomes.valueToKey(outcome))
                << field << outcome;
    }

    // The field is edited on ORB-14's panel and saved; the user opens ORB-8 while the answer is on
    // its way, or once it was lost. Refused, or found not made once Jira answers again, the main
    // window says so; Show opens ORB-14 with the field's editor holding what was typed and the
    // panel saying why, and nothing more is sent until the user saves again.
    void anEditNotMadeComesBackWithShow()
    {
        QFETCH(Field, field);
        QFETCH(Outcome, outcome);
        DemoSession session(preferences());
        quickenLookups(session);
        openIssue(session, key);
        if (QTest::currentTestFailed())
            return;
        const QString write = session.site.platformPattern(update());
        if (outcome == Refused) {
            session.server.injectFault("PUT", write,
                                       {.status = 400, .delay = std::chrono::milliseconds(testBound(2000))});
        } else {
            session.server.injectFault("PUT", write, {.status = 502}, 100);
            failReadsOnceWritten(session, "PUT");
        }

        editAndSave(session, field);
        if (QTest::currentTestFailed())
            return;
        if (outcome == Refused) {
            QTRY_VERIFY(!session.server.receivedRequests("PUT", write).isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(
                shownText(session, QStringLiteral("saveErrorText")).contains(QLatin1String("not known")),
                testBound(15000));
        }
        selectCard(session, other);
        if (QTest::currentTestFailed())
            return;
        if (outcome == NotMade)
            session.server.clearFaults();

        QTRY_VERIFY_WITH_TIMEOUT(!noticeText(session).isEmpty(), testBound(20000));
        QCOMPARE(shownText(session, QStringLiteral("writeNoticeTitle")), QStringLiteral("Change Not Saved"));
        const qsizetype writes = session.server.receivedRequests("PUT", write).size();
        quillmere::click(session, QStringLiteral("writeNoticeShow"));
        QTRY_COMPARE(session.board()->selectedIssueKey(), std::optional(key));

        QTRY_VERIFY2_WITH_TIMEOUT(whyNotBroughtBack(session, field).isEmpty(),
                                  qPrintable(whyNotBroughtBack(session, field)), testBound(30000));
        QQuickItem *reason = shown(session, QStringLiteral("saveErrorText"));
        QVERIFY2(reason, "the panel does not say why");
        const QString said = propertyOf(reason, "text").toString();
        QVERIFY2(said.startsWith(QLatin1String("Failed to save")), qPrintable(said));
        if (outcome == NotMade)
            QVERIFY2(said.endsWith(QLatin1String("Jira did not make the change; try again.")),
                     qPrintable(said));
        QVERIFY(drawnInRed(session, reason));
        QVERIFY(!shown(session, QStringLiteral("writeNoticeText")));
        QCOMPARE(session.server.receivedRequests("PUT", write).size(), writes);
    }

    // A summary whose answer was lost (Jira made it; the gateway answered 504 and nothing could
    // be read) while the user opened ORB-8: once Jira answers again, ORB-14's card shows the new
    // summary at once, with auto-refresh off, and nothing is told.
    void aSummaryFoundMadeElsewhereShowsOnItsCardAtOnce()
    {
        DemoSession session(preferences());
        quickenLookups(session);
        openIssue(session, key);
        if (QTest::currentTestFailed())
            return;
        const QString write = session.site.platformPattern(update());
        session.server.injectFault("PUT", write, {.status = 504, .actFirst = true});
        session.server.injectFault("PUT", write, {.status = 503}, 100);
        failReadsOnceWritten(session, "PUT");
        editAndSave(session, Summary);
        QTRY_VERIFY_WITH_TIMEOUT(
            shownText(session, QStringLiteral("saveErrorText")).contains(QLatin1String("not known")),
            testBound(15000));
        selectCard(session, other);
        if (QTest::currentTestFailed())
            return;

        const auto cardSummary = [&] {
            return propertyOf(shown(session, QStringLiteral("card:%1/cardSummary").arg(key)), "text")
                .toString();
        };
        QVERIFY(cardSummary() != typedSummary);
        session.server.clearFaults();
        QTRY_COMPARE_WITH_TIMEOUT(cardSummary(), typedSummary, testBound(20000));
        QCOMPARE(session.board()->selectedIssueKey(), std::optional(other));
        QVERIFY(noticeText(session).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestEditsBroughtBack>(argc, argv);
}
#include "tst_editsbroughtback.moc"
