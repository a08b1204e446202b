#include "ADFDocument.h"
#include "BoardViewModel.h"
#include "CommentComposer.h"
#include "DemoSession.h"
#include "EditorPage.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "MainViewModel.h"
#include "TipTapCoordinator.h"
#include "WebEngineStartup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

// Keys typed into the detail panel's editors at once, in the whole application, while their
// pages are late to answer: what the box shows meanwhile, and what a press right after sends.
class TestDetailEditorTyping : public QObject
{
    Q_OBJECT

private:
    // The visible item of this name in the window.
    static QQuickItem *shown(const DemoSession &session, const QString &name)
    {
        return findItem(session.window()->contentItem(),
                        [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
    }

    static QPoint centreOf(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // Clicks the named item in its middle (twice: a double click), once it is shown.
    static void clickShown(const DemoSession &session, const QString &name, bool twice = false)
    {
        QQuickItem *target = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((target = shown(session, name)) && target->height() > 0, qPrintable(name),
                                  10000);
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        if (twice)
            QTest::mouseDClick(session.window(), Qt::LeftButton, {}, centreOf(target));
        else
            QTest::mouseClick(session.window(), Qt::LeftButton, {}, centreOf(target));
    }

    // The board of ORB, wide, with `key` opened in the detail panel and loaded with its comments.
    static void openIssue(const DemoSession &session, const QString &key)
    {
        session.window()->resize(1800, 1400);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QVERIFY(session.waitForBoard());
        QVERIFY(QTest::qWaitForWindowActive(session.window()));
        QTRY_VERIFY(boardColumnsBuilt(session.window()->contentItem()));
        clickShown(session, u"card:"_s + key);
        QTRY_COMPARE(session.board()->property("selectedIssueKey").toString(), key);
        IssueDetailViewModel *detail = detailViewModel(session);
        QTRY_VERIFY_WITH_TIMEOUT(
            detail->issueKey() == key && !detail->isLoadingIssue() && !detail->isLoadingComments(), 10000);
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
    }

    static IssueDetailViewModel *detailViewModel(const DemoSession &session)
    {
        return qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel())
            ->issueDetailViewModel();
    }

    // The text's keys at full speed; "\n" is Return.
    static void type(const DemoSession &session, const QString &text)
    {
        for (const QChar character : text) {
            if (character == u'\n')
                QTest::keyClick(session.window(), Qt::Key_Return);
            else
                QTest::keyClick(session.window(), character.toLatin1());
        }
    }

    // The text the named editor's page draws; empty while there is no ready page.
    static QString editorText(const DemoSession &session, const QString &editorName)
    {
        QQuickItem *editor = shown(session, editorName);
        auto *coordinator = editor ? editor->findChild<TipTapCoordinator *>() : nullptr;
        if (!coordinator || !coordinator->isReady() || !coordinator->navigationComplete())
            return {};
        const EditorPage::Result result = QCoro::waitFor(
            coordinator->page()->evaluate(u"document.querySelector('.ProseMirror').innerText"_s));
        // A paragraph's margin is a line of its own in the page's text.
        return result.ok ? result.value.toString().replace(QRegularExpression(u"\n+"_s), u"\n"_s).trimmed()
                         : QString();
    }

    // The texts drawn inside the item's rectangle, in the order the item holds them, one line each.
    static QString drawnTexts(QQuickItem *box)
    {
        const QRectF area = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        QStringList texts;
        findItem(box, [&](QQuickItem *item) {
            const bool isText = item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
            const QRectF drawn = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (isText && item->isVisible() && item->opacity() > 0 && area.contains(drawn)) {
                const QString text = item->property("text").toString();
                texts.append(item->property("textFormat").toInt() == Qt::PlainText
                                 ? text
                                 : QTextDocumentFragment::fromHtml(text).toPlainText());
            }
            return false;
        });
        return texts.join(u'\n');
    }

    // The comments posted to `key`, by the text of their bodies.
    static QStringList postedComments(const DemoSession &session, const QString &key)
    {
        QStringList texts;
        for (const auto &request : session.server.receivedRequests(
                 "POST", session.site.platformPattern(u"issue/%1/comment"_s.arg(key))))
            texts.append(
                ADFDocument::fromJson(JsonReader(request.json().toObject().value(QLatin1String("body"))))
                    .plainText());
        return texts;
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(u"Fusion"_s); }

    void addCommentRightAfterTheKeys_data()
    {
        QTest::addColumn<QString>("text");
        // Pasted with Ctrl+V from the clipboard; else typed at full speed.
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<bool>("doubleClick");
        const QString sentence = u"Eingefügt: Maße 1½ × 2 – Straße 12"_s;
        QTest::newRow("typed") << u"Schnell d0 1"_s << false << false;
        QTest::newRow("typed, a double click") << u"Schnell d0 1"_s << false << true;
        QTest::newRow("+1") << u"+1"_s << false << false;
        QTest::newRow("pasted") << sentence << true << false;
        QTest::newRow("pasted, a double click") << sentence << true << true;
    }

    // "Add Comment" pressed at once after keys typed or a paste into the ready, empty box, with
    // the pointer resting on it and the page late to tell its edit, posts exactly what the box
    // holds, once.
    void addCommentRightAfterTheKeys()
    {
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(bool, doubleClick);
        const QString key = u"ORB-8"_s;
        const QString editor = u"commentEditorView"_s;
        DemoSession session({{u"selectedProjectKey"_s, u"ORB"_s}, {u"selectedBoardId"_s, 1}});
        openIssue(session, key);
        clickShown(session, u"commentPlaceholder"_s);
        QQuickItem *box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = shown(session, editor)) && box->property("pageUsable").toBool()
                && !propertyOf(shown(session, u"editorKeyHolder"_s), "handingOver").toBool()
                && box->findChild<QQuickItem *>(u"editorWebView"_s)->hasActiveFocus(),
            30000);
        QQuickItem *addComment = shown(session, u"addComment"_s);
        QVERIFY(addComment);
        QCOMPARE(addComment->property("enabled"), QVariant(false));
        QPointer<LateEditorPage> late = new LateEditorPage(box);
        QTest::mouseMove(session.window(), centreOf(addComment));

        if (pasted) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(session.window(), Qt::Key_V, Qt::ControlModifier);
        } else {
            type(session, text);
        }
        if (doubleClick)
            QTest::mouseDClick(session.window(), Qt::LeftButton, {}, centreOf(addComment));
        else
            QTest::mouseClick(session.window(), Qt::LeftButton, {}, centreOf(addComment));

        QTRY_COMPARE_WITH_TIMEOUT(postedComments(session, key), QStringList {text}, 10000);
        // The box empties once the comment is there, also after the page told its edit at last;
        // nothing more is posted.
        late->release();
        CommentComposer *composer = detailViewModel(session)->composer();
        QTRY_VERIFY_WITH_TIMEOUT(!composer->isSubmittingComment() && composer->isCommentEmpty()
                                     && editorText(session, editor).isEmpty(),
                                 10000);
        QCOMPARE(addComment->property("enabled"), QVariant(false));
        QCOMPARE(postedComments(session, key), QStringList {text});
    }

    void descriptionShowsWhileItsPageLoads_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        // The description's first line as the page shows it, and the end of what the box shows:
        // the description's last line with the keys after it.
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("shownEnd");
        QTest::newRow("one paragraph")
            << u"ORB-6"_s << u"Hallo1"_s << u"A queued rename"_s
            << u"A queued rename or check of an item that another device deleted must be dropped, not "
               "resurrect the item.Hallo1"_s;
        QTest::newRow("taller than the box, a line more")
            << u"ORB-1"_s << u"Hallo\nEins"_s << u"Goal"_s
            << u"Design notes: offline list brief.Hallo\nEins"_s;
        QTest::newRow("no description") << u"ORB-40"_s << u"Hallo1"_s << QString() << u"Hallo1"_s;
    }

    // While the description editor's page loads after a double click, the box shows the
    // description with the keys typed at once after it, where the page puts them; the page, ready
    // at last, holds both.
    void descriptionShowsWhileItsPageLoads()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, firstLine);
        QFETCH(QString, shownEnd);
        const QString editor = u"descriptionEditorView"_s;
        DemoSession session({{u"selectedProjectKey"_s, u"ORB"_s}, {u"selectedBoardId"_s, 1}});
        openIssue(session, key);
        clickShown(session, u"descriptionReader"_s, true);
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = shown(session, editor)));
        QPointer<LateEditorPage> late = new LateEditorPage(box);
        QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        type(session, typed);

        QString drawn;
        QTRY_VERIFY2_WITH_TIMEOUT((drawn = drawnTexts(box)).endsWith(shownEnd), qPrintable(drawn), 10000);
        QCOMPARE(drawn.count(typed.section(u'\n', -1)), 1);
        QVERIFY(!box->property("pageUsable").toBool());

        late->release();
        QString page;
        QTRY_VERIFY2_WITH_TIMEOUT((page = editorText(session, editor)).endsWith(shownEnd), qPrintable(page),
                                  30000);
        QVERIFY2(page.startsWith(firstLine), qPrintable(page));
        QCOMPARE(page.count(typed.section(u'\n', -1)), 1);
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestDetailEditorTyping test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_detaileditortyping.moc"
