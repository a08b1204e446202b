#include "AppCommands.h"
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "WebEngineStartup.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

// Names on the sample site made into markup, as any Jira user can name a status, an epic or a
// board. The replacements stay inside JSON strings.
const QList<std::pair<QByteArray, QByteArray>> markupNames = {
    {"Orbelle App", "Orbelle <b>App</b>"},
    {"ORB board", "ORB <i>board</i>"},
    {"\"name\": \"Done\"", "\"name\": \"Done<img src=x>\""},
    {"\"name\": \"In Review\"", "\"name\": \"In <font color=red>Review</font>\""},
    {"Offline mode for the shopping list", "Offline <b>mode</b> for the shopping list"},
    {"Dev Raghunathan", "Dev <b>Raghunathan</b>"},
    {"\"offline\"", "\"off<b>line</b>\""},
    {"Unit tests for the replay queue", "Unit <b>tests</b> for the replay queue"},
    {"\"name\": \"Task\"", "\"name\": \"Task<img src=x>\""},
    {"\"name\": \"Medium\"", "\"name\": \"Medium<img src=x>\""},
    {"\"value\": \"Lantern\"", "\"value\": \"Lantern<img src=x>\""},
};

const QStringList markupMarks = {"<b>", "<i>", "<img", "<font"};

// The sample site with markup in its names, in a folder of its own.
void writeMarkupSite(const QString &target)
{
    const QDir source(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR));
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString copy = QDir(target).filePath(source.relativeFilePath(path));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray content = in.readAll();
        if (path.endsWith(QLatin1String(".json"))) {
            for (const auto &[name, markup] : markupNames)
                content.replace(name, markup);
        }
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
}

// Whether the item is of the class or derives from it. Asked of its meta-object, not with
// inherits(): the web engine's item comes from a library without run-time type information,
// which the undefined-behaviour checks cannot follow into QObject's inline code.
bool isA(QQuickItem *item, const char *className)
{
    for (const QMetaObject *type = item->metaObject(); type; type = type->superClass()) {
        if (qstrcmp(type->className(), className) == 0)
            return true;
    }
    return false;
}

// Every text item that holds one of the marks and would render it as markup.
QStringList renderedMarkup(QQuickItem *root)
{
    QStringList found;
    findItem(root, [&](QQuickItem *item) {
        if (!item->isVisible() || !(isA(item, "QQuickText") || isA(item, "QQuickTextEdit")))
            return false;
        const QString text = item->property("text").toString();
        const bool marked = std::any_of(markupMarks.cbegin(), markupMarks.cend(),
                                        [&](const QString &mark) { return text.contains(mark); });
        constexpr int plainText = 0;
        if (marked && item->property("textFormat").toInt() != plainText)
            found.append(text);
        return false;
    });
    return found;
}

QQuickWindow *createSheetWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->title() == QLatin1String("Create Issue"))
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

QStringList shownTexts(QQuickItem *root)
{
    QStringList texts;
    findItem(root, [&](QQuickItem *item) {
        if (item->isVisible() && isA(item, "QQuickText"))
            texts.append(item->property("text").toString());
        return false;
    });
    return texts;
}

} // namespace

// Names from the service are text, whatever they hold: a status, summary, epic, user, label,
// project or board name with markup is shown as written in every view of the board, menus and
// pickers included, and never crashes the application.
class TestServiceText : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_site;

    static QQuickItem *root(const DemoSession &session) { return session.window()->contentItem(); }

    static void expectPlain(const DemoSession &session, const char *where)
    {
        expectPlain(root(session), where);
    }

    static void expectPlain(QQuickItem *root, const char *where)
    {
        const QStringList markup = renderedMarkup(root);
        QVERIFY2(markup.isEmpty(),
                 qPrintable(
                     QStringLiteral("%1: %2").arg(QLatin1String(where), markup.join(QLatin1String(" | ")))));
    }

    static QQuickItem *itemWithText(const DemoSession &session, const QString &text)
    {
        return findItem(root(session), [&](QQuickItem *item) {
            return item->isVisible() && item->property("text").toString() == text;
        });
    }

    static void clickOn(const DemoSession &session, QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(session.window(), button, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        writeMarkupSite(m_site.path());
    }

    void boardMenusAndPickersShowNamesAsText()
    {
        DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                             {QStringLiteral("selectedBoardId"), 1},
                             {QStringLiteral("cardConfig.showLabels"), true},
                             {QStringLiteral("cardConfig.showEpic"), true}},
                            m_site.path());
        session.window()->resize(2000, 900);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QVERIFY(session.waitForBoard());
        QTRY_VERIFY(
            shownTexts(root(session)).contains(QStringLiteral("Unit <b>tests</b> for the replay queue")));
        expectPlain(session, "board");

        // The card menu lists the statuses the issue can move to.
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = findItem(root(session), [](QQuickItem *item) {
                         return item->objectName() == QLatin1String("card:ORB-5") && item->isVisible()
                             && item->property("dropInsertion").isValid();
                     })));
        QTest::qWait(200);
        clickOn(session, card, Qt::RightButton);
        QQuickItem *changeStatus = nullptr;
        QTRY_VERIFY((changeStatus = itemWithText(session, QStringLiteral("Change status"))));
        clickOn(session, changeStatus);
        QTRY_VERIFY(shownTexts(root(session)).contains(QStringLiteral("Done<img src=x>")));
        expectPlain(session, "card menu");
        QTest::keyClick(session.window(), Qt::Key_Escape);
        QTest::keyClick(session.window(), Qt::Key_Escape);

        for (const char *strategy : {"epic", "assignee"}) {
            session.board()->setSwimlaneStrategyName(QString::fromLatin1(strategy));
            QTest::qWait(100);
            expectPlain(session, strategy);
        }
        session.board()->setSwimlaneStrategyName(QStringLiteral("none"));

        // The pickers of the sidebar.
        for (const char *picker : {"projectPicker", "boardPicker"}) {
            QQuickItem *combo = findItemByName(root(session), QString::fromLatin1(picker));
            QVERIFY2(combo, picker);
            clickOn(session, combo);
            QTRY_VERIFY(combo->property("popup").value<QObject *>()->property("opened").toBool());
            QTest::qWait(100);
            expectPlain(session, picker);
            QTest::keyClick(session.window(), Qt::Key_Escape);
            QTRY_VERIFY(!combo->property("popup").value<QObject *>()->property("opened").toBool());
        }
    }

    // The create sheet's menus of issue types, priorities and a further field's options.
    void createSheetMenusShowNamesAsText()
    {
        DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                             {QStringLiteral("selectedBoardId"), 1}},
                            m_site.path());
        QVERIFY(session.waitForBoard());
        session.app().commands()->setShowCreateIssueSheet(true);
        QQuickWindow *sheet = nullptr;
        QTRY_VERIFY((sheet = createSheetWindow()));
        QObject *model = sheet->property("viewModel").value<QObject *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(
            model->property("hasCreateMeta").toBool() && !model->property("isLoadingMeta").toBool(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));

        const QList<std::pair<const char *, QString>> menus = {
            {"issueTypePicker", QStringLiteral("Task<img src=x>")},
            {"priorityPicker", QStringLiteral("Medium<img src=x>")},
            {"selectControl", QStringLiteral("Lantern<img src=x>")},
        };
        for (const auto &[picker, name] : menus) {
            QQuickItem *combo = findItem(sheet->contentItem(), [&](QQuickItem *item) {
                return item->objectName() == QLatin1String(picker) && item->isVisible();
            });
            QVERIFY2(combo, picker);
            QObject *popup = combo->property("popup").value<QObject *>();
            QMetaObject::invokeMethod(popup, "open");
            QTRY_VERIFY(popup->property("opened").toBool());
            QTRY_VERIFY2(shownTexts(sheet->contentItem()).contains(name), picker);
            expectPlain(sheet->contentItem(), picker);
            QMetaObject::invokeMethod(popup, "close");
            QTRY_VERIFY(!popup->property("opened").toBool());
        }
    }
};

int main(int argc, char *argv[])
{
    // The create sheet's description editor is a web view: its engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestServiceText test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_servicetext.moc"
