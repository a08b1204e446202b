#include "BoardViewModel.h"
#include "MainWindowTestCase.h"
#include "PanelDriving.h"
#include "SheetDriving.h"
#include "TestBounds.h"

#include <QClipboard>
#include <QJsonArray>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;

// What the detail panel and the create sheet send of what the user gave them, and what the board
// shows of an issue after a save from the panel.
class TestPanelSaves : public MainWindowTestCase
{
    Q_OBJECT

public:
    // Where a line is pasted: the panel's summary, story points and label input, the create
    // sheet's summary and its one-line text field from the create metadata (the epic's name).
    enum Place { PanelSummary, PanelStoryPoints, PanelLabel, SheetSummary, SheetTextField };
    Q_ENUM(Place)

private:
    // ORB-8 is in the epic ORB-1 ("Offline list"); ORB-14, a story, has no labels nor story points.
    static inline const QString key = QStringLiteral("ORB-8");
    static inline const QString story = QStringLiteral("ORB-14");
    static inline const QString epicNameField = QStringLiteral("customfield_10011");

    static QString update(const QString &issue = key) { return QStringLiteral("issue/%1").arg(issue); }

    // The board as chosen, with the card rows shown whose fields the panel edits (the panel shows
    // them as the cards do). No refresh reads the board anew meanwhile.
    static QVariantMap preferences()
    {
        QVariantMap chosen = chosenBoard();
        chosen.insert(QStringLiteral("autoRefreshEnabled"), false);
        for (const char *row : {"showLabels", "showStoryPoints", "showEpic"})
            chosen.insert(QStringLiteral("cardConfig.") + QLatin1String(row), true);
        return chosen;
    }

    // The texts the item draws.
    static QStringList shownTexts(QQuickItem *root)
    {
        QStringList texts;
        if (!root)
            return texts;
        findItem(root, [&](QQuickItem *item) {
            if (item->isVisible() && item->inherits("QQuickText"))
                texts.append(item->property("text").toString());
            return false;
        });
        return texts;
    }

    static QJsonObject lastSentFields(const DemoSession &session, const QByteArray &method,
                                      const QString &path)
    {
        const auto sent = session.server.receivedRequests(method, session.site.platformPattern(path));
        return sent.isEmpty() ? QJsonObject() : sent.last().json()[u"fields"].toObject();
    }

    // Puts `text` on the clipboard and presses Ctrl+V into the window, where the focus is.
    static void paste(QQuickWindow *window, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    }

    // Opens the panel's editor of the row with a double click on its value, the editor's field
    // taking the keys.
    static QQuickItem *openPanelEditor(const DemoSession &session, const QString &row, const QString &field)
    {
        clickShown(session, row + QStringLiteral("/readContent"), true);
        QQuickItem *editor = nullptr;
        if (!QTest::qWaitFor([&] { return (editor = shown(session, field)) && editor->hasActiveFocus(); },
                             testBound(5000)))
            return nullptr;
        QTest::keySequence(session.window(), QKeySequence::SelectAll);
        return editor;
    }

private slots:
    void aPastedLineBreakIsNotKept_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("pasted");
        // What the field holds once the text is pasted and "!" typed after it.
        QTest::addColumn<QString>("shownThen");

        const QList<std::tuple<const char *, QString, QString>> summaries = {
            {"a line break at the end", QStringLiteral("Titel aus der Mail\n"),
             QStringLiteral("Titel aus der Mail!")},
            {"a Windows line break at the end", QStringLiteral("Titel aus der Mail\r\n"),
             QStringLiteral("Titel aus der Mail!")},
            {"a line break inside", QStringLiteral("Titel aus\nder Mail"),
             QStringLiteral("Titel aus der Mail!")},
            {"several, with blanks, on both ends and inside",
             QStringLiteral("\r\n Titel aus  \r\n\r\n  der Mail \n\n"),
             QStringLiteral("Titel aus der Mail!")},
        };
        for (const auto &[name, pasted, shownThen] : summaries) {
            QTest::addRow("panel summary, %s", name) << PanelSummary << pasted << shownThen;
            QTest::addRow("sheet summary, %s", name) << SheetSummary << pasted << shownThen;
        }
        QTest::newRow("panel story points, a line break at the end")
            << PanelStoryPoints << QStringLiteral("3\r\n") << QStringLiteral("3!");
        QTest::newRow("panel label, a line break at the end")
            << PanelLabel << QStringLiteral("mail\n") << QStringLiteral("mail!");
        QTest::newRow("sheet text field, a line break inside and at the end")
            << SheetTextField << QStringLiteral("Offline\nlist\n") << QStringLiteral("Offline list!");
    }

    // A line copied with its line break (from a mail) and pasted into a one-line field: the
    // field shows it as one line, with the caret after it, and what is sent is what it shows.
    // Jira refuses a summary with a line break.
    void aPastedLineBreakIsNotKept()
    {
        QFETCH(Place, place);
        QFETCH(QString, pasted);
        QFETCH(QString, shownThen);
        DemoSession session(preferences());
        QQuickWindow *window = session.window();

        if (place == SheetSummary || place == SheetTextField) {
            QVERIFY(session.waitForBoard());
            QPointer<QQuickWindow> sheet = sheetOpenedWithCtrlN(session);
            QVERIFY(sheet);
            waitUntilLoaded(sheet);
            if (QTest::currentTestFailed())
                return;
            auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
            QQuickItem *field = shownItem(sheet, QStringLiteral("summaryField"));
            QVERIFY(field);
            QTRY_VERIFY(field->hasActiveFocus());
            if (place == SheetTextField) {
                typeInto(sheet, QStringLiteral("Vom Tisch"));
                QQuickItem *row = shownItem(sheet, QStringLiteral("fieldRow_") + epicNameField);
                QVERIFY2(row, "the type the sheet opens with asks for the epic's name");
                field = findItem(row, [](QQuickItem *item) {
                    return item->objectName() == QLatin1String("textControl") && item->isVisible();
                });
                quillmere::clickShown(sheet, field);
                QTRY_VERIFY(field->hasActiveFocus());
            }
            paste(sheet, pasted);
            typeInto(sheet, QStringLiteral("!"));
            QCOMPARE(field->property("text").toString(), shownThen);
            const QString sentField = place == SheetSummary ? QStringLiteral("summary") : epicNameField;
            if (place == SheetSummary)
                fillRequiredFields(model, session.site);
            const QJsonObject sent = createdFields(session, sheet);
            QCOMPARE(sent[sentField].toString(), shownThen);
            // Jira took it: the sheet closes.
            QTRY_VERIFY_WITH_TIMEOUT(!sheetWindow(), testBound(10000));
            return;
        }

        openIssue(session, story);
        if (QTest::currentTestFailed())
            return;
        switch (place) {
        case PanelSummary: {
            QQuickItem *field =
                openPanelEditor(session, QStringLiteral("summaryRow"), QStringLiteral("summaryField"));
            QVERIFY(field);
            paste(window, pasted);
            type(session, QStringLiteral("!"));
            QCOMPARE(field->property("text").toString(), shownThen);
            type(session, QStringLiteral("\n"));
            QTRY_VERIFY_WITH_TIMEOUT(!lastSentFields(session, "PUT", update(story)).isEmpty(),
                                     testBound(10000));
            QCOMPARE(lastSentFields(session, "PUT", update(story))[u"summary"].toString(), shownThen);
            // Jira took it: the panel shows it as read back.
            QTRY_VERIFY_WITH_TIMEOUT(shown(session, QStringLiteral("summaryText")), testBound(10000));
            QTRY_COMPARE(shownText(session, QStringLiteral("summaryText")), shownThen);
            QVERIFY(!shown(session, QStringLiteral("saveErrorBanner")));
            break;
        }
        case PanelStoryPoints: {
            QQuickItem *field = openPanelEditor(session, QStringLiteral("storyPointsRow"),
                                                QStringLiteral("storyPointsField"));
            QVERIFY(field);
            paste(window, pasted);
            QCOMPARE(field->property("text").toString(), shownThen.chopped(1));
            type(session, QStringLiteral("\n"));
            QTRY_VERIFY_WITH_TIMEOUT(!lastSentFields(session, "PUT", update(story)).isEmpty(),
                                     testBound(10000));
            QCOMPARE(lastSentFields(session, "PUT", update(story)).begin().value().toDouble(), 3.0);
            QTRY_VERIFY(!shown(session, QStringLiteral("storyPointsField")));
            break;
        }
        case PanelLabel: {
            QQuickItem *field =
                openPanelEditor(session, QStringLiteral("labelsRow"), QStringLiteral("labelInput"));
            QVERIFY(field);
            paste(window, pasted);
            type(session, QStringLiteral("!"));
            QCOMPARE(field->property("text").toString(), shownThen);
            // Jira keeps labels as single words: the "!" goes again before the label is added.
            type(session, QStringLiteral("\b\n"));
            QTRY_VERIFY(shown(session, QStringLiteral("draftLabel_mail")));
            clickShown(session, QStringLiteral("labelsRow/saveButton"));
            QTRY_VERIFY_WITH_TIMEOUT(!lastSentFields(session, "PUT", update(story)).isEmpty(),
                                     testBound(10000));
            QVERIFY(lastSentFields(session, "PUT", update(story))[u"labels"].toArray().contains(
                QStringLiteral("mail")));
            break;
        }
        default:
            QFAIL("not a place of the panel");
        }
    }

    void aCardKeepsItsEpicAfterASaveFromThePanel_data()
    {
        QTest::addColumn<bool>("groupedByEpic");
        QTest::newRow("not grouped") << false;
        QTest::newRow("grouped by epic") << true;
    }

    // The panel reads an issue back by itself after a save, which comes without the agile
    // fields the board read it with (its epic above all): the card still shows its epic, and
    // stays in its epic's lane.
    void aCardKeepsItsEpicAfterASaveFromThePanel()
    {
        QFETCH(bool, groupedByEpic);
        DemoSession session(preferences());
        QVERIFY(session.waitForBoard());
        if (groupedByEpic)
            session.board()->setSwimlaneStrategyName(QStringLiteral("epic"));
        const auto epicChip = [&] {
            QQuickItem *card = builtCard(session, key);
            QQuickItem *chip = card ? findItemByName(card, QStringLiteral("cardEpic")) : nullptr;
            return chip && chip->isVisible() && chip->width() > 0 ? chip : nullptr;
        };
        // The lane whose header stands nearest above the card in its column.
        const auto laneOfCard = [&] {
            QQuickItem *card = builtCard(session, key);
            if (!card)
                return QString();
            const QRectF cardRect = sceneRect(card);
            QString lane;
            qreal nearest = -1;
            findItem(session.window()->contentItem(), [&](QQuickItem *item) {
                if (item->objectName() != QLatin1String("laneHeader") || !item->isVisible())
                    return false;
                const QRectF header = sceneRect(item);
                if (header.left() <= cardRect.center().x() && cardRect.center().x() <= header.right()
                    && header.top() < cardRect.top() && header.top() > nearest) {
                    nearest = header.top();
                    lane = item->parentItem()->property("name").toString();
                }
                return false;
            });
            return lane;
        };
        openIssue(session, key);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(epicChip());
        QVERIFY(shownTexts(epicChip()).contains(QStringLiteral("Offline list")));
        const QString lane = laneOfCard();
        QCOMPARE(lane.isEmpty(), !groupedByEpic);

        const QString issue = session.site.platformPattern(update());
        const qsizetype reads = session.server.receivedRequests("GET", issue).size();
        typeOverSummary(session, QStringLiteral("Gespeichert"));
        QTest::keyClick(session.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(session.server.receivedRequests("GET", issue).size(), reads + 1,
                                  testBound(10000));
        // The card shows the saved summary, read back, with its epic.
        QTRY_VERIFY_WITH_TIMEOUT(shownTexts(builtCard(session, key)).contains(QStringLiteral("Gespeichert")),
                                 testBound(10000));
        waitUntilSettled(session);
        QVERIFY(epicChip());
        QVERIFY(shownTexts(epicChip()).contains(QStringLiteral("Offline list")));
        QCOMPARE(laneOfCard(), lane);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestPanelSaves>(argc, argv);
}

#include "tst_panelsaves.moc"
