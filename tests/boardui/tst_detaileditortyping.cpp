#include "ADFDocument.h"
#include "CommentComposer.h"
#include "EditorPage.h"
#include "IssueDetailViewModel.h"
#include "LateEditorPage.h"
#include "MainWindowTestCase.h"
#include "ScenePictures.h"
#include "TipTapCoordinator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>
#include <QtQuickTest/quicktest.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

// Keys typed into the detail panel's editors at once, in the whole application, while their
// pages are late to answer: what the box shows meanwhile, and what a press right after sends.
class TestDetailEditorTyping : public MainWindowTestCase
{
    Q_OBJECT

private:
    static QPoint centreOf(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // The text the named editor's page draws, a line for each paragraph; empty while there is no
    // ready page.
    static QString editorLines(const DemoSession &session, const QString &editorName)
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

    // Whether the grab of the window draws a line of underscores inside the item: a run of dark
    // pixels in one row, longer than any letter or word the sample site's texts draw.
    static bool drawsUnderscores(QQuickWindow *window, QQuickItem *item)
    {
        return QQuickTest::qWaitForPolish(window) && drawsDarkLine(window->grabWindow(), item, 80);
    }

private slots:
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
        DemoSession session(chosenBoard());
        openIssue(session, key);
        clickShown(session, u"commentPlaceholder"_s);
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT((why = whyEditorNotReady(session, editor)).isEmpty(), qPrintable(why),
                                  30000);
        QQuickItem *box = shown(session, editor);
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
                                     && editorLines(session, editor).isEmpty(),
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
        QTest::newRow("a line break first")
            << u"ORB-1"_s << u"\nEins"_s << u"Goal"_s << u"Design notes: offline list brief.\nEins"_s;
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
        DemoSession session(chosenBoard());
        openIssue(session, key);
        clickShown(session, u"descriptionReader"_s, true);
        QQuickItem *box = shown(session, editor);
        QVERIFY2(box, "the double click did not open the editor");
        QPointer<LateEditorPage> late = new LateEditorPage(box);
        QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        type(session, typed);

        QString drawn;
        QTRY_VERIFY2_WITH_TIMEOUT((drawn = drawnTexts(box)).endsWith(shownEnd), qPrintable(drawn), 10000);
        QCOMPARE(drawn.count(typed.section(u'\n', -1)), 1);
        QVERIFY(!box->property("pageUsable").toBool());

        late->release();
        QString page;
        QTRY_VERIFY2_WITH_TIMEOUT((page = editorLines(session, editor)).endsWith(shownEnd), qPrintable(page),
                                  30000);
        QVERIFY2(page.startsWith(firstLine), qPrintable(page));
        QCOMPARE(page.count(typed.section(u'\n', -1)), 1);
    }

    // The description's page takes over from the box where the box showed it: the keys typed at
    // the end of a description taller than the box stay in sight, with the caret after them.
    void descriptionPageTakesOverWhereTheBoxWas()
    {
        const QString editor = u"descriptionEditorView"_s;
        DemoSession session(chosenBoard());
        openIssue(session, u"ORB-1"_s);
        clickShown(session, u"descriptionReader"_s, true);
        QQuickItem *box = shown(session, editor);
        QVERIFY2(box, "the double click did not open the editor");
        QPointer<LateEditorPage> late = new LateEditorPage(box);
        QVERIFY2(late->isHolding(), "the page was ready before it could be made late");
        type(session, QString(40, u'_'));
        QTRY_VERIFY2_WITH_TIMEOUT(drawsUnderscores(session.window(), box), "the box does not show the keys",
                                  10000);

        late->release();
        auto *held = box->findChild<QQuickItem *>(u"heldKeys"_s);
        QVERIFY(held);
        QTRY_VERIFY_WITH_TIMEOUT(box->property("pageUsable").toBool() && !held->isVisible()
                                     && editorLines(session, editor).endsWith(QString(40, u'_')),
                                 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(drawsUnderscores(session.window(), box), "the page does not show the keys",
                                  10000);
        // The caret is after them: the next key lands there.
        type(session, u"x"_s);
        QTRY_VERIFY_WITH_TIMEOUT(editorLines(session, editor).endsWith(QString(40, u'_') + u'x'), 10000);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestDetailEditorTyping>(argc, argv);
}
#include "tst_detaileditortyping.moc"
