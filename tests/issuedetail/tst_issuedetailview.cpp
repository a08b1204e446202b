#include "AppSettings.h"
#include "ApplicationQml.h"
#include "AttachmentImageProvider.h"
#include "DetailPanelWindow.h"
#include "DetailTestSupport.h"
#include "JsonReader.h"
#include "JsonSettingsFormat.h"
#include "LongIssue.h"
#include "QmlWarnings.h"
#include "QuickItemSearch.h"
#include "TestBounds.h"
#include "WebEngineTestMain.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace quillmere;
using namespace quillmere::testing;
using namespace Qt::StringLiterals;

namespace {

// What the views' QML files are said to have done, beyond debug lines, while it lives: among
// them Qt's notes on what it could not make, which go past the engine's warnings.
struct QmlMessages
{
    static inline QStringList said;
    static inline QtMessageHandler previous = nullptr;

    QmlMessages()
    {
        said.clear();
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (type != QtDebugMsg && message.contains(u".qml"_s))
                    said.append(message);
                previous(type, context, message);
            });
    }
    ~QmlMessages() { qInstallMessageHandler(previous); }
};

// A member of an object inside `fields` set to `value`.
void setIn(QJsonObject &fields, const char *field, const char *member, const QString &value)
{
    QJsonObject object = fields.value(QLatin1String(field)).toObject();
    object.insert(QLatin1String(member), value);
    fields.insert(QLatin1String(field), object);
}

// The name of the first attachment set to `name`.
void nameFirstAttachment(QJsonObject &fields, const QString &name)
{
    QJsonArray attachments = fields.value(QLatin1String("attachment")).toArray();
    QJsonObject first = attachments.at(0).toObject();
    first.insert(QStringLiteral("filename"), name);
    attachments.replace(0, first);
    fields.insert(QStringLiteral("attachment"), attachments);
}

// As a real site sends ORB-7: its description's picture is a media-services file, which only
// the rendered description ties to its attachment.
QJsonObject withMediaServicesPicture(const FakeJiraSite &site, const QString &key)
{
    QJsonObject issue = copyOfOrb7(site, key, [](QJsonObject &fields) {
        QByteArray description =
            QJsonDocument(fields.value(QLatin1String("description")).toObject()).toJson();
        description.replace(R"("id": "10200")", R"("id": "6f0c1b7e-2d45-4a55-9a0e-51d2b7c3e001")");
        fields.insert(QStringLiteral("description"), QJsonDocument::fromJson(description).object());
    });
    issue.insert(
        QStringLiteral("renderedFields"),
        QJsonObject {
            {QStringLiteral("description"),
             QStringLiteral(R"(<p>Banner:</p><p><span class="image-wrap"><img )"
                            R"(src="/rest/api/3/emoticons/smile.png"> <img )"
                            R"(src="https://orbit.example.net/rest/api/3/attachment/content/10200" )"
                            R"(alt="offline-banner-mock.png" width="320" height="200"></span></p>)")}});
    return issue;
}

// Every visible text of the window.
QStringList shownTexts(QQuickItem *root)
{
    QStringList texts;
    findItem(root, [&](QQuickItem *item) {
        if (item->isVisible() && (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")))
            texts.append(item->property("text").toString());
        return false;
    });
    return texts;
}

// The comment cards built at the moment.
QList<QQuickItem *> builtComments(QQuickItem *root)
{
    QList<QQuickItem *> rows;
    findItem(root, [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("commentRow"))
            rows.append(item);
        return false;
    });
    return rows;
}

// The comment card of the comment with that id, while it is made.
QQuickItem *commentRow(QQuickItem *root, const QString &commentId)
{
    return findItem(root, [&](QQuickItem *item) {
        return item->objectName() == QLatin1String("commentRow")
            && item->property("comment").toMap().value("id").toString() == commentId;
    });
}

// The long issue's description is made to its last paragraph.
bool showsWholeLongDescription(const Panel &panel)
{
    return shownTexts(panel.named(QStringLiteral("descriptionReader")))
        .join(QLatin1Char('\n'))
        .contains(QLatin1String("150. The replay queue"));
}

// The paragraphs made of a comment's body; none while its card is not made.
int bodyParagraphs(QQuickItem *row)
{
    int paragraphs = 0;
    if (row) {
        findItem(row, [&](QQuickItem *item) {
            paragraphs += item->isVisible() && item->inherits("QQuickTextEdit");
            return false;
        });
    }
    return paragraphs;
}

// Where an item's top is in the window; NaN while it is not made.
qreal sceneTop(QQuickItem *item)
{
    return item ? item->mapToScene(QPointF(0, 0)).y() : qQNaN();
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
        QVERIFY(field);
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

    // The description's notice: an unreadable description says so and opens no editor; only a
    // missing one is "No description"; one with a malformed mark is shown.
    void descriptionNoticeTellsUnreadableFromMissing()
    {
        Panel panel;
        QJsonObject issue = panel.site.issue(QStringLiteral("ORB-39"));
        issue[u"key"] = QStringLiteral("ORB-99");
        issue[u"id"] = QStringLiteral("19999");
        QJsonObject fields = issue[u"fields"].toObject();
        fields[u"description"] = json(R"({"type": "doc", "content": []})");
        issue[u"fields"] = fields;
        panel.site.addIssue(issue);

        panel.show(QStringLiteral("ORB-39"));
        QVERIFY(!panel.named(QStringLiteral("noDescription")));

        panel.show(QStringLiteral("ORB-40"));
        QTRY_COMPARE(panel.text(QStringLiteral("noDescription")), QStringLiteral("No description"));

        panel.show(QStringLiteral("ORB-99"));
        QTRY_COMPARE(panel.text(QStringLiteral("noDescription")),
                     QStringLiteral("This description cannot be read here"));
        panel.doubleClick(panel.named(QStringLiteral("descriptionReader")));
        QTRY_VERIFY(!panel.text(QStringLiteral("saveErrorText")).isEmpty());
        QVERIFY(!panel.named(QStringLiteral("descriptionEditor")));
        QVERIFY(panel.updates(QStringLiteral("ORB-99")).isEmpty());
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
        const QString typeId = panel.model.issue()->fields->issuetype->id;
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

    // Typed at once into the assignee picker just opened, the search goes into its field: the
    // user found is the one chosen.
    void anOpenPickerTakesTheKeys()
    {
        Panel panel;
        panel.show(u"ORB-7"_s);
        panel.clickNamed(u"assigneeButton"_s);
        panel.type(u"Tom"_s);
        QTRY_COMPARE(panel.text(u"searchField"_s), u"Tom"_s);
        panel.clickNamed(u"user_875d257a0dfff42822335332"_s);
        QTRY_COMPARE(panel.updates(u"ORB-7"_s).size(), 1);
        QCOMPARE(panel.updates(u"ORB-7"_s).first(),
                 json(R"({"fields": {"assignee": {"accountId": "875d257a0dfff42822335332"}}})"));
    }

    void statusPickerChangesTheStatus()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-7"));
        QQuickItem *badge = panel.named(QStringLiteral("statusBadge"));
        QVERIFY(badge);
        QCOMPARE(badge->property("text").toString(), QStringLiteral("In Review"));

        // A single click does nothing; a double click opens the picker with the transitions.
        panel.click(badge);
        QCOMPARE(panel.model.editingFieldValue(), IssueDetailViewModel::None);
        QVERIFY(!propertyOf(panel.window->findChild<QObject *>(QStringLiteral("statusPopover")), "visible")
                     .toBool());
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
        QTRY_COMPARE(panel.text(QStringLiteral("statusBadge")), target.to.name);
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
        panel.doubleClick(panel.childOf(QStringLiteral("labelsRow"), QStringLiteral("readContent")));
        QTRY_VERIFY(panel.named(QStringLiteral("labelInput")));
        // A click soon after the double click would be read as part of it.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        panel.click(panel.named(QStringLiteral("labelInput")));
        QTRY_VERIFY(propertyOf(panel.named(QStringLiteral("labelInput")), "activeFocus").toBool());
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
        panel.click(panel.childOf(QStringLiteral("labelsRow"), QStringLiteral("saveButton")));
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
        QCOMPARE(propertyOf(panel.named(QStringLiteral("addComment")), "enabled"), QVariant(false));
        QVERIFY(panel.named(QStringLiteral("commentPlaceholder")));
    }

    // The description's picture shows in the panel as built, whether its media node names the
    // attachment itself or, as on a real site, a media-services file that the description
    // rendered by the site ties to the attachment.
    void descriptionShowsItsPicture_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("attachment id") << QStringLiteral("ORB-7");
        QTest::newRow("media-services id") << QStringLiteral("ORB-900");
    }

    void descriptionShowsItsPicture()
    {
        QFETCH(QString, key);
        Panel panel;
        panel.site.addIssue(withMediaServicesPicture(panel.site, QStringLiteral("ORB-900")));
        panel.show(key);
        QQuickItem *picture = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((picture = findItem(panel.named(QStringLiteral("descriptionReader")),
                                                     [](QQuickItem *item) {
                                                         return item->inherits("QQuickImage")
                                                             && item->isVisible()
                                                             && item->property("status").toInt() == 1;
                                                     })),
                                 10000);
        QCOMPARE(picture->property("source").toUrl(),
                 QUrl(QStringLiteral("image://attachment/thumbnail/10200")));
        // The picture made the top grow; the summary stays in view.
        QQuickItem *summary = panel.named(QStringLiteral("summaryText"));
        QVERIFY(summary);
        QTRY_VERIFY(summary->mapToScene(QPointF(0, 0)).y() >= 0);
        const auto requests =
            panel.server.receivedRequests("GET", panel.platform(QStringLiteral("issue/") + key));
        QVERIFY(!requests.isEmpty());
        QCOMPARE(requests.first().queryValue(QStringLiteral("expand")), QStringLiteral("renderedFields"));
    }

    // A picture arriving in a comment leaves a reader who is at the top there.
    void commentPictureKeepsTheTopInView()
    {
        Panel panel;
        // Short enough for the comments to start below the bottom edge.
        panel.window->setHeight(600);
        panel.show(QStringLiteral("ORB-23"));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(panel.window->contentItem(),
                                          [](QQuickItem *item) {
                                              return item->inherits("QQuickImage") && item->isVisible()
                                                  && item->property("status").toInt() == 1
                                                  && item->height() > 100;
                                          }),
                                 10000);
        QVERIFY(QQuickTest::qWaitForPolish(panel.window.get()));
        QQuickItem *summary = panel.named(QStringLiteral("summaryText"));
        QVERIFY(summary);
        QVERIFY(summary->mapToScene(QPointF(0, 0)).y() >= 0);
    }

    // The viewer scales a large picture down to fit, but shows a small one at its own size.
    void imageViewerDoesNotEnlarge()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-7"));
        QQuickItem *preview = nullptr;
        QTRY_VERIFY((preview = panel.named(QStringLiteral("attachmentThumbnail"))));
        panel.click(preview);
        QQuickWindow *viewer = nullptr;
        QTRY_VERIFY((viewer = [] {
            for (QWindow *window : QGuiApplication::topLevelWindows()) {
                if (window->isVisible() && window->title() == QLatin1String("offline-banner-mock.png"))
                    return qobject_cast<QQuickWindow *>(window);
            }
            return static_cast<QQuickWindow *>(nullptr);
        }()));
        QQuickItem *image = findItemByName(viewer->contentItem(), QStringLiteral("lightboxImage"));
        QVERIFY(image);
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1, 10000);
        QVERIFY(viewer->width() > 320 + 48 && viewer->height() > 200 + 48);
        QCOMPARE(image->property("paintedWidth").toReal(), 320.0);
        QCOMPARE(image->property("paintedHeight").toReal(), 200.0);
        viewer->close();
    }

    // A right-to-left override in a user or file name cannot turn the name around.
    void namesShowTheirLettersInOrder()
    {
        Panel panel;
        panel.site.addIssue(copyOfOrb7(panel.site, QStringLiteral("ORB-901"), [](QJsonObject &fields) {
            setIn(fields, "reporter", "displayName", QStringLiteral(u"\u202Eylime"));
            setIn(fields, "assignee", "displayName", QStringLiteral(u"Anna \u202Egreb\u202C"));
            nameFirstAttachment(fields, QStringLiteral(u"\u202Egnp.exe"));
        }));
        panel.show(QStringLiteral("ORB-901"));
        QTRY_COMPARE(panel.text(QStringLiteral("attachmentName")), QStringLiteral("gnp.exe"));
        QCOMPARE(panel.text(QStringLiteral("reporterName")), QStringLiteral("ylime"));
        QCOMPARE(panel.text(QStringLiteral("assigneeName")), QStringLiteral("Anna greb"));
        const QStringList texts = shownTexts(panel.window->contentItem());
        QVERIFY(std::none_of(texts.cbegin(), texts.cend(),
                             [](const QString &text) { return text.contains(QChar(0x202E)); }));
    }

    // Long text without a break point is wrapped or cut inside its box, never allowed to push
    // the panel's buttons out of the window: the "…" and × buttons are drawn inside it and take
    // a click, the assignee's and reporter's names share their row without overlapping, and a
    // label's or version's chip is cut at the panel's edge with its name still drawn.
    void longTextKeepsTheButtonsInTheWindow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        const QString address =
            QStringLiteral("firstname.middlename.lastname.department.teams@subsidiary.example.test");
        QTest::newRow("address as people's names") << QStringLiteral("people") << address;
        QTest::newRow("people's names without a break") << QStringLiteral("people") << QString(400, u'm');
        QTest::newRow("summary without a break") << QStringLiteral("summary") << QString(10000, u'w');
        QTest::newRow("label without a break") << QStringLiteral("labels") << QString(300, u'l');
        QTest::newRow("version without a break") << QStringLiteral("fixVersions") << QString(300, u'v');
        QTest::newRow("version in words")
            << QStringLiteral("fixVersions")
            << QStringLiteral("Winter release for the northern warehouses and their handheld scanners");
    }

    void longTextKeepsTheButtonsInTheWindow()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        Panel panel;
        panel.site.addIssue(copyOfOrb7(panel.site, QStringLiteral("ORB-902"), [&](QJsonObject &fields) {
            if (field == QLatin1String("people")) {
                setIn(fields, "reporter", "displayName", text);
                setIn(fields, "assignee", "displayName", text);
                nameFirstAttachment(fields, text + QStringLiteral(".png"));
            } else if (field == QLatin1String("summary")) {
                fields.insert(field, text);
            } else if (field == QLatin1String("labels")) {
                fields.insert(field, QJsonArray {QStringLiteral("short"), text});
            } else {
                fields.insert(field,
                              QJsonArray {QJsonObject {{"id", "10100"}, {"name", "1.0"}},
                                          QJsonObject {{"id", "10101"}, {"name", text}}});
            }
        }));
        panel.window->resize(400, 1400);
        panel.show(QStringLiteral("ORB-902"));
        // Each text that shows the long one stays inside the window, wrapped or cut.
        const auto showing = [&] {
            QList<QQuickItem *> found;
            findItem(panel.window->contentItem(), [&](QQuickItem *item) {
                if (item->isVisible() && item->property("paintedWidth").isValid()
                    && item->property("text").toString().contains(text.left(40)))
                    found.append(item);
                return false;
            });
            return found;
        };
        QTRY_VERIFY(!showing().isEmpty());
        QVERIFY(QQuickTest::qWaitForPolish(panel.window.get()));

        const qreal windowWidth = panel.window->width();
        for (QQuickItem *item : showing()) {
            const qreal drawnWidth = qMax(item->width(), item->property("paintedWidth").toReal());
            const qreal right = item->mapToScene(QPointF(drawnWidth, 0)).x();
            QVERIFY2(item->property("paintedWidth").toReal() > 20,
                     qPrintable(QStringLiteral("%1 is drawn %2 wide")
                                    .arg(field)
                                    .arg(item->property("paintedWidth").toReal())));
            QVERIFY2(right <= windowWidth + 0.5,
                     qPrintable(QStringLiteral("%1 in %2 ends at %3")
                                    .arg(field, QString::fromLatin1(item->metaObject()->className()))
                                    .arg(right)));
        }
        const QImage drawn = panel.window->grabWindow();
        for (const char *button : {"issueActions", "closeDetail"}) {
            QQuickItem *item = panel.named(QLatin1String(button));
            QVERIFY2(item, button);
            const QRectF shown = item->mapRectToScene(item->boundingRect());
            QVERIFY2(shown.left() >= 0 && shown.right() <= windowWidth,
                     qPrintable(QStringLiteral("%1 at %2..%3")
                                    .arg(QLatin1String(button))
                                    .arg(shown.left())
                                    .arg(shown.right())));
            // Its symbol is drawn: the box holds pixels of more than one colour.
            const QImage box = drawn.copy(shown.toRect());
            bool drawnSymbol = false;
            for (int y = 0; y < box.height() && !drawnSymbol; ++y) {
                for (int x = 0; x < box.width() && !drawnSymbol; ++x)
                    drawnSymbol = box.pixel(x, y) != box.pixel(0, 0);
            }
            QVERIFY2(drawnSymbol, button);
        }
        QQuickItem *close = panel.named(QStringLiteral("closeDetail"));
        QTest::mouseClick(panel.window.get(), Qt::LeftButton, {},
                          close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
        QTRY_COMPARE(panel.window->property("closeCount").toInt(), 1);

        QList<QRectF> names;
        for (const char *label : {"assigneeName", "reporterName"}) {
            QQuickItem *item = panel.named(QLatin1String(label));
            QVERIFY2(item, label);
            names.append(item->mapRectToScene(item->boundingRect()));
            QVERIFY2(names.last().right() <= windowWidth, label);
        }
        QVERIFY2(!names.first().intersects(names.last()),
                 qPrintable(QStringLiteral("assignee %1..%2, reporter %3..%4")
                                .arg(names.first().left())
                                .arg(names.first().right())
                                .arg(names.last().left())
                                .arg(names.last().right())));
    }

    // "Add files..." opens the real file dialog (Qt's own, offscreen) in the home folder; the file
    // chosen there waits in the list, and "Upload" sends it to the site.
    void addFilesThroughTheFileDialog()
    {
        QTemporaryDir home;
        QFile file(home.filePath(QStringLiteral("notes.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Chosen in the dialog\n") > 0);
        file.close();
        const QByteArray previousHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });

        Panel panel;
        panel.show(QStringLiteral("ORB-7"));
        panel.clickNamed(QStringLiteral("addFiles"));
        QObject *dialog = panel.window->findChild<QObject *>(QStringLiteral("attachmentFileDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(home.path()));
        const QUrl chosen = QUrl::fromLocalFile(file.fileName());
        QQuickItem *entry = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            entry = findItem(panel.window->contentItem(), [&](QQuickItem *item) {
                return item->isVisible() && item->property("file").toUrl() == chosen;
            });
            return entry != nullptr;
        }));
        panel.click(entry);
        panel.click(findItem(panel.window->contentItem(), [](QQuickItem *item) {
            return item->isVisible() && item->inherits("QQuickAbstractButton")
                && item->property("text").toString() == QStringLiteral("Open");
        }));
        QTRY_COMPARE(panel.model.pendingAttachments()->count(), 1);
        QCOMPARE(panel.model.pendingAttachments()->entries().first().attachment.filename,
                 QStringLiteral("notes.txt"));

        panel.clickNamed(QStringLiteral("uploadAttachments"));
        const QString uploads = panel.platform(QStringLiteral("issue/ORB-7/attachments"));
        QTRY_COMPARE(panel.requestCount("POST", uploads), 1);
        QVERIFY(panel.server.receivedRequests("POST", uploads).first().body.contains("Chosen in the dialog"));
        const auto attached = [&] {
            const QList<JiraAttachment> listed = panel.model.attachments();
            return std::any_of(listed.cbegin(), listed.cend(), [](const JiraAttachment &attachment) {
                return attachment.filename == QStringLiteral("notes.txt");
            });
        };
        QTRY_VERIFY(attached());
        QTRY_COMPARE(panel.text(QStringLiteral("attachmentsHeading")),
                     QStringLiteral("Attachments (%1)").arg(panel.model.attachments().size()));
        QCOMPARE(panel.model.pendingAttachments()->count(), 0);
    }

    // Where Qt's own file dialog cannot be loaded, "Add files..." opens nothing and tells the user
    // what to do instead, in words of theirs.
    void addFilesWithoutAFileDialogSaysWhatToDo()
    {
        // Sends the dialog's file where there is none, as a missing module of Qt's would.
        struct NoFileDialog : QQmlAbstractUrlInterceptor
        {
            QUrl intercept(const QUrl &url, DataType) override
            {
                return url.path().endsWith(QStringLiteral("/FileDialog.qml"))
                    ? QUrl(QStringLiteral("qrc:/missing/FileDialog.qml"))
                    : url;
            }
        } noFileDialog;
        Panel panel;
        panel.engine.addUrlInterceptor(&noFileDialog);
        const auto removeInterceptor = qScopeGuard([&] { panel.engine.removeUrlInterceptor(&noFileDialog); });
        panel.show(QStringLiteral("ORB-7"));
        panel.clickNamed(QStringLiteral("addFiles"));
        QTRY_COMPARE(
            panel.text(QStringLiteral("fileDialogError")),
            QStringLiteral("Files cannot be chosen in a dialog here. Drag them onto this area instead."));
        QVERIFY(!panel.window->findChild<QObject *>(QStringLiteral("attachmentFileDialog")));
    }

    // Without a field for story points on the site the row says why and opens no editor; once
    // the field is known it shows the estimate and edits it.
    void storyPointsRowFollowsTheSitesField()
    {
        Panel panel;
        panel.model.setEstimationFieldId(std::nullopt);
        panel.show(QStringLiteral("ORB-8"));
        const auto editRow = [&] {
            panel.doubleClick(panel.childOf(QStringLiteral("storyPointsRow"), QStringLiteral("readContent")));
        };
        QCOMPARE(panel.text(QStringLiteral("storyPointsUnavailable")),
                 panel.model.storyPointsUnavailableReason());
        editRow();
        QCOMPARE(panel.model.editingFieldValue(), IssueDetailViewModel::None);
        QVERIFY(!panel.named(QStringLiteral("storyPointsField")));

        panel.model.setEstimationFieldId(QStringLiteral("customfield_10016"));
        QTRY_VERIFY(!panel.named(QStringLiteral("storyPointsUnavailable")));
        QCOMPARE(panel.text(QStringLiteral("storyPointsValue")), QStringLiteral("3"));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        editRow();
        QTRY_VERIFY(panel.named(QStringLiteral("storyPointsField")));
    }

    // Story points are read and written as the user writes numbers; a number written otherwise
    // is refused and sends nothing.
    void storyPointsInTheUsersLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // empty: refused
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << german << "1,5"
                                << "1,5";
        QTest::newRow("English") << english << "1.5"
                                 << "1.5";
        QTest::newRow("German refuses a point") << german << "1.5" << QString();
    }

    void storyPointsInTheUsersLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const QLocale before;
        QLocale::setDefault(locale);
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        Panel panel;
        panel.model.setEstimationFieldId(QStringLiteral("customfield_10016"));
        panel.show(QStringLiteral("ORB-8"));
        const auto editRow = [&] {
            panel.doubleClick(panel.childOf(QStringLiteral("storyPointsRow"), QStringLiteral("readContent")));
            QTRY_VERIFY(panel.named(QStringLiteral("storyPointsField")));
        };
        editRow();
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        panel.click(panel.named(QStringLiteral("storyPointsField")));
        QTest::keySequence(panel.window.get(), QKeySequence::SelectAll);
        panel.type(typed);
        QTest::keyClick(panel.window.get(), Qt::Key_Return);

        if (shown.isEmpty()) {
            QTRY_COMPARE(panel.text(QStringLiteral("saveErrorText")), QStringLiteral("Invalid number"));
            QVERIFY(panel.updates(QStringLiteral("ORB-8")).isEmpty());
            return;
        }
        QTRY_COMPARE(panel.updates(QStringLiteral("ORB-8")).size(), 1);
        QCOMPARE(panel.updates(QStringLiteral("ORB-8")).first(),
                 json(R"({"fields": {"customfield_10016": 1.5}})"));
        QTRY_COMPARE(panel.text(QStringLiteral("storyPointsValue")), shown);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        editRow();
        QCOMPARE(panel.text(QStringLiteral("storyPointsField")), shown);
    }

    // The panel goes to another issue, or goes with its window as it does at Sign Out, while its
    // comments' rows are still being made: what was left half made ends with its row, and Qt has
    // nothing to say of it (a view made later where its row is gone, a binding to a gone block).
    void rowsHalfMadeEndWithTheirIssue_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("steps");
        for (const QString &next : {u"ORB-9"_s, QString()}) {
            for (int steps : {1, 4, 16, 32, 64, 96, 112, 120, 128, 136, 144, 160, 192})
                QTest::addRow("%s after %d steps", next.isEmpty() ? "window gone" : qPrintable(next), steps)
                    << next << steps;
        }
    }

    void rowsHalfMadeEndWithTheirIssue()
    {
        QFETCH(QString, next);
        QFETCH(int, steps);
        QmlMessages qml;
        HeldIncubation incubation;
        Panel panel(QString(), &incubation);
        panel.window->setProperty("issueKey", u"ORB-8"_s);
        QVERIFY(QTest::qWaitFor([&] { return panel.model.issue() && !panel.model.isLoadingComments(); },
                                testBound(30000)));
        // A busy machine's views make more of the panel at once: where it needs fewer steps than
        // the row's, the panel goes with its last object still being made.
        for (int step = 0; step < steps && incubation.incubatingObjectCount() > 1; ++step)
            incubation.step();
        QVERIFY2(incubation.incubatingObjectCount() > 0, "the panel was made before it went");

        if (next.isEmpty())
            panel.window.reset();
        else
            panel.window->setProperty("issueKey", next);
        QVERIFY(QTest::qWaitFor(
            [&] {
                incubation.frame();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return incubation.incubatingObjectCount() == 0
                    && (next.isEmpty()
                        || (panel.model.issue() && panel.model.issue()->key == next
                            && !panel.model.isLoadingComments()));
            },
            testBound(30000)));
        QVERIFY2(qml.said.isEmpty(), qPrintable(qml.said.join(u'\n')));
    }

    // A long issue opens without the layouts chasing each other, and its comments are made as
    // they come into view, not all at once.
    void longIssueBuildsItsCommentsAsTheyComeIntoView()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Pp]olish loop")));
        Panel panel;
        addLongIssue(panel.site, QStringLiteral("ORB-900"));
        panel.show(QStringLiteral("ORB-900"));
        QCOMPARE(panel.model.comments().size(), 150);
        QTRY_COMPARE(panel.text(QStringLiteral("commentsHeading")), QStringLiteral("Comments (150)"));
        // The description fills the window: hardly a comment is made before the user scrolls,
        // counted once the description is all there and laid out.
        QTRY_VERIFY_WITH_TIMEOUT(showsWholeLongDescription(panel), 20000);
        QVERIFY(QQuickTest::qWaitForPolish(panel.window.get()));
        QVERIFY2(builtComments(panel.window->contentItem()).size() < 20,
                 qPrintable(QString::number(builtComments(panel.window->contentItem()).size())));

        QQuickItem *content = panel.named(QStringLiteral("issueContent"));
        QVERIFY(content);
        QMetaObject::invokeMethod(content, "positionViewAtEnd");
        const auto lastShown = [&] {
            const QList<QQuickItem *> rows = builtComments(panel.window->contentItem());
            return std::any_of(rows.cbegin(), rows.cend(), [](QQuickItem *row) {
                return row->property("comment").toMap().value("id").toString() == QLatin1String("90149");
            });
        };
        QTRY_VERIFY(lastShown());
        QVERIFY2(builtComments(panel.window->contentItem()).size() < 40,
                 qPrintable(QString::number(builtComments(panel.window->contentItem()).size())));
        QVERIFY(panel.named(QStringLiteral("addComment")));
    }

    // A description of 20,000 paragraphs shows its first page and the offer of more; pressed,
    // the offer shows the next page.
    void hugeDescriptionShowsAPageAtATime()
    {
        Panel panel;
        addLongIssue(panel.site, QStringLiteral("ORB-950"), 20000);
        panel.show(QStringLiteral("ORB-950"));
        // Their plain texts: the paragraphs are rich text.
        const auto paragraphsShown = [&] {
            QStringList paragraphs;
            for (const QString &text : shownTexts(panel.named(QStringLiteral("descriptionReader")))) {
                if (text.contains(QLatin1String("The replay queue")))
                    paragraphs.append(QTextDocumentFragment::fromHtml(text).toPlainText());
            }
            return paragraphs;
        };
        // In the user's own digits: "20.000" for a German user.
        const auto offer = [](int shown) {
            return QStringLiteral("Show more (%1 of %2 blocks shown)")
                .arg(QLocale().toString(shown), QLocale().toString(20000));
        };
        QTRY_VERIFY_WITH_TIMEOUT(panel.named(QStringLiteral("showMoreBlocks")), 20000);
        // The offer may come before the page's paragraphs are laid out.
        QTRY_COMPARE_WITH_TIMEOUT(paragraphsShown().size(), 200, 20000);
        QStringList shown = paragraphsShown();
        QVERIFY(shown.first().startsWith(QLatin1String("1. The replay queue")));
        QVERIFY(shown.last().startsWith(QLatin1String("200. The replay queue")));
        QCOMPARE(panel.text(QStringLiteral("showMoreBlocks")), offer(200));

        // The offer is scrolled into the window and pressed.
        QQuickItem *content = panel.named(QStringLiteral("issueContent"));
        QVERIFY(content);
        auto *contentItem = content->property("contentItem").value<QQuickItem *>();
        QVERIFY(contentItem);
        QQuickItem *more = panel.named(QStringLiteral("showMoreBlocks"));
        QVERIFY(more);
        // Blocks above may still settle their heights: scroll again until the offer stays in view.
        const auto scrolledIntoView = [&] {
            content->setProperty("contentY", more->mapToItem(contentItem, QPointF(0, 0)).y() - 100);
            return QQuickTest::qWaitForPolish(panel.window.get()) && sceneTop(more) > 0
                && sceneTop(more) + more->height() < panel.window->height();
        };
        QTRY_VERIFY_WITH_TIMEOUT(scrolledIntoView(), 10000);
        panel.click(more);
        QTRY_COMPARE_WITH_TIMEOUT(paragraphsShown().size(), 400, 20000);
        QVERIFY(paragraphsShown().last().startsWith(QLatin1String("400. The replay queue")));
        QTRY_VERIFY_WITH_TIMEOUT(panel.named(QStringLiteral("showMoreBlocks")), 20000);
        QCOMPARE(panel.text(QStringLiteral("showMoreBlocks")), offer(400));
    }

    // The panel opens without making the issue's views in the same turn, which held the window
    // for a long frame: they are made over the frames that follow, while the issue is fetched,
    // and show with it, down to the composer below the comments.
    void theIssuesViewsAreMadeAfterThePanelOpens()
    {
        Panel panel(QStringLiteral("ORB-8"));
        QVERIFY(panel.window);
        QVERIFY(!findItemByName(panel.window->contentItem(), QStringLiteral("issueContent")));
        QVERIFY(panel.named(QStringLiteral("detailPlaceholder")));
        QTRY_VERIFY(
            panel.named(QStringLiteral("summaryText")) && panel.named(QStringLiteral("descriptionReader"))
            && panel.named(QStringLiteral("commentsHeading")) && panel.named(QStringLiteral("addComment")));
        QVERIFY(!panel.named(QStringLiteral("detailPlaceholder")));
    }

    // A panel made for a selected card loads it once: one issue request and one series of
    // comment pages reach the site for each issue opened.
    void oneFetchPerOpen()
    {
        Panel panel(QStringLiteral("ORB-8"));
        QTRY_VERIFY(panel.named(QStringLiteral("summaryText")) && !panel.model.isLoadingComments()
                    && !panel.model.isLoadingIssue());
        QCOMPARE(panel.requestCount("GET", panel.platform(QStringLiteral("issue/ORB-8"))), 1);
        QCOMPARE(panel.requestCount("GET", panel.platform(QStringLiteral("issue/ORB-8/comment"))), 1);
        panel.show(QStringLiteral("ORB-7"));
        QCOMPARE(panel.requestCount("GET", panel.platform(QStringLiteral("issue/ORB-7"))), 1);
        QCOMPARE(panel.requestCount("GET", panel.platform(QStringLiteral("issue/ORB-7/comment"))), 1);
        QCOMPARE(panel.usage.names(), QStringList({"issue_opened", "issue_opened"}));
    }

    // Scrolled down among the comments, the reader stays where they are when a comment arrives
    // from elsewhere or the issue gains an attachment.
    void placeIsKeptWhenTheIssueChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a comment from elsewhere") << QStringLiteral("comment");
        QTest::newRow("an attachment") << QStringLiteral("attachment");
    }

    void placeIsKeptWhenTheIssueChanges()
    {
        QFETCH(QString, change);
        Panel panel;
        panel.window->setHeight(700);
        addLongIssue(panel.site, QStringLiteral("ORB-900"));
        panel.show(QStringLiteral("ORB-900"));
        QQuickItem *content = panel.named(QStringLiteral("issueContent"));
        QVERIFY(content);
        // The reader goes down once the description is all there.
        QTRY_VERIFY_WITH_TIMEOUT(showsWholeLongDescription(panel), 20000);
        QMetaObject::invokeMethod(content, "positionViewAtIndex", Q_ARG(int, 75), Q_ARG(int, 0));
        const QString readId = QStringLiteral("90076");
        // The comment read and the one above it are made whole: both paragraphs of each.
        QTRY_VERIFY(bodyParagraphs(commentRow(panel.window->contentItem(), QStringLiteral("90075"))) == 2
                    && bodyParagraphs(commentRow(panel.window->contentItem(), readId)) == 2);
        QVERIFY(QQuickTest::qWaitForPolish(panel.window.get()));
        const qreal readTop = sceneTop(commentRow(panel.window->contentItem(), readId));
        QVERIFY(readTop >= 0 && readTop < panel.window->height());

        if (change == QLatin1String("comment")) {
            QJsonArray comments = panel.site.comments(QStringLiteral("ORB-900"));
            QJsonObject arrived = comments.last().toObject();
            arrived.insert(QStringLiteral("id"), QStringLiteral("30000"));
            comments.append(arrived);
            panel.site.setComments(QStringLiteral("ORB-900"), comments);
            panel.model.startReload();
            QTRY_COMPARE(panel.text(QStringLiteral("commentsHeading")), QStringLiteral("Comments (151)"));
        } else {
            const qsizetype attached = panel.model.attachments().size();
            panel.model.pendingAttachments()->append(
                PendingAttachmentListModel::fromData(QStringLiteral("notes.txt"), "Notes\n"));
            panel.model.startUploadAttachments();
            QTRY_COMPARE(panel.text(QStringLiteral("attachmentsHeading")),
                         QStringLiteral("Attachments (%1)").arg(attached + 1));
        }
        QVERIFY(QQuickTest::qWaitForPolish(panel.window.get()));
        QCOMPARE(sceneTop(commentRow(panel.window->contentItem(), readId)), readTop);
    }

    // A comment posted from the composer at the end of a long discussion shows where the user is,
    // instead of the panel going back to its top.
    void aPostedCommentComesIntoView()
    {
        Panel panel;
        panel.window->setHeight(700);
        addLongIssue(panel.site, QStringLiteral("ORB-900"));
        panel.show(QStringLiteral("ORB-900"));
        QQuickItem *content = panel.named(QStringLiteral("issueContent"));
        QVERIFY(content);
        QTRY_VERIFY_WITH_TIMEOUT(showsWholeLongDescription(panel), 20000);
        QMetaObject::invokeMethod(content, "positionViewAtEnd");
        QTRY_VERIFY(commentRow(panel.window->contentItem(), QStringLiteral("90149")));
        panel.model.composer()->setCommentContent(ADFDocument::fromJson(JsonReader(QJsonDocument::fromJson(R"(
            {"version": 1, "type": "doc", "content": [{"type": "paragraph", "content": [
                {"type": "text", "text": "Posted at the end"}]}]})")
                                                                                       .object())));
        QMetaObject::invokeMethod(content, "positionViewAtEnd");
        panel.clickNamed(QStringLiteral("addComment"));
        QTRY_COMPARE(panel.model.comments().size(), 151);
        const QString postedId = panel.model.comments().last().id;
        const auto postedInView = [&] {
            QQuickItem *row = commentRow(panel.window->contentItem(), postedId);
            return row && row->isVisible() && sceneTop(row) >= 0
                && sceneTop(row) + row->height() <= panel.window->height();
        };
        QTRY_VERIFY(postedInView());
        QVERIFY(commentRow(panel.window->contentItem(), QStringLiteral("90149")));
        QVERIFY(sceneTop(panel.named(QStringLiteral("summaryText"))) < 0);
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

int main(int argc, char *argv[])
{
    return execWithWebEngine<TestIssueDetailView>(argc, argv);
}
#include "tst_issuedetailview.moc"
