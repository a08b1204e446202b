// The keys typed into the create sheet of the whole application go to the field the user moved
// to with Tab or Shift+Tab, whether the fields and the description's page are there yet or not.
#include "CreateIssueViewModel.h"
#include "DemoSession.h"
#include "LateEditorPage.h"
#include "SheetDriving.h"
#include "WebEngineStartup.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QPalette>
#include <QPointer>
#include <QQuickStyle>
#include <QTest>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

QVariantMap chosenBoard()
{
    return {{u"selectedProjectKey"_s, u"ORB"_s}, {u"selectedBoardId"_s, 1}};
}

// Chooses an issue type with the sheet's menu, as a user does, and waits for its fields.
void chooseType(QQuickWindow *sheet, const QString &name)
{
    clickShown(sheet, shownItem(sheet, u"issueTypePicker"_s));
    QQuickItem *entry = nullptr;
    QTRY_VERIFY((entry = findItem(sheet->contentItem(), [&](QQuickItem *item) {
                     return item->inherits("QQuickItemDelegate")
                         && item->property("modelData").toString() == name && item->isVisible()
                         && !item->size().isEmpty();
                 })));
    QVERIFY(QQuickTest::qWaitForPolish(sheet));
    QTest::mouseClick(sheet, Qt::LeftButton, {},
                      entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    QTRY_VERIFY_WITH_TIMEOUT(model->selectedIssueType() && model->selectedIssueType()->name == name
                                 && !model->isLoadingMeta(),
                             10000);
    QVERIFY(QQuickTest::qWaitForPolish(sheet));
}

// Whether the description's box is drawn with the focus frame: its edge in the highlight colour.
bool drawnFocused(QQuickWindow *sheet)
{
    QQuickItem *frame = shownItem(sheet, u"descriptionFocusFrame"_s);
    if (!frame || !QQuickTest::qWaitForPolish(sheet))
        return false;
    const QImage drawn = sheet->grabWindow();
    const QPoint edge = frame->mapToScene(QPointF(1, frame->height() / 2)).toPoint();
    const QColor shown = drawn.pixelColor(edge * drawn.devicePixelRatio());
    const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
    return qAbs(shown.red() - highlight.red()) + qAbs(shown.green() - highlight.green())
        + qAbs(shown.blue() - highlight.blue())
        < 30;
}

// The description's editor has the keys in its page: the page is ready and holds the caret.
bool pageHasTheKeys(QQuickWindow *sheet)
{
    QQuickItem *editor = findItemByName(sheet->contentItem(), u"descriptionEditor"_s);
    QQuickItem *web = editor ? editor->findChild<QQuickItem *>(u"editorWebView"_s) : nullptr;
    return web && editor->property("pageUsable").toBool() && web->hasActiveFocus();
}

// The sheet's fields come 3 s late: keys typed at once meet "Loading fields…".
void holdFields(DemoSession &session)
{
    session.server.injectFault("GET",
                               session.site.platformPattern(u"issue/createmeta/ORB/issuetypes/[^/]+"_s),
                               {.delay = std::chrono::milliseconds(3000)});
}

QString plainText(const QJsonValue &document)
{
    return document.isObject() ? JsonReader(document).decode<ADFDocument>().plainText() : QString();
}

} // namespace

class TestCreateIssueSheetKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickStyle::setStyle(u"Fusion"_s); }
    void tabFromSummaryReachesTheDescription_data();
    void tabFromSummaryReachesTheDescription();
    void tabLeavesTheDescriptionBothWays();
    void tabWhileFieldsLoadWithoutADescription();
};

void TestCreateIssueSheetKeys::tabFromSummaryReachesTheDescription_data()
{
    // The sheet's fields are late: Tab is pressed while "Loading fields…" shows.
    QTest::addColumn<bool>("fieldsLate");
    // The description's page says it is ready only after the keys.
    QTest::addColumn<bool>("pageLate");
    // Chosen with the menu before the summary is typed, or after the description.
    QTest::addColumn<QString>("typeBefore");
    QTest::addColumn<QString>("typeAfter");
    QTest::newRow("fields loading, then Task") << true << false << QString() << u"Task"_s;
    QTest::newRow("page not ready, Epic") << false << true << QString() << QString();
    QTest::newRow("page not ready, then Task") << false << true << QString() << u"Task"_s;
    QTest::newRow("page ready, Epic") << false << false << QString() << QString();
    QTest::newRow("page ready, Task") << false << false << u"Task"_s << QString();
}

// Ctrl+N, a summary typed at once, Tab and the description typed at once, more of it typed
// later: every key is in the description Create sends, and the box shows it has the focus.
void TestCreateIssueSheetKeys::tabFromSummaryReachesTheDescription()
{
    QFETCH(bool, fieldsLate);
    QFETCH(bool, pageLate);
    QFETCH(QString, typeBefore);
    QFETCH(QString, typeAfter);
    DemoSession session(chosenBoard());
    QVERIFY(session.waitForBoard());
    session.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(session.window()));
    if (fieldsLate)
        holdFields(session);

    QTest::keyClick(session.window(), Qt::Key_N, Qt::ControlModifier);
    QPointer<QQuickWindow> sheet = sheetWindow();
    QVERIFY(sheet);
    QQuickItem *editor = findItemByName(sheet->contentItem(), u"descriptionEditor"_s);
    QVERIFY(editor);
    QPointer<LateEditorPage> late = pageLate ? new LateEditorPage(editor) : nullptr;
    QVERIFY2(!pageLate || late->isHolding(), "the page was ready before it could be made late");
    if (!fieldsLate) {
        waitUntilLoaded(sheet);
        if (!typeBefore.isEmpty()) {
            chooseType(sheet, typeBefore);
            clickShown(sheet, shownItem(sheet, u"summaryField"_s));
        }
        if (!pageLate)
            QTRY_VERIFY_WITH_TIMEOUT(editor->property("pageUsable").toBool(), 30000);
    }

    typeInto(sheet, u"Sheet Titel"_s);
    QTest::keyClick(sheet, Qt::Key_Tab);
    typeInto(sheet, u"Beschreibung eins"_s);
    QVERIFY2(sheet, "the keys closed the sheet");
    if (fieldsLate) {
        QVERIFY2(shownItem(sheet, u"loadingFields"_s), "the fields were there before the keys");
        waitUntilLoaded(sheet);
    }
    QVERIFY2(drawnFocused(sheet), "the description's box is not drawn with the focus");
    if (late)
        late->release();
    // Typed later, into the page.
    QTRY_VERIFY_WITH_TIMEOUT(pageHasTheKeys(sheet), 30000);
    typeInto(sheet, u" zwei drei"_s);
    QVERIFY(drawnFocused(sheet));
    if (!typeAfter.isEmpty())
        chooseType(sheet, typeAfter);

    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    fillRequiredFields(model, session.site);
    const QJsonObject fields = createdFields(session, sheet);
    QCOMPARE(fields[u"summary"].toString(), u"Sheet Titel"_s);
    QCOMPARE(plainText(fields[u"description"]), u"Beschreibung eins zwei drei"_s);
}

// Tab in the description's page goes on to the next control, Shift+Tab from there comes back
// into the description, and Shift+Tab from the description goes back to the summary: each
// takes the keys typed next.
void TestCreateIssueSheetKeys::tabLeavesTheDescriptionBothWays()
{
    DemoSession session(chosenBoard());
    QVERIFY(session.waitForBoard());
    QPointer<QQuickWindow> sheet = sheetOpenedWithCtrlN(session);
    QVERIFY(sheet);
    waitUntilLoaded(sheet);
    QQuickItem *editor = findItemByName(sheet->contentItem(), u"descriptionEditor"_s);
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->property("pageUsable").toBool(), 30000);

    typeInto(sheet, u"Titel"_s);
    QTest::keyClick(sheet, Qt::Key_Tab);
    typeInto(sheet, u"Eins"_s);
    QVERIFY2(sheet, "the keys closed the sheet");
    QTRY_VERIFY_WITH_TIMEOUT(pageHasTheKeys(sheet), 30000);
    QTest::keyClick(sheet, Qt::Key_Tab);
    QQuickItem *priority = shownItem(sheet, u"priorityPicker"_s);
    QVERIFY(priority);
    QTRY_VERIFY2(priority->hasActiveFocus(), "Tab in the description did not reach the priority");
    QVERIFY(!drawnFocused(sheet));

    QTest::keyClick(sheet, Qt::Key_Backtab, Qt::ShiftModifier);
    typeInto(sheet, u" zwei"_s);
    QVERIFY(drawnFocused(sheet));
    QTRY_VERIFY_WITH_TIMEOUT(pageHasTheKeys(sheet), 30000);
    QTest::keyClick(sheet, Qt::Key_Backtab, Qt::ShiftModifier);
    QQuickItem *summary = shownItem(sheet, u"summaryField"_s);
    QTRY_VERIFY2(summary->hasActiveFocus(), "Shift+Tab in the description did not reach the summary");
    typeInto(sheet, u" neu"_s);

    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    fillRequiredFields(model, session.site);
    const QJsonObject fields = createdFields(session, sheet);
    QCOMPARE(fields[u"summary"].toString(), u"Titel neu"_s);
    QCOMPARE(plainText(fields[u"description"]), u"Eins zwei"_s);
}

// Tab pressed while the fields load sends the keys to the description; fields that come without
// one take the next keys to the field after the summary, and what was typed stays the sheet's
// description, sent once a type that has one is chosen.
void TestCreateIssueSheetKeys::tabWhileFieldsLoadWithoutADescription()
{
    DemoSession session(chosenBoard());
    QVERIFY(session.waitForBoard());
    session.site.removeCreateField(u"ORB"_s, u"10000"_s, u"description"_s);
    session.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(session.window()));
    holdFields(session);

    QTest::keyClick(session.window(), Qt::Key_N, Qt::ControlModifier);
    QPointer<QQuickWindow> sheet = sheetWindow();
    QVERIFY(sheet);
    typeInto(sheet, u"Sheet Titel"_s);
    QTest::keyClick(sheet, Qt::Key_Tab);
    typeInto(sheet, u"Beschreibung eins"_s);
    QVERIFY2(shownItem(sheet, u"loadingFields"_s), "the fields were there before the keys");
    waitUntilLoaded(sheet);
    QVERIFY2(!shownItem(sheet, u"descriptionRow"_s), "the type offers a description");
    QQuickItem *priority = shownItem(sheet, u"priorityPicker"_s);
    QVERIFY(priority);
    const auto focused = [&] {
        const QQuickItem *item = sheet->activeFocusItem();
        return item ? item->objectName() + u' ' + QString::fromLatin1(item->metaObject()->className())
                    : u"nothing"_s;
    };
    QTRY_VERIFY2(priority->hasActiveFocus(), qPrintable(u"the keys go to "_s + focused()));

    chooseType(sheet, u"Task"_s);
    auto *model = sheet->property("viewModel").value<CreateIssueViewModel *>();
    fillRequiredFields(model, session.site);
    const QJsonObject fields = createdFields(session, sheet);
    QCOMPARE(fields[u"summary"].toString(), u"Sheet Titel"_s);
    QCOMPARE(plainText(fields[u"description"]), u"Beschreibung eins"_s);
}

int main(int argc, char *argv[])
{
    // The sheet's description editor is a web view: its engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestCreateIssueSheetKeys test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_createissuesheetkeys.moc"
