#include "AppCommands.h"
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "ScenePictures.h"
#include "WebEngineStartup.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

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

// Names and texts on the sample site with the controls that make letters show in another order:
// overrides, isolates and embeddings, some left open, and the direction marks. A summary, an
// epic's summary, a label and a field's value among them. The escapes are JSON's.
const QList<std::pair<QByteArray, QByteArray>> reorderingNames = {
    {"Checked items reappear after the app comes back online", "Checked items in Orbelle 1.5\\u202egnp.exe"},
    {"Offline mode for the shopping list", "Offline mode \\u2066for\\u2069 the \\u2068shopping\\u200e list"},
    {"\"value\": \"Hearth\"", "\"value\": \"Hea\\u202drth\\u202c\""},
    {"\"Offline list\"", "\"Offline \\u202elist\""},
    {"Orbelle App", "Orbelle \\u202eApp"},
    {"ORB board", "ORB \\u2067board"},
    {"Selected for Development", "Selected for \\u202bDevelopment"},
    {"\"name\": \"Blocked\"", "\"name\": \"Blo\\u202ecked\""},
    {"Maren Achterberg", "Maren \\u202eAchterberg\\u200f"},
    {"\"offline\"", "\"off\\u061cline\""},
    {"\"1.5.0\"", "\"\\u202e1.5.0\""},
    {"\"name\": \"Reporter\"", "\"name\": \"Reporter\\u202egnp.exe\""},
};

// Names on the sample site that break their line: a column, ORB-8's assignee and reporter, and
// ORB-7's attachment.
const QList<std::pair<QByteArray, QByteArray>> lineBreakingNames = {
    {"Selected for Development", "Selected for\\nDevelopment"},
    {"Dev Raghunathan", "Dev\\nRaghunathan"},
    {"Ines Calloway", "Ines\\r\\nCalloway"},
    {"offline-banner-mock.png", "offline-banner\\u2028mock.png"},
};

// A name as long as Jira lets it be: `seed` over and over, cut at `length`.
QByteArray longName(const QByteArray &seed, int length)
{
    QByteArray name;
    while (name.size() < length)
        name += seed;
    name.truncate(length);
    return name.trimmed();
}

QByteArray quoted(const QByteArray &text)
{
    return '"' + text + '"';
}

// Names on the sample site as long as Jira takes them, some without a space to break at:
// statuses (a column's name among them), people, labels, a component, a version, a field's
// value, an attachment, the project and the board; a summary of the longest Jira takes and one forty times
// longer.
const QList<std::pair<QByteArray, QByteArray>> longNames = {
    {"\"Selected for Development\"", quoted(longName("Selected for Development ", 255))},
    {"\"name\": \"Done\"", "\"name\": " + quoted(longName("DoneAndDusted", 255))},
    {"\"Dev Raghunathan\"", quoted(longName("Dev Raghunathan ", 300))},
    {"\"Ines Calloway\"", quoted(longName("InesCalloway", 300))},
    {"\"Maren Achterberg\"", quoted(longName("MarenAchterberg", 255))},
    {"\"offline\"", quoted(longName("offline", 255))},
    {"\"a11y\"", quoted(longName("a11y", 255))},
    {"\"Shopping list\"", quoted(longName("ShoppingList", 255))},
    {"\"1.5.0\"", quoted(longName("1.5.0-", 255))},
    {"\"offline-banner-mock.png\"", quoted(longName("offline-banner-mock-", 251) + ".png")},
    {"\"value\": \"Lantern\"", "\"value\": " + quoted(longName("Lantern", 255))},
    {"\"Orbelle App\"", quoted(longName("Orbelle App ", 80))},
    {"\"ORB board\"", quoted(longName("ORB board ", 255))},
    {"\"Handle replay of items deleted on another device\"",
     quoted(longName("Handle replay of items deleted on another device ", 255))},
    {"\"Cache the shopping list locally for offline use\"",
     quoted(longName("Cache the shopping list locally for offline use ", 10000))},
};

// The sample site with the names replaced, in a folder of its own.
void writeSite(const QString &target, const QList<std::pair<QByteArray, QByteArray>> &names)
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
            for (const auto &[name, replacement] : names)
                content.replace(name, replacement);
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

bool isDirectionControl(QChar character)
{
    const char16_t code = character.unicode();
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

// The text of every visible text item and text field: labels, menu entries, a combo box's
// shown choice.
QStringList visibleTexts(QQuickItem *root)
{
    QStringList texts;
    findItem(root, [&](QQuickItem *item) {
        if (item->isVisible() && (isA(item, "QQuickText") || isA(item, "QQuickTextInput")))
            texts.append(item->property("text").toString());
        return false;
    });
    return texts;
}

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QString describe(QQuickItem *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    const QString text = item->property("text").toString();
    return text.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : text.left(24);
}

// The items shown under `box` that reach past its left or right edge.
QStringList pastTheEdges(QQuickItem *box)
{
    const QRectF bounds = sceneRect(box);
    QStringList found;
    findItem(box, [&](QQuickItem *item) {
        if (item != box && item->isVisible() && item->width() > 0 && item->height() > 0) {
            const QRectF area = sceneRect(item);
            if (area.left() < bounds.left() - 0.5 || area.right() > bounds.right() + 0.5)
                found.append(describe(item));
        }
        return false;
    });
    return found;
}

// The pairs of texts shown under `box` that are drawn over each other.
QStringList overlappingTexts(QQuickItem *box)
{
    QList<QQuickItem *> texts;
    findItem(box, [&](QQuickItem *item) {
        if (item->isVisible() && isA(item, "QQuickText") && !item->property("text").toString().isEmpty())
            texts.append(item);
        return false;
    });
    QStringList found;
    for (qsizetype one = 0; one < texts.size(); ++one) {
        for (qsizetype other = one + 1; other < texts.size(); ++other) {
            const QRectF common = sceneRect(texts[one]).intersected(sceneRect(texts[other]));
            if (common.width() > 1 && common.height() > 1)
                found.append(describe(texts[one]) + QLatin1String(" over ") + describe(texts[other]));
        }
    }
    return found;
}

// The long texts (of 80 characters or more) shown under `root` with the object name, those cut
// with an ellipsis and those shown whole.
struct LongTexts
{
    QStringList cut;
    QStringList whole;
};

LongTexts longTexts(QQuickItem *root, const QString &objectName)
{
    LongTexts found;
    findItem(root, [&](QQuickItem *item) {
        const QString text = item->property("text").toString();
        if (item->isVisible() && item->objectName() == objectName && text.size() >= 80)
            (item->property("truncated").toBool() ? found.cut : found.whole).append(text.left(24));
        return false;
    });
    return found;
}

// The pixels a grab of the window shows of `item`; null when part of it lies outside the window.
QImage drawnPixels(QQuickItem *item, const QImage &grab)
{
    const QRect area = pixelsOf(item, grab);
    return area.isEmpty() || !grab.rect().contains(area) ? QImage() : grab.copy(area);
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
    QTemporaryDir m_reorderingSite;
    QTemporaryDir m_lineBreakingSite;
    QTemporaryDir m_longSite;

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

    // The long site's board with the cards' labels and versions, and the panel at its narrowest.
    static QVariantMap longSitePreferences()
    {
        return {{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                {QStringLiteral("selectedBoardId"), 1},
                {QStringLiteral("cardConfig.showLabels"), true},
                {QStringLiteral("cardConfig.showFixVersion"), true},
                {QStringLiteral("ui.detailPanelWidth"), 380}};
    }

    // The window tall enough for an issue's comments to show without scrolling, once the board
    // shows its cards laid out.
    static bool showLongSite(const DemoSession &session)
    {
        session.window()->resize(2000, 1400);
        return QTest::qWaitForWindowExposed(session.window()) && session.waitForBoard()
            && QTest::qWaitFor([&] { return boardColumnsBuilt(root(session)); })
            && QQuickTest::qWaitForPolish(session.window());
    }

    static QQuickItem *shownItem(const DemoSession &session, const QString &objectName)
    {
        return findItem(root(session), [&](QQuickItem *item) {
            return item->objectName() == objectName && item->isVisible();
        });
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
        writeSite(m_site.path(), markupNames);
        writeSite(m_reorderingSite.path(), reorderingNames);
        writeSite(m_lineBreakingSite.path(), lineBreakingNames);
        writeSite(m_longSite.path(), longNames);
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
        QTRY_VERIFY(boardColumnsBuilt(root(session)));
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        clickOn(session, card, Qt::RightButton);
        QQuickItem *changeStatus = nullptr;
        QTRY_VERIFY((changeStatus = itemWithText(session, QStringLiteral("Change status"))));
        clickOn(session, changeStatus);
        QTRY_VERIFY(shownTexts(root(session)).contains(QStringLiteral("Done<img src=x>")));
        expectPlain(session, "card menu");
        QTest::keyClick(session.window(), Qt::Key_Escape);
        QTest::keyClick(session.window(), Qt::Key_Escape);

        // Each lane strategy, once its lanes are headed by the names it groups by.
        const QList<std::pair<const char *, QString>> strategies = {
            {"epic", QStringLiteral("Offline <b>mode</b> for the shopping list")},
            {"assignee", QStringLiteral("Dev <b>Raghunathan</b>")},
        };
        for (const auto &[strategy, laneName] : strategies) {
            session.board()->setSwimlaneStrategyName(QString::fromLatin1(strategy));
            QTRY_VERIFY2(shownTexts(root(session)).contains(laneName), strategy);
            expectPlain(session, strategy);
        }
        session.board()->setSwimlaneStrategyName(QStringLiteral("none"));

        // The pickers of the sidebar, once their menus list the names.
        const QList<std::pair<const char *, QString>> pickers = {
            {"projectPicker", QStringLiteral("Orbelle <b>App</b> (ORB)")},
            {"boardPicker", QStringLiteral("ORB <i>board</i>")},
        };
        for (const auto &[picker, name] : pickers) {
            QQuickItem *combo = findItemByName(root(session), QString::fromLatin1(picker));
            QVERIFY2(combo, picker);
            QObject *popup = combo->property("popup").value<QObject *>();
            QVERIFY2(popup, picker);
            clickOn(session, combo);
            QTRY_VERIFY(popup->property("opened").toBool());
            QTRY_VERIFY2(shownTexts(root(session)).contains(name), picker);
            expectPlain(session, picker);
            QTest::keyClick(session.window(), Qt::Key_Escape);
            QTRY_VERIFY(!popup->property("opened").toBool());
        }
    }

    // Names and texts (summaries, labels, field values) with controls that reorder letters are
    // shown in their own order wherever they appear: each place below is reached as the user
    // reaches it, and shows its text as written without the controls, nothing on screen in the
    // window or the create sheet keeping one.
    void namesKeepTheirOrderInEveryPlace()
    {
        DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                             {QStringLiteral("selectedBoardId"), 1},
                             {QStringLiteral("cardConfig.showLabels"), true},
                             {QStringLiteral("cardConfig.showFixVersion"), true},
                             {QStringLiteral("cardConfig.showEpic"), true},
                             {QStringLiteral("cardConfig.customFieldIds"),
                              QStringList {QStringLiteral("customfield_10040")}}},
                            m_reorderingSite.path());
        // Tall enough for the issue's comments to show without scrolling.
        session.window()->resize(2000, 1400);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QVERIFY(session.waitForBoard());

        const auto named = [&](const QString &objectName) {
            return findItem(root(session), [&](QQuickItem *item) {
                return item->objectName() == objectName && item->isVisible();
            });
        };
        const auto popupOf = [&](const char *picker) -> QObject * {
            QQuickItem *combo = named(QString::fromLatin1(picker));
            return combo ? combo->property("popup").value<QObject *>() : nullptr;
        };
        const auto setPickerOpen = [&](const char *picker, bool open) {
            QObject *popup = popupOf(picker);
            QVERIFY2(popup, picker);
            if (open)
                clickOn(session, named(QString::fromLatin1(picker)));
            else
                QTest::keyClick(session.window(), Qt::Key_Escape);
            QTRY_VERIFY2(popup->property("opened").toBool() == open, picker);
        };
        const auto marensComment = [&] {
            return findItem(root(session), [](QQuickItem *item) {
                return item->objectName() == QLatin1String("commentRow") && item->isVisible()
                    && item->property("comment")
                           .toMap()
                           .value(QStringLiteral("author"))
                           .toMap()
                           .value(QStringLiteral("displayName"))
                           .toString()
                           .contains(QLatin1String("Achterberg"));
            });
        };

        // Where a name is shown, how the user gets there, the item that shows it, and the name as
        // it must read there.
        struct Place
        {
            const char *where;
            std::function<void()> reach;
            std::function<QQuickItem *()> shownIn;
            QString shown;
        };
        const auto window = [&] { return root(session); };
        const auto card = [&] { return named(QStringLiteral("card:ORB-8")); };
        QQuickWindow *sheet = nullptr;
        const auto parentChoice = [&] {
            return sheet ? findItemByName(sheet->contentItem(), QStringLiteral("parentChoice")) : nullptr;
        };
        const QList<Place> places = {
            {"column header", [] {}, window, QStringLiteral("Selected for Development")},
            {"card summary", [] {}, card, QStringLiteral("Checked items in Orbelle 1.5gnp.exe")},
            {"card label", [] {}, card, QStringLiteral("offline")},
            {"card epic", [] {}, card, QStringLiteral("Offline list")},
            {"card field value", [] {}, card, QStringLiteral("Hearth")},
            {"card fix version", [] {}, window, QStringLiteral("1.5.0")},
            {"project selector", [] {}, [&] { return named(QStringLiteral("projectPicker")); },
             QStringLiteral("Orbelle App (ORB)")},
            {"board selector", [] {}, [&] { return named(QStringLiteral("boardPicker")); },
             QStringLiteral("ORB board")},
            {"project menu", [&] { setPickerOpen("projectPicker", true); },
             [&] { return propertyOf(popupOf("projectPicker"), "contentItem").value<QQuickItem *>(); },
             QStringLiteral("Orbelle App (ORB)")},
            {"board menu",
             [&] {
                 setPickerOpen("projectPicker", false);
                 setPickerOpen("boardPicker", true);
             },
             [&] { return propertyOf(popupOf("boardPicker"), "contentItem").value<QQuickItem *>(); },
             QStringLiteral("ORB board")},
            {"status badge",
             [&] {
                 setPickerOpen("boardPicker", false);
                 QQuickItem *card = nullptr;
                 QTRY_VERIFY((card = named(QStringLiteral("card:ORB-8"))) && card->height() > 0);
                 QTest::mouseClick(session.window(), Qt::LeftButton, {},
                                   card->mapToScene(QPointF(40, 10)).toPoint());
             },
             [&] { return named(QStringLiteral("statusBadge")); }, QStringLiteral("Blocked")},
            {"detail summary", [] {}, [&] { return named(QStringLiteral("summaryText")); },
             QStringLiteral("Checked items in Orbelle 1.5gnp.exe")},
            {"detail label", [] {}, [&] { return named(QStringLiteral("labelsRow")); },
             QStringLiteral("offline")},
            {"comment author", [] {}, marensComment, QStringLiteral("Maren Achterberg")},
            {"reply banner",
             [&] {
                 QQuickItem *comment = nullptr;
                 QTRY_VERIFY((comment = marensComment()));
                 QQuickItem *reply = findItemByName(comment, QStringLiteral("replyButton"));
                 QVERIFY(reply);
                 QTRY_VERIFY(reply->isVisible());
                 clickOn(session, reply);
             },
             [&] { return named(QStringLiteral("replyBannerText")); },
             QStringLiteral("Replying to Maren Achterberg")},
            {"lane of the epic", [&] { session.board()->setSwimlaneStrategyName(QStringLiteral("epic")); },
             window, QStringLiteral("Offline mode for the shopping list")},
            {"parent picker",
             [&] {
                 session.app().commands()->setShowCreateIssueSheet(true);
                 QTRY_VERIFY((sheet = createSheetWindow()));
                 QVERIFY(QTest::qWaitForWindowExposed(sheet));
                 // A story has a parent; the sheet starts on the project's first type, an epic.
                 const auto inSheet = [&](const QString &text) {
                     return findItem(sheet->contentItem(), [&](QQuickItem *item) {
                         return item->isVisible() && item->property("text").toString() == text;
                     });
                 };
                 QQuickItem *types = nullptr;
                 QTRY_VERIFY_WITH_TIMEOUT(
                     (types = findItemByName(sheet->contentItem(), QStringLiteral("issueTypePicker")))
                         && types->isVisible() && types->isEnabled(),
                     10000);
                 QObject *typeMenu = types->property("popup").value<QObject *>();
                 QVERIFY(typeMenu);
                 QMetaObject::invokeMethod(typeMenu, "open");
                 QTRY_VERIFY(typeMenu->property("opened").toBool());
                 QQuickItem *story = nullptr;
                 QTRY_VERIFY((story = inSheet(QStringLiteral("Story"))));
                 QTest::mouseClick(
                     sheet, Qt::LeftButton, {},
                     story->mapToScene(QPointF(story->width() / 2, story->height() / 2)).toPoint());
                 QTRY_VERIFY_WITH_TIMEOUT(parentChoice() && parentChoice()->isVisible(), 10000);
                 // The button lies below the sheet's fold: pressed as a click would press it.
                 QMetaObject::invokeMethod(parentChoice(), "clicked");
             },
             [&] { return findItemByName(sheet->contentItem(), QStringLiteral("parentCandidates")); },
             QStringLiteral("Offline mode for the shopping list")},
            {"parent choice",
             [&] {
                 QQuickItem *candidate = nullptr;
                 QTRY_VERIFY((candidate = findItem(sheet->contentItem(), [](QQuickItem *item) {
                                  return item->isVisible()
                                      && item->property("text").toString() == QLatin1String("ORB-1");
                              })));
                 QTest::mouseClick(
                     sheet, Qt::LeftButton, {},
                     candidate->mapToScene(QPointF(candidate->width() / 2, candidate->height() / 2))
                         .toPoint());
             },
             parentChoice, QStringLiteral("Offline mode for the shopping list")},
            {"create sheet field label", [] {}, [&] { return sheet->contentItem(); },
             QStringLiteral("Reportergnp.exe")},
        };
        for (const Place &place : places) {
            place.reach();
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY2(
                place.shownIn() && visibleTexts(place.shownIn()).contains(place.shown),
                qPrintable(QStringLiteral("%1 shows: %2")
                               .arg(QLatin1String(place.where),
                                    place.shownIn() ? visibleTexts(place.shownIn()).join(QLatin1String(" | "))
                                                    : QString())));
            QStringList reordering;
            for (const QString &text :
                 visibleTexts(root(session)) + (sheet ? visibleTexts(sheet->contentItem()) : QStringList())) {
                if (std::any_of(text.cbegin(), text.cend(), isDirectionControl))
                    reordering.append(text);
            }
            QVERIFY2(reordering.isEmpty(),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(place.where),
                                                             reordering.join(QLatin1String(" | ")))));
        }
        // The window's title names the project and the board.
        QCOMPARE(session.window()->title(), QStringLiteral("Orbelle App - ORB board"));
    }

    // A name that holds line breaks is drawn on one line, so it neither grows out of its box nor
    // runs into the names beside it: a column's header, an issue's assignee and reporter, and an
    // attachment's name in the panel.
    void lineBreakingNamesAreDrawnOnOneLine()
    {
        DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                             {QStringLiteral("selectedBoardId"), 1}},
                            m_lineBreakingSite.path());
        session.window()->resize(2000, 900);
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        QVERIFY(session.waitForBoard());
        const auto drawnOnOneLine = [](QQuickItem *item) {
            return item && item->property("lineCount").toInt() == 1;
        };

        QQuickItem *title = nullptr;
        QTRY_VERIFY((title = findItem(root(session), [](QQuickItem *item) {
                         return item->objectName() == QLatin1String("columnTitle") && item->isVisible()
                             && item->property("text").toString().startsWith(QLatin1String("Selected"));
                     })));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Selected for Development"));
        QVERIFY(drawnOnOneLine(title));

        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = findItemByName(root(session), QStringLiteral("card:ORB-8")))
                    && card->height() > 0);
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        QTest::mouseClick(session.window(), Qt::LeftButton, {}, card->mapToScene(QPointF(40, 10)).toPoint());
        QQuickItem *assignee = nullptr;
        QQuickItem *reporter = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (assignee = findItemByName(root(session), QStringLiteral("assigneeName")))
                && (reporter = findItemByName(root(session), QStringLiteral("reporterName")))
                && reporter->isVisible() && reporter->width() > 0,
            10000);
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        QCOMPARE(assignee->property("text").toString(), QStringLiteral("Dev Raghunathan"));
        QCOMPARE(reporter->property("text").toString(), QStringLiteral("Ines Calloway"));
        QVERIFY(drawnOnOneLine(assignee));
        QVERIFY(drawnOnOneLine(reporter));
        const QRectF assigneeBox = assignee->mapRectToScene(assignee->boundingRect());
        const QRectF reporterBox = reporter->mapRectToScene(reporter->boundingRect());
        QVERIFY2(!assigneeBox.intersects(reporterBox),
                 qPrintable(QStringLiteral("assignee %1,%2 %3x%4, reporter %5,%6 %7x%8")
                                .arg(assigneeBox.x())
                                .arg(assigneeBox.y())
                                .arg(assigneeBox.width())
                                .arg(assigneeBox.height())
                                .arg(reporterBox.x())
                                .arg(reporterBox.y())
                                .arg(reporterBox.width())
                                .arg(reporterBox.height())));

        QTRY_VERIFY((card = findItemByName(root(session), QStringLiteral("card:ORB-7")))
                    && card->height() > 0);
        QTest::mouseClick(session.window(), Qt::LeftButton, {}, card->mapToScene(QPointF(40, 10)).toPoint());
        QQuickItem *attachment = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (attachment = findItemByName(root(session), QStringLiteral("attachmentName")))
                && attachment->width() > 0,
            10000);
        QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        QCOMPARE(attachment->property("text").toString(), QStringLiteral("offline-banner mock.png"));
        QVERIFY(drawnOnOneLine(attachment));
        QVERIFY(attachment->mapRectToScene(attachment->boundingRect()).right() <= session.window()->width());
    }

    // Names as long as Jira takes them, cut with "…" inside their boxes: a label's chip inside
    // its card, the chosen project and board in their pickers.
    void longNamesStayInsideTheBoard()
    {
        DemoSession session(longSitePreferences(), m_longSite.path());
        QVERIFY(showLongSite(session));
        const auto named = [&](const QString &objectName) { return shownItem(session, objectName); };

        for (const QString &key : {QStringLiteral("ORB-8"), QStringLiteral("ORB-10")}) {
            QQuickItem *card = nullptr;
            QTRY_VERIFY2((card = named(QStringLiteral("card:") + key)) && card->height() > 0,
                         qPrintable(key));
            QTRY_VERIFY2(findItemByName(card, QStringLiteral("cardLabels")), qPrintable(key));
            QVERIFY2(pastTheEdges(card).isEmpty(),
                     qPrintable(key + QLatin1String(": ") + pastTheEdges(card).join(QLatin1String(" | "))));
            const LongTexts labels = longTexts(card, QStringLiteral("cardLabel"));
            QVERIFY2(!labels.cut.isEmpty() && labels.whole.isEmpty(), qPrintable(key));
        }

        for (const char *picker : {"projectPicker", "boardPicker"}) {
            QQuickItem *combo = named(QString::fromLatin1(picker));
            QVERIFY2(combo, picker);
            const QString shown = combo->property("displayText").toString();
            QVERIFY2(findItem(combo,
                              [&](QQuickItem *item) {
                                  return item->isVisible() && isA(item, "QQuickText")
                                      && item->property("text").toString() == shown
                                      && item->property("truncated").toBool();
                              }),
                     picker);
            QVERIFY2(pastTheEdges(combo).isEmpty(), picker);
        }
    }

    // Every row of the detail panel keeps the longest names inside the panel, cut with "…" or
    // wrapped, with a short name beside a long one shown whole and no two names drawn over each
    // other; the panel stays inside the window with its "…" and × drawn as on any issue.
    void longNamesStayInsideTheDetailPanel()
    {
        DemoSession session(longSitePreferences(), m_longSite.path());
        QVERIFY(showLongSite(session));
        const auto named = [&](const QString &objectName) { return shownItem(session, objectName); };

        const auto openIssue = [&](const QString &key) {
            QQuickItem *card = nullptr;
            QTRY_VERIFY2((card = named(QStringLiteral("card:") + key)) && card->height() > 0,
                         qPrintable(key));
            QTest::mouseClick(session.window(), Qt::LeftButton, {},
                              card->mapToScene(QPointF(40, 10)).toPoint());
            QTRY_VERIFY2_WITH_TIMEOUT(
                propertyOf(named(QStringLiteral("issueKey")), "text").toString() == key
                    && named(QStringLiteral("summaryText")),
                qPrintable(key + QLatin1String(" shows ")
                           + propertyOf(named(QStringLiteral("issueKey")), "text").toString()),
                10000);
            QVERIFY(QQuickTest::qWaitForPolish(session.window()));
        };
        const auto panelButtons = [&] {
            const QImage grab = session.window()->grabWindow();
            return QList<QImage> {drawnPixels(named(QStringLiteral("issueActions")), grab),
                                  drawnPixels(named(QStringLiteral("closeDetail")), grab)};
        };
        // The buttons as an issue of short names shows them.
        openIssue(QStringLiteral("ORB-14"));
        const QList<QImage> buttons = panelButtons();
        QVERIFY(!buttons[0].isNull() && !buttons[1].isNull());

        // The issue shown, how the user gets to the view, the long texts there that must be cut
        // and the short ones beside them that must be shown whole.
        struct Case
        {
            const char *where;
            QString key;
            std::function<void()> reach;
            QStringList cut;
            QStringList whole = {};
        };
        const QList<Case> cases = {
            {"status and people with spaces",
             QStringLiteral("ORB-6"),
             [] {},
             {QStringLiteral("statusBadge"), QStringLiteral("assigneeName"), QStringLiteral("reporterName")}},
            {"status and people without spaces",
             QStringLiteral("ORB-10"),
             [] {},
             {QStringLiteral("statusBadge"), QStringLiteral("assigneeName"), QStringLiteral("reporterName"),
              QStringLiteral("chipName")}},
            {"labels editor",
             QStringLiteral("ORB-10"),
             [&] {
                 QQuickItem *labels = named(QStringLiteral("labelsRow"));
                 QVERIFY(labels);
                 QQuickItem *value = findItemByName(labels, QStringLiteral("readContent"));
                 QVERIFY(value);
                 QTest::mouseDClick(session.window(), Qt::LeftButton, {},
                                    value->mapToScene(QPointF(10, value->height() / 2)).toPoint());
                 QTRY_VERIFY(named(QStringLiteral("labelInput")));
                 QVERIFY(QQuickTest::qWaitForPolish(session.window()));
             },
             {QStringLiteral("chipName")}},
            {"summary of ten thousand characters",
             QStringLiteral("ORB-3"),
             [] {},
             {QStringLiteral("statusBadge"), QStringLiteral("assigneeName")}},
            {"comment authors",
             QStringLiteral("ORB-8"),
             [&] { QTRY_VERIFY(named(QStringLiteral("commentAuthor"))); },
             {QStringLiteral("commentAuthor"), QStringLiteral("chipName")}},
            {"attachment name", QStringLiteral("ORB-7"), [] {}, {QStringLiteral("attachmentName")}},
            {"a short name beside a long one",
             QStringLiteral("ORB-5"),
             [] {},
             {QStringLiteral("reporterName")},
             {QStringLiteral("assigneeName")}},
        };
        for (const Case &shown : cases) {
            if (propertyOf(named(QStringLiteral("issueKey")), "text").toString() != shown.key) {
                // The first Escape ends an open editor, the next closes the panel, which may
                // hide the card.
                QTest::keyClick(session.window(), Qt::Key_Escape);
                QTest::keyClick(session.window(), Qt::Key_Escape);
                QTRY_VERIFY(!named(QStringLiteral("issueDetail")));
                openIssue(shown.key);
            }
            shown.reach();
            if (QTest::currentTestFailed())
                return;
            QQuickItem *panel = named(QStringLiteral("issueDetail"));
            QVERIFY2(panel, shown.where);
            // Once the long names are shown and laid out: cut, within the panel, apart.
            for (const QString &name : shown.cut) {
                QTRY_VERIFY2(!longTexts(panel, name).cut.isEmpty() || !longTexts(panel, name).whole.isEmpty(),
                             qPrintable(QLatin1String(shown.where) + QLatin1String(": no long ") + name));
            }
            // The rows lay their chips out again as the panel's width reaches them, a frame or
            // more after the names are shown: checked once that is done.
            QVERIFY(QQuickTest::qWaitForPolish(session.window()));
            for (const QString &name : shown.cut) {
                LongTexts texts;
                QTRY_VERIFY2((texts = longTexts(panel, name)).whole.isEmpty(),
                             qPrintable(QStringLiteral("%1: %2 shown whole: %3")
                                            .arg(QLatin1String(shown.where), name, texts.whole.join(u'|'))));
            }
            for (const QString &name : shown.whole) {
                QQuickItem *text = named(name);
                QVERIFY2(text && !text->property("truncated").toBool(),
                         qPrintable(QStringLiteral("%1: %2 cut").arg(QLatin1String(shown.where), name)));
            }
            QVERIFY2(sceneRect(panel).right() <= session.window()->width(), shown.where);
            QTRY_VERIFY2(pastTheEdges(panel).isEmpty(),
                         qPrintable(QStringLiteral("%1: %2").arg(
                             QLatin1String(shown.where), pastTheEdges(panel).join(QLatin1String(" | ")))));
            QTRY_VERIFY2(
                overlappingTexts(panel).isEmpty(),
                qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(shown.where),
                                                        overlappingTexts(panel).join(QLatin1String(" | ")))));
            QTRY_VERIFY2(looksAlike(panelButtons()[0], buttons[0])
                             && looksAlike(panelButtons()[1], buttons[1]),
                         shown.where);
        }
    }

    // The create sheet's lists of components and versions, and a long value chosen from a
    // field's menu, are cut with "…" inside the sheet.
    void longNamesStayInsideTheCreateSheet()
    {
        DemoSession session(longSitePreferences(), m_longSite.path());
        QVERIFY(showLongSite(session));
        session.app().commands()->setShowCreateIssueSheet(true);
        QQuickWindow *sheet = nullptr;
        QTRY_VERIFY((sheet = createSheetWindow()));
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        for (const char *list : {"componentsRow", "fixVersionsRow"}) {
            QQuickItem *row = nullptr;
            QTRY_VERIFY2_WITH_TIMEOUT((row = findItemByName(sheet->contentItem(), QString::fromLatin1(list)))
                                          && row->isVisible(),
                                      list, 10000);
            QQuickItem *header = findItemByName(row, QStringLiteral("multiSelectHeader"));
            QVERIFY2(header, list);
            // The list may lie below the sheet's fold: opened as a click would open it.
            QMetaObject::invokeMethod(header, "clicked");
            QTRY_VERIFY2(findItemByName(row, QStringLiteral("optionName")), list);
            QVERIFY(QQuickTest::qWaitForPolish(sheet));
            QVERIFY2(pastTheEdges(row).isEmpty(), qPrintable(pastTheEdges(row).join(QLatin1String(" | "))));
            const LongTexts names = longTexts(row, QStringLiteral("optionName"));
            QVERIFY2(!names.cut.isEmpty() && names.whole.isEmpty(), list);
        }

        QQuickItem *select = findItem(sheet->contentItem(), [](QQuickItem *item) {
            return item->objectName() == QLatin1String("selectControl") && item->isVisible();
        });
        QVERIFY(select);
        QObject *menu = select->property("popup").value<QObject *>();
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu, "open");
        QTRY_VERIFY(menu->property("opened").toBool());
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = findItem(sheet->contentItem(), [](QQuickItem *item) {
                         return item->isVisible()
                             && item->property("text").toString().startsWith(u"LanternLantern");
                     })));
        QTest::mouseClick(sheet, Qt::LeftButton, {}, sceneRect(entry).center().toPoint());
        QTRY_VERIFY(!menu->property("opened").toBool());
        QVERIFY(QQuickTest::qWaitForPolish(sheet));
        QVERIFY2(sceneRect(select).right() <= sheet->width(),
                 qPrintable(QString::number(sceneRect(select).right())));
        const LongTexts chosen = longTexts(select, QStringLiteral("chosenName"));
        QVERIFY(!chosen.cut.isEmpty() && chosen.whole.isEmpty());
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
