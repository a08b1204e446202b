#include "AppSettings.h"
#include "ApplicationQml.h"
#include "AttachmentImageProvider.h"
#include "CommentFormat.h"
#include "DetailPanelWindow.h"
#include "DetailTestSupport.h"
#include "EditorPage.h"
#include "HeldAnswers.h"
#include "JsonReader.h"
#include "JsonSettingsFormat.h"
#include "LongIssue.h"
#include "QmlWarnings.h"
#include "QuickItemSearch.h"
#include "TestBounds.h"
#include "TipTapCoordinator.h"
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
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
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

// The addresses the application asks the system to open, while it lives.
class OpenedLinks : public QObject
{
    Q_OBJECT

public:
    OpenedLinks() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~OpenedLinks() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// A description of a heading, a paragraph and a paragraph that is one link.
QJsonValue planDescription()
{
    return json(R"({"type": "doc", "version": 1, "content": [
        {"type": "heading", "attrs": {"level": 2}, "content": [{"type": "text", "text": "Rollout plan"}]},
        {"type": "paragraph", "content": [{"type": "text", "text": "Sync the offline edits before the release."}]},
        {"type": "paragraph", "content": [{"type": "text", "text": "release notes",
            "marks": [{"type": "link", "attrs": {"href": "https://notes.example.net/sync"}}]}]}]})");
}

// Where in the window the rendered description shows the block holding `text`: the middle of
// its text, or the gap under the block. None until the reader holds that point: it makes its
// blocks a few at a time, and a gap is its own only once the block after the gap is made and the
// reader has grown over both.
QPoint descriptionPoint(QQuickItem *reader, const QString &text, bool below)
{
    QQuickItem *block = findItem(reader, [&](QQuickItem *item) {
        return item->isVisible() && item->inherits("QQuickTextEdit")
            && item->property("html").toString().contains(text);
    });
    if (!block || block->height() <= 0)
        return {};
    const qreal textWidth = std::min(block->width(), block->property("contentWidth").toReal());
    const QPointF point =
        block->mapToScene(QPointF(textWidth / 2, below ? block->height() + 4 : block->height() / 2));
    return reader->contains(reader->mapFromScene(point)) ? point.toPoint() : QPoint();
}

} // namespace

// The description in the detail view on a real view model over the sample site on the fake Jira
// Cloud: opened for editing by a double click or its button, edited around what the editor cannot
// take, undone to the document it was given, and saved with the keys typed at once.
class TestDescriptionEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    // A double click anywhere on the rendered description opens its editor: on its text, which
    // takes clicks of its own, as in the gaps between its blocks.
    void descriptionOpensOnADoubleClickAnywhere_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("below");
        QTest::newRow("paragraph") << QStringLiteral("Sync the offline edits") << false;
        QTest::newRow("heading") << QStringLiteral("Rollout plan") << false;
        QTest::newRow("gap under the heading") << QStringLiteral("Rollout plan") << true;
        QTest::newRow("link") << QStringLiteral("release notes") << false;
        // An empty text: an issue without a description, double-clicked on "No description".
        QTest::newRow("no description") << QString() << false;
    }

    void descriptionOpensOnADoubleClickAnywhere()
    {
        QFETCH(QString, text);
        QFETCH(bool, below);
        Panel panel;
        OpenedLinks links;
        panel.site.addIssue(copyOfOrb7(panel.site, QStringLiteral("ORB-96"), [&](QJsonObject &fields) {
            fields.insert(QStringLiteral("description"),
                          text.isEmpty() ? QJsonValue::Null : planDescription());
        }));
        panel.show(QStringLiteral("ORB-96"));
        QPoint at;
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *none = panel.named(QStringLiteral("noDescription"));
            at = text.isEmpty()
                ? (none ? none->mapToScene(QPointF(8, none->height() / 2)).toPoint() : QPoint())
                : descriptionPoint(panel.named(QStringLiteral("descriptionReader")), text, below);
            return !at.isNull();
        }));
        QTest::mouseDClick(panel.window.get(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(panel.named(QStringLiteral("descriptionEditor")));
        QVERIFY(!panel.named(QStringLiteral("descriptionReader")));
    }

    // A single click on the rendered description opens no editor; on a link it opens the link.
    void descriptionLinkOpensOnASingleClick()
    {
        Panel panel;
        OpenedLinks links;
        panel.site.addIssue(copyOfOrb7(panel.site, QStringLiteral("ORB-96"), [](QJsonObject &fields) {
            fields.insert(QStringLiteral("description"), planDescription());
        }));
        panel.show(QStringLiteral("ORB-96"));
        QPoint link;
        QVERIFY(QTest::qWaitFor([&] {
            link = descriptionPoint(panel.named(QStringLiteral("descriptionReader")),
                                    QStringLiteral("release notes"), false);
            return !link.isNull();
        }));
        QTest::mouseClick(panel.window.get(), Qt::LeftButton, {}, link);
        QTRY_COMPARE(links.urls, QList<QUrl> {QUrl(QStringLiteral("https://notes.example.net/sync"))});
        QTest::mouseClick(panel.window.get(), Qt::LeftButton, {},
                          descriptionPoint(panel.named(QStringLiteral("descriptionReader")),
                                           QStringLiteral("Sync the offline edits"), false));
        QTest::mouseClick(panel.window.get(), Qt::LeftButton, {}, link);
        QTRY_COMPARE(links.urls.size(), 2);
        QVERIFY(!panel.named(QStringLiteral("descriptionEditor")));
        QVERIFY(panel.named(QStringLiteral("descriptionReader")));
    }

    void descriptionButtonPressedTwice_data()
    {
        // Double-clicked, the editor open or not before.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("editing");
        QTest::newRow("pencil: the editor opens and stays, nothing saved") << u"editDescription"_s << true;
        QTest::newRow("Cancel: the editor closes and stays closed") << u"cancelDescription"_s << false;
    }

    // A button of the description's heading pressed twice acts once: the second press neither
    // presses what took the button's place (Save under the pencil) nor counts as a double click
    // on the heading that opens the editor again.
    void descriptionButtonPressedTwice()
    {
        QFETCH(QString, button);
        QFETCH(bool, editing);
        Panel panel;
        panel.show(u"ORB-8"_s);
        if (button == u"cancelDescription"_s) {
            panel.clickNamed(u"editDescription"_s);
            QVERIFY(QTest::qWaitFor([&] { return panel.editorReady(u"descriptionEditorView"_s); }, 30000));
        }
        QQuickItem *pressed = nullptr;
        QVERIFY(
            QTest::qWaitFor([&] { return (pressed = panel.named(button)) && !pressed->size().isEmpty(); }));
        panel.doubleClickByHand(pressed);

        QCOMPARE(!!panel.named(u"descriptionEditor"_s), editing);
        QCOMPARE(!!panel.named(u"descriptionReader"_s), !editing);
        QCOMPARE(panel.model.editingFieldValue(),
                 editing ? IssueDetailViewModel::Description : IssueDetailViewModel::None);
        QVERIFY(!panel.model.isSaving());
        QVERIFY(panel.updates(u"ORB-8"_s).isEmpty());
    }

    // A description with a node of a shape the reader skips is edited around it, and saved with
    // that node as it came.
    void descriptionWithAnOddNodeIsEditedAroundIt_data()
    {
        QTest::addColumn<QByteArray>("oddNode");
        QTest::newRow("paragraph whose content is a text")
            << QByteArray(R"({"type": "paragraph", "content": "not a list"})");
        QTest::newRow("text whose text is a number")
            << QByteArray(R"({"type": "paragraph", "content": [{"type": "text", "text": 42}]})");
        QTest::newRow("list item whose content is an object") << QByteArray(
            R"({"type": "bulletList", "content": [{"type": "listItem", "content": {"type": "paragraph"}}]})");
    }

    void descriptionWithAnOddNodeIsEditedAroundIt()
    {
        QFETCH(QByteArray, oddNode);
        Panel panel;
        const auto description = [&](const QString &last) {
            return QJsonDocument::fromJson(R"({"type": "doc", "version": 1, "content": [
                {"type": "paragraph", "content": [{"type": "text", "text": "Before"}]}, )"
                                           + oddNode + R"(,
                {"type": "paragraph", "content": [{"type": "text", "text": ")"
                                           + last.toUtf8() + R"("}]}]})")
                .object();
        };
        panel.site.addIssue(copyOfOrb7(panel.site, QStringLiteral("ORB-97"), [&](QJsonObject &fields) {
            fields.insert(QStringLiteral("description"), description(QStringLiteral("After")));
        }));
        panel.show(QStringLiteral("ORB-97"));

        panel.clickNamed(QStringLiteral("editDescription"));
        panel.type(QStringLiteral(" and more"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const std::optional<ADFDocument> &draft = panel.model.draftDescription();
                return draft && draft->content.last().plainText() == QLatin1String("After and more");
            },
            30000));
        panel.clickNamed(QStringLiteral("saveDescription"));
        QVERIFY(
            QTest::qWaitFor([&] { return !panel.model.isSaving() && !panel.model.editingField(); }, 30000));
        QCOMPARE(panel.model.saveError(), std::nullopt);
        const QList<QJsonValue> updates = panel.updates(QStringLiteral("ORB-97"));
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates.first()[u"fields"][u"description"].toObject(),
                 description(QStringLiteral("After and more")));
    }

    // When the editor page fails to take the description, the editor closes and says why, the
    // reader stays, and nothing is sent.
    void descriptionThePageCannotTakeIsNotEditedBlind()
    {
        Panel panel;
        panel.show(QStringLiteral("ORB-8"));
        const std::optional<ADFDocument> loaded = panel.model.issue()->fields->description;
        panel.clickNamed(QStringLiteral("editDescription"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return panel.named(QStringLiteral("descriptionEditorView"))
                    && panel.named(QStringLiteral("descriptionEditorView"))->property("pageUsable").toBool();
            },
            30000));
        auto *coordinator =
            panel.named(QStringLiteral("descriptionEditorView"))->findChild<TipTapCoordinator *>();
        QVERIFY(coordinator && coordinator->page());
        const EditorPage::Result broken = QCoro::waitFor(coordinator->page()->evaluate(
            QStringLiteral("window.editorAPI.setADF = () => { throw new TypeError('(t.content || []).map is "
                           "not a function') }")));
        QVERIFY(broken.ok);

        // A document the application gives the editor, as a restored draft is.
        ADFDocument draft = *loaded;
        draft.content.append(ADFNode::paragraph({ADFNode::text(QStringLiteral("restored"))}));
        panel.model.setDraftDescription(draft);
        QTRY_COMPARE_WITH_TIMEOUT(
            panel.text(QStringLiteral("saveErrorText")),
            QStringLiteral(
                "The description cannot be edited here. Edit it in Jira: saving it here would replace it."),
            10000);
        QVERIFY(!panel.model.editingField());
        QVERIFY(!panel.named(QStringLiteral("descriptionEditor")));
        QVERIFY(panel.named(QStringLiteral("descriptionReader")));
        QVERIFY(!panel.named(QStringLiteral("saveDescription")));
        QVERIFY(panel.updates(QStringLiteral("ORB-8")).isEmpty());
    }

    // Undo in an editor stops at the document the application gave it: typing, then Ctrl+Z
    // twice, leaves that document, and what is typed next goes after its text.
    void undoStopsAtTheDocumentGiven_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("editorName");
        QTest::newRow("description as loaded")
            << QStringLiteral("editDescription") << QStringLiteral("descriptionEditorView");
        QTest::newRow("composer with a reply's quote")
            << QStringLiteral("replyButton") << QStringLiteral("commentEditorView");
    }

    void undoStopsAtTheDocumentGiven()
    {
        QFETCH(QString, opener);
        QFETCH(QString, editorName);
        Panel panel;
        panel.show(QStringLiteral("ORB-8"));
        panel.clickNamed(opener);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return panel.named(editorName) && panel.named(editorName)->property("pageUsable").toBool();
            },
            30000));
        const std::optional<ADFDocument> given = panel.editorDocument(editorName);
        QVERIFY(given && !given->content.isEmpty());
        const QString lastLine = given->content.last().plainText();
        const auto endsWith = [&](const QString &typed) {
            const std::optional<ADFDocument> shown = panel.editorDocument(editorName);
            return shown && shown->content.size() == given->content.size()
                && shown->content.last().plainText() == lastLine + typed;
        };
        panel.type(QStringLiteral("X"));
        QVERIFY(QTest::qWaitFor([&] { return endsWith(QStringLiteral("X")); }, 30000));
        auto *web = panel.named(editorName)->findChild<QQuickItem *>(QStringLiteral("editorWebView"));
        QVERIFY(web);
        QTRY_VERIFY(
            web->hasActiveFocus()
            || (panel.window->activeFocusItem() && web->isAncestorOf(panel.window->activeFocusItem())));

        QTest::keyClick(panel.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(panel.window.get(), Qt::Key_Z, Qt::ControlModifier);
        panel.type(QStringLiteral("Y"));
        QVERIFY2(QTest::qWaitFor([&] { return endsWith(QStringLiteral("Y")); }, 10000),
                 qPrintable(panel.editorDocument(editorName) ? panel.editorDocument(editorName)->plainText()
                                                             : QStringLiteral("no document")));
        QCOMPARE(panel.editorDocument(editorName)->content.first(), given->content.first());
    }

    void keysTypedAtOnceGoIntoTheDescription_data()
    {
        QTest::addColumn<QString>("key");
        // The pencil is pressed as soon as it is drawn, while the panel is still being made.
        QTest::addColumn<bool>("panelJustOpened");
        QTest::newRow("description, panel made") << u"ORB-8"_s << false;
        QTest::newRow("no description, panel made") << u"ORB-9"_s << false;
        QTest::newRow("description, panel just opened") << u"ORB-8"_s << true;
        QTest::newRow("no description, panel just opened") << u"ORB-9"_s << true;
    }

    // The pencil, then typing at once, long before the editor's page is ready: the keys go into
    // the description and press no button, so nothing is sent until Save, which sends them.
    void keysTypedAtOnceGoIntoTheDescription()
    {
        QFETCH(QString, key);
        QFETCH(bool, panelJustOpened);
        Panel panel(panelJustOpened ? key : QString());
        if (!panelJustOpened)
            panel.show(key);
        // The last line's text, which the keys follow.
        const auto lastLine = [](const QJsonValue &description) {
            const auto document = description.isObject()
                ? std::optional(JsonReader(description).decode<ADFDocument>())
                : std::nullopt;
            return document && !document->content.isEmpty() ? document->content.last().plainText()
                                                            : QString();
        };
        const QString before = lastLine(panel.site.issue(key)[u"fields"][u"description"]);
        QQuickItem *pencil = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (pencil = panel.named(u"editDescription"_s)) && !pencil->size().isEmpty(); },
            10000));
        panel.click(pencil);
        panel.type(u"a b c"_s);
        QVERIFY(!panel.editorReady(u"descriptionEditorView"_s));

        QVERIFY(QTest::qWaitFor(
            [&] {
                const std::optional<ADFDocument> &draft = panel.model.draftDescription();
                return draft && draft->content.last().plainText() == before + u"a b c"_s;
            },
            30000));
        QVERIFY(panel.updates(key).isEmpty());
        panel.clickNamed(u"saveDescription"_s);
        QVERIFY(
            QTest::qWaitFor([&] { return !panel.model.isSaving() && !panel.model.editingField(); }, 30000));
        const QList<QJsonValue> updates = panel.updates(key);
        QCOMPARE(updates.size(), 1);
        QCOMPARE(lastLine(updates.first()[u"fields"][u"description"]), before + u"a b c"_s);
    }

    void keysAfterSavePressNothing_data()
    {
        // Pressed to save, or empty for Return in the field.
        QTest::addColumn<QString>("saveButton");
        QTest::addColumn<bool>("description");
        QTest::newRow("description, Save") << u"saveDescription"_s << true;
        QTest::newRow("summary, Save") << u"saveButton"_s << false;
        QTest::newRow("summary, Return") << QString() << false;
    }

    // Saved, the edit ends and its editor and buttons go; keys typed next neither edit nor press
    // what went: a space does not press Save again, Return does not save the field again.
    void keysAfterSavePressNothing()
    {
        QFETCH(QString, saveButton);
        QFETCH(bool, description);
        Panel panel;
        panel.show(u"ORB-8"_s);
        if (description) {
            panel.clickNamed(u"editDescription"_s);
            QVERIFY(QTest::qWaitFor([&] { return panel.editorReady(u"descriptionEditorView"_s); }, 30000));
        } else {
            panel.doubleClick(panel.named(u"summaryText"_s));
            QTRY_VERIFY(panel.named(u"summaryField"_s) && panel.named(u"summaryField"_s)->hasActiveFocus());
        }
        panel.type(u" neu"_s);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return description ? panel.model.draftDescription()
                        && panel.model.draftDescription()->plainText().endsWith(u" neu"_s)
                                   : panel.model.draftSummary().endsWith(u" neu"_s);
            },
            30000));
        if (saveButton.isEmpty())
            QTest::keyClick(panel.window.get(), Qt::Key_Return);
        else
            panel.clickNamed(saveButton);
        QVERIFY(
            QTest::qWaitFor([&] { return !panel.model.isSaving() && !panel.model.editingField(); }, 30000));
        QCOMPARE(panel.updates(u"ORB-8"_s).size(), 1);

        panel.type(u" x "_s);
        QTest::keyClick(panel.window.get(), Qt::Key_Return);
        QVERIFY(!panel.model.isSaving());
        QVERIFY(waitForHeldAnswers(panel.server, std::chrono::milliseconds(0)));
        QCOMPARE(panel.updates(u"ORB-8"_s).size(), 1);
    }

    // Edited in the editor and saved, a description of 20,000 paragraphs led by blocks of every
    // kind goes back as it came but for the paragraph typed in.
    void hugeDescriptionIsSavedAsItCameButForTheEdit()
    {
        Panel panel;
        const auto paragraph = [](const QString &text) {
            return QJsonObject {{"type", "paragraph"},
                                {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", text}}}}};
        };
        QJsonArray blocks =
            QJsonValue(panel.site.issue(QStringLiteral("ORB-4")))[u"fields"][u"description"][u"content"]
                .toArray();
        for (int i = 1; i <= 20000; ++i)
            blocks.append(paragraph(QStringLiteral("Paragraph %1").arg(i)));
        panel.site.addIssue(copyOfOrb7(panel.site, QStringLiteral("ORB-951"), [&](QJsonObject &fields) {
            fields.insert(QStringLiteral("description"),
                          QJsonObject {{"type", "doc"}, {"version", 1}, {"content", blocks}});
        }));
        panel.show(QStringLiteral("ORB-951"));

        // The caret goes after the last text.
        panel.clickNamed(QStringLiteral("editDescription"));
        QVERIFY(QTest::qWaitFor([&] { return panel.editorReady(QStringLiteral("descriptionEditorView")); },
                                testBound(30000)));
        panel.type(QStringLiteral("!"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const std::optional<ADFDocument> &draft = panel.model.draftDescription();
                return draft && draft->content.last().plainText() == QLatin1String("Paragraph 20000!");
            },
            testBound(30000)));
        panel.clickNamed(QStringLiteral("saveDescription"));
        QVERIFY(QTest::qWaitFor([&] { return !panel.model.isSaving() && !panel.model.editingField(); },
                                testBound(30000)));
        QCOMPARE(panel.model.saveError(), std::nullopt);

        const QList<QJsonValue> updates = panel.updates(QStringLiteral("ORB-951"));
        QCOMPARE(updates.size(), 1);
        QJsonArray expected = blocks;
        expected.replace(expected.size() - 1, paragraph(QStringLiteral("Paragraph 20000!")));
        const QJsonArray sent = updates.first()[u"fields"][u"description"][u"content"].toArray();
        QCOMPARE(sent.size(), expected.size());
        for (qsizetype block = 0; block < expected.size(); ++block)
            QVERIFY2(sent.at(block) == expected.at(block), qPrintable(QString::number(block)));
    }
};

int main(int argc, char *argv[])
{
    return execWithWebEngine<TestDescriptionEditing>(argc, argv);
}
#include "tst_descriptionediting.moc"
