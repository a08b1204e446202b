#include "AppSettings.h"
#include "AttachmentImageProvider.h"
#include "DetailTestSupport.h"
#include "JsonSettingsFormat.h"
#include "QmlWarnings.h"
#include "QuickItemSearch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Quillmere_AppPlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_BoardUIPlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_IssueDetailPlugin)

using namespace quillmere;

namespace {

// The detail view on a real view model over the sample site, in a window of its own.
struct Panel : testing::DetailFixture
{
    QTemporaryDir directory;
    QSettings preferences {directory.filePath(QStringLiteral("preferences.json")), jsonSettingsFormat()};
    AppSettings settings {&preferences};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    Panel()
    {
        // Every row the panel can show is shown.
        settings.setCardShowAssignee(true);
        settings.setCardShowLabels(true);
        settings.setCardShowFixVersion(true);
        settings.setCardShowStoryPoints(true);
        settings.setCardShowDueDate(true);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.addImageProvider(AttachmentImageProvider::providerId, new AttachmentImageProvider(&client));
        failOnQmlWarnings(engine);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Quillmere.IssueDetail
            ApplicationWindow {
                id: window
                required property IssueDetailViewModel viewModel
                required property var settings
                property string issueKey
                required property string siteUrl
                property int closeCount: 0
                width: 560
                height: 1400
                visible: true
                IssueDetailView {
                    anchors.fill: parent
                    viewModel: window.viewModel
                    settings: window.settings
                    issueKey: window.issueKey
                    siteUrl: window.siteUrl
                    onClose: window.closeCount++
                }
            })",
                          QUrl());
        QObject *created = component.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue(&model)},
             {QStringLiteral("settings"), QVariant::fromValue(&settings)},
             // A site address with a trailing "/", as sign-in may store it.
             {QStringLiteral("siteUrl"), QStringLiteral("https://orbit.example.net/")}});
        if (!created)
            qWarning() << component.errors();
        window.reset(qobject_cast<QQuickWindow *>(created));
    }

    ~Panel() { window.reset(); }

    QQuickItem *named(const QString &name) const
    {
        return findItem(window->contentItem(),
                        [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
    }
    // Popups and dialogs are not items of the window: they are found among its objects.
    bool isOpen(const QString &popupName) const
    {
        QObject *popup = window->findChild<QObject *>(popupName);
        return popup && popup->property("opened").toBool();
    }
    QString title(const QString &dialogName) const
    {
        QObject *dialog = window->findChild<QObject *>(dialogName);
        return dialog ? dialog->property("title").toString() : QString();
    }
    QString text(const QString &name) const
    {
        QQuickItem *item = named(name);
        return item ? item->property("text").toString() : QString();
    }
    void show(const QString &key)
    {
        window->setProperty("issueKey", key);
        QVERIFY(QTest::qWaitFor(
            [&] { return named(QStringLiteral("summaryText")) && !model.isLoadingComments(); }));
        QVERIFY(QTest::qWaitFor([&] { return named(QStringLiteral("summaryText"))->height() > 0; }));
    }
    void click(QQuickItem *item, QPointF at = {-1, -1}) const
    {
        QVERIFY(item);
        if (at.x() < 0)
            at = QPointF(item->width() / 2, item->height() / 2);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    }
    void doubleClick(QQuickItem *item) const
    {
        QVERIFY(item);
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseDClick(window.get(), Qt::LeftButton, {}, at);
    }
    void type(const QString &text) const
    {
        for (const QChar character : text)
            QTest::keyClick(window.get(), character.toLatin1());
    }
    void clickNamed(const QString &name) const
    {
        QVERIFY2(QTest::qWaitFor([&] { return named(name) != nullptr; }), qPrintable(name));
        click(named(name));
    }
    // The bodies of the field updates the site received for `key`.
    QList<QJsonValue> updates(const QString &key) const
    {
        QList<QJsonValue> bodies;
        for (const auto &request :
             server.receivedRequests("PUT", site.platformPattern(QStringLiteral("issue/") + key)))
            bodies.append(request.json());
        return bodies;
    }
};

QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

// The detail view on a real view model over the sample site on the fake Jira Cloud: what it
// shows, and the requests the user's gestures send.
class TestIssueDetailView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void statesFollowTheViewModel()
    {
        Panel panel;
        QVERIFY(panel.window);
        QCOMPARE(panel.text(QStringLiteral("placeholderTitle")), QStringLiteral("Select an issue"));

        panel.server.injectFault("GET", panel.site.platformPattern(QStringLiteral("issue/ORB-7")),
                                 {.status = 404});
        panel.window->setProperty("issueKey", QStringLiteral("ORB-7"));
        QTRY_COMPARE(panel.text(QStringLiteral("placeholderTitle")), QStringLiteral("Failed to load issue"));
        QCOMPARE(panel.text(QStringLiteral("placeholderDetail")), panel.model.errorText());
        QVERIFY(!panel.named(QStringLiteral("closeDetail")));

        panel.clickNamed(QStringLiteral("retryButton"));
        QTRY_VERIFY(panel.named(QStringLiteral("summaryText")));
        QCOMPARE(panel.text(QStringLiteral("issueKey")), QStringLiteral("ORB-7"));
        QVERIFY(!panel.named(QStringLiteral("detailPlaceholder")));

        panel.clickNamed(QStringLiteral("closeDetail"));
        QCOMPARE(panel.window->property("closeCount").toInt(), 1);
    }

    void summaryIsEditedInPlace()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-7"));
        panel.doubleClick(panel.named(QStringLiteral("summaryText")));
        QTRY_VERIFY(panel.named(QStringLiteral("summaryField")));
        QQuickItem *field = panel.named(QStringLiteral("summaryField"));
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keySequence(panel.window.get(), QKeySequence::SelectAll);
        QTest::keyClick(panel.window.get(), Qt::Key_Space);
        QTest::keyClick(panel.window.get(), Qt::Key_Return);
        QTRY_COMPARE(panel.text(QStringLiteral("saveErrorText")), QStringLiteral("Summary cannot be empty"));
        QVERIFY(panel.updates(QStringLiteral("ORB-7")).isEmpty());

        panel.type(QStringLiteral("Sync offline edits "));
        QTest::keyClick(panel.window.get(), Qt::Key_Return);
        QTRY_COMPARE(panel.updates(QStringLiteral("ORB-7")).size(), 1);
        QCOMPARE(panel.updates(QStringLiteral("ORB-7")).first(),
                 json(R"({"fields": {"summary": " Sync offline edits "}})"));
        // A successful save closes the editor and shows the reloaded issue.
        QTRY_COMPARE(panel.text(QStringLiteral("summaryText")), QStringLiteral(" Sync offline edits "));
        QVERIFY(!panel.named(QStringLiteral("saveErrorBanner")));
    }

    void pickersSaveTheChoice()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-7"));

        panel.clickNamed(QStringLiteral("priorityButton"));
        QTRY_VERIFY(panel.named(QStringLiteral("priority_1")));
        panel.clickNamed(QStringLiteral("priority_1"));
        QTRY_COMPARE(panel.updates(QStringLiteral("ORB-7")).size(), 1);
        QCOMPARE(panel.updates(QStringLiteral("ORB-7")).last(),
                 json(R"({"fields": {"priority": {"id": "1"}}})"));
        QVERIFY(!panel.isOpen(QStringLiteral("priorityPopover")));

        panel.clickNamed(QStringLiteral("assigneeButton"));
        QTRY_VERIFY(panel.named(QStringLiteral("unassignedRow")));
        panel.clickNamed(QStringLiteral("unassignedRow"));
        QTRY_COMPARE(panel.updates(QStringLiteral("ORB-7")).size(), 2);
        QCOMPARE(panel.updates(QStringLiteral("ORB-7")).last(), json(R"({"fields": {"assignee": null}})"));
        QTRY_COMPARE(panel.text(QStringLiteral("assigneeName")), QStringLiteral("Unassigned"));

        // The type the issue has already sends nothing; the popover closes all the same.
        const QString typeId = panel.model.issue()->fields.issuetype->id;
        panel.clickNamed(QStringLiteral("issueTypeButton"));
        QTRY_VERIFY(panel.named(QStringLiteral("issueType_") + typeId));
        // The story's own type is the first row, close to the button: a click there soon after
        // the button's would be read as a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        panel.clickNamed(QStringLiteral("issueType_") + typeId);
        QTRY_VERIFY(!panel.isOpen(QStringLiteral("issueTypePopover")));
        QCOMPARE(panel.model.editingFieldValue(), IssueDetailViewModel::None);
        QCOMPARE(panel.updates(QStringLiteral("ORB-7")).size(), 2);
    }

    void statusPickerChangesTheStatus()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-7"));
        QQuickItem *badge = panel.named(QStringLiteral("statusBadge"));
        QCOMPARE(badge->property("text").toString(), QStringLiteral("In Review"));

        // A single click does nothing; a double click opens the picker with the transitions.
        panel.click(badge);
        QTest::qWait(100);
        QVERIFY(!panel.isOpen(QStringLiteral("statusPopover")));
        panel.doubleClick(badge);
        QTRY_VERIFY(panel.named(QStringLiteral("transitionList")));
        QCOMPARE(panel.model.editingFieldValue(), IssueDetailViewModel::Status);

        // Escape closes it and ends the status editing.
        QTest::keyClick(panel.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!panel.isOpen(QStringLiteral("statusPopover")));
        QCOMPARE(panel.model.editingFieldValue(), IssueDetailViewModel::None);

        panel.doubleClick(badge);
        QTRY_VERIFY(panel.named(QStringLiteral("transitionList")) && !panel.model.isLoadingTransitions());
        QTRY_VERIFY(panel.isOpen(QStringLiteral("statusPopover")));
        const JiraTransition target = panel.model.availableTransitions().first();
        // A click soon after the double click would be read as part of it.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        panel.clickNamed(QStringLiteral("transition_") + target.id);
        const QString transitions = panel.site.platformPattern(QStringLiteral("issue/ORB-7/transitions"));
        QTRY_COMPARE(panel.server.receivedRequests("POST", transitions).size(), 1);
        QCOMPARE(panel.server.receivedRequests("POST", transitions)
                     .first()
                     .json()[QLatin1String("transition")][QLatin1String("id")]
                     .toString(),
                 target.id);
        QTRY_COMPARE(panel.named(QStringLiteral("statusBadge"))->property("text").toString(), target.to.name);
    }

    void confirmationsActOnTheIssueTheyName()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-7"));
        QStringList removed;
        panel.model.onIssueRemoved = [&](const QString &key) { removed.append(key); };
        const QString deletePath = panel.site.platformPattern(QStringLiteral("issue/ORB-7"));

        panel.clickNamed(QStringLiteral("issueActions"));
        panel.clickNamed(QStringLiteral("deleteIssue"));
        QTRY_VERIFY(panel.isOpen(QStringLiteral("deleteConfirmation")));
        QCOMPARE(panel.title(QStringLiteral("deleteConfirmation")), QStringLiteral("Delete ORB-7?"));
        panel.clickNamed(QStringLiteral("cancelButton"));
        QTRY_VERIFY(!panel.isOpen(QStringLiteral("deleteConfirmation")));
        QVERIFY(panel.server.receivedRequests("DELETE", deletePath).isEmpty());

        // Showing another issue takes the open question away with the issue it named.
        panel.clickNamed(QStringLiteral("issueActions"));
        panel.clickNamed(QStringLiteral("deleteIssue"));
        QTRY_VERIFY(panel.isOpen(QStringLiteral("deleteConfirmation")));
        panel.window->setProperty("issueKey", QStringLiteral("ORB-8"));
        QTRY_COMPARE(panel.text(QStringLiteral("issueKey")), QStringLiteral("ORB-8"));
        QVERIFY(!panel.isOpen(QStringLiteral("deleteConfirmation")));
        QVERIFY(panel.server.receivedRequests("DELETE", deletePath).isEmpty());

        panel.clickNamed(QStringLiteral("issueActions"));
        panel.clickNamed(QStringLiteral("archiveIssue"));
        QTRY_VERIFY(panel.isOpen(QStringLiteral("archiveConfirmation")));
        QCOMPARE(panel.title(QStringLiteral("archiveConfirmation")), QStringLiteral("Archive ORB-8?"));
        panel.clickNamed(QStringLiteral("confirmButton"));
        QTRY_VERIFY(panel.site.isArchived(QStringLiteral("ORB-8")));
        QTRY_COMPARE(removed, QStringList {QStringLiteral("ORB-8")});
    }

    void copiedLinkHasOneSlashBeforeBrowse()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-7"));
        panel.clickNamed(QStringLiteral("copyLinkButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("https://orbit.example.net/browse/ORB-7"));
        QVERIFY(panel.named(QStringLiteral("copiedLabel")));
        QTRY_VERIFY_WITH_TIMEOUT(!panel.named(QStringLiteral("copiedLabel")), 10000);
    }

    void labelsEditor()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-7"));
        panel.doubleClick(
            panel.named(QStringLiteral("labelsRow"))->findChild<QQuickItem *>(QStringLiteral("readContent")));
        QTRY_VERIFY(panel.named(QStringLiteral("labelInput")));
        // A click soon after the double click would be read as part of it.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        panel.click(panel.named(QStringLiteral("labelInput")));
        QTRY_VERIFY(panel.named(QStringLiteral("labelInput"))
                    && panel.named(QStringLiteral("labelInput"))->hasActiveFocus());
        panel.type(QStringLiteral("needs review"));
        QTest::keyClick(panel.window.get(), Qt::Key_Return);
        QTRY_COMPARE(panel.text(QStringLiteral("labelInputError")),
                     QStringLiteral("Labels cannot contain spaces"));
        QCOMPARE(panel.model.draftLabelInput(), QStringLiteral("needs review"));

        QTest::keySequence(panel.window.get(), QKeySequence::SelectAll);
        panel.type(QStringLiteral(" sync "));
        QTest::keyClick(panel.window.get(), Qt::Key_Return);
        QVERIFY(!panel.named(QStringLiteral("labelInputError")));
        QCOMPARE(panel.model.draftLabels(), QStringList({"offline", "ui", "sync"}));
        panel.click(
            panel.named(QStringLiteral("labelsRow"))->findChild<QQuickItem *>(QStringLiteral("saveButton")));
        QTRY_COMPARE(panel.updates(QStringLiteral("ORB-7")).size(), 1);
        QCOMPARE(panel.updates(QStringLiteral("ORB-7")).first(),
                 json(R"({"fields": {"labels": ["offline", "ui", "sync"]}})"));
    }

    void commentsShowAsCards()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-7"));
        const QList<JiraComment> &comments = panel.model.comments();
        QVERIFY(!comments.isEmpty());
        QCOMPARE(panel.text(QStringLiteral("commentsHeading")),
                 QStringLiteral("Comments (%1)").arg(comments.size()));
        QVERIFY(!panel.named(QStringLiteral("noComments")));
        QTRY_COMPARE(panel.text(QStringLiteral("commentAuthor")),
                     comments.first().author ? comments.first().author->displayName
                                             : QStringLiteral("Unknown"));
        // Nothing typed: the button waits, and no editor page is made until one is wanted.
        QVERIFY(!panel.named(QStringLiteral("addComment"))->isEnabled());
        QVERIFY(panel.named(QStringLiteral("commentPlaceholder")));
    }

    // Without a field for story points on the site the row says why and opens no editor; once
    // the field is known it shows the estimate and edits it.
    void storyPointsRowFollowsTheSitesField()
    {
        Panel panel;
        panel.model.setEstimationFieldId(std::nullopt);
        panel.show(QStringLiteral("ORB-8"));
        const auto editRow = [&] {
            panel.doubleClick(panel.named(QStringLiteral("storyPointsRow"))
                                  ->findChild<QQuickItem *>(QStringLiteral("readContent")));
        };
        QCOMPARE(panel.text(QStringLiteral("storyPointsUnavailable")),
                 panel.model.storyPointsUnavailableReason());
        editRow();
        QTest::qWait(100);
        QVERIFY(!panel.named(QStringLiteral("storyPointsField")));

        panel.model.setEstimationFieldId(QStringLiteral("customfield_10016"));
        QTRY_VERIFY(!panel.named(QStringLiteral("storyPointsUnavailable")));
        QCOMPARE(panel.text(QStringLiteral("storyPointsValue")), QStringLiteral("3"));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        editRow();
        QTRY_VERIFY(panel.named(QStringLiteral("storyPointsField")));
    }

    void settingsHideRows()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-7"));
        for (const char *row :
             {"labelsRow", "fixVersionsRow", "storyPointsRow", "dueDateRow", "assigneeButton"})
            QVERIFY2(panel.named(QLatin1String(row)), row);
        panel.settings.setCardShowLabels(false);
        panel.settings.setCardShowAssignee(false);
        QTRY_VERIFY(!panel.named(QStringLiteral("labelsRow")));
        QVERIFY(!panel.named(QStringLiteral("assigneeButton")));
        QVERIFY(panel.named(QStringLiteral("reporterName")));
        panel.settings.setCardShowLabels(true);
        QTRY_VERIFY(panel.named(QStringLiteral("labelsRow")));
    }
};

QTEST_MAIN(TestIssueDetailView)
#include "tst_issuedetailview.moc"
