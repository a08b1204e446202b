#include "AppSettings.h"
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "LongErrorMessage.h"
#include "TestBounds.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <optional>

using namespace quillmere;

namespace {

QStringList columnNames(const BoardViewModel &board)
{
    QStringList names;
    for (const BoardColumn &column : board.filteredColumns())
        names.append(column.name);
    return names;
}

// Whether anything is drawn on the image's background.
bool holdsMoreThanOneColour(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
        }
    }
    return false;
}

} // namespace

// The settings window of the running demo: what it changes shows on the board at once.
class SettingsDemoTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSession> m_session;
    QQuickWindow *m_settings = nullptr;

    QQuickItem *content() const { return qvariant_cast<QQuickItem *>(m_settings->property("content")); }
    QQuickItem *item(const QString &objectName) const { return findItemByName(content(), objectName); }
    QQuickItem *boardItem(const QString &objectName) const
    {
        return findItemByName(m_session->window()->contentItem(), objectName);
    }

    void showTab(int index)
    {
        QQuickItem *tabs = item("settingsTabs");
        QVERIFY(tabs);
        tabs->setProperty("currentIndex", index);
    }

    // Works a switch or button as a click does (the rows may lie below the tab's fold).
    void activate(QQuickItem *target)
    {
        QVERIFY(target && target->isVisible());
        if (QQuickItem *toggle = findItemByName(target, "toggle")) {
            QVERIFY(QMetaObject::invokeMethod(toggle, "toggle"));
            QVERIFY(QMetaObject::invokeMethod(toggle, "toggled"));
        } else {
            QVERIFY(QMetaObject::invokeMethod(target, "clicked"));
        }
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void init() { startWithSettingsOpen(); }

    void cleanup() { m_session.reset(); }

private:
    // The demo with its board loaded, and the settings window opened as the menu command does.
    // Every request for the site's fields gets `fieldsAnswer` when it is set.
    void startWithSettingsOpen(std::optional<FakeJiraServer::Fault> fieldsAnswer = std::nullopt)
    {
        m_session.reset();
        m_session = std::make_unique<DemoSession>(QVariantMap {
            {QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
            {QStringLiteral("selectedBoardId"), 1},
        });
        if (fieldsAnswer)
            m_session->server.injectFault("GET", m_session->site.platformPattern(QStringLiteral("field")),
                                          *fieldsAnswer, 1000);
        QVERIFY(m_session->window());
        QVERIFY(m_session->waitForBoard());
        m_settings = m_session->window()->findChild<QQuickWindow *>(QStringLiteral("settingsWindow"));
        QVERIFY(m_settings);
        // As the menu command and the toolbar's button open it.
        QObject *menuBar = qvariant_cast<QObject *>(m_session->window()->property("menuBar"));
        QVERIFY(QMetaObject::invokeMethod(menuBar, "settingsRequested"));
        QTRY_VERIFY(m_settings->isVisible() && content());
        QCOMPARE(m_settings->size(), QSize(450, 550));
    }

private slots:
    // The tab bar as the window draws it, once it is laid out.
    QImage shownTabs()
    {
        QQuickItem *tabs = item("settingsTabs");
        if (!tabs || !QTest::qWaitFor([&] { return tabs->width() > 0 && tabs->height() > 0; }))
            return {};
        const QRectF area = tabs->mapRectToScene(QRectF(0, 0, tabs->width(), tabs->height()));
        return m_settings->grabWindow().copy(area.toAlignedRect());
    }

    // Closed, the window lets go of what it drew with; opened again, it draws as it did. Drawn
    // by OpenGL (the run on an X display), it gives back its scene graph and graphics context;
    // the software renderer offscreen has no context and keeps its scene graph.
    void reopenedWindowDrawsAsBefore()
    {
        const QImage first = shownTabs();
        QVERIFY(!first.isNull());
        QVERIFY(holdsMoreThanOneColour(first));
        const bool drawnBySoftware =
            m_settings->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        m_settings->close();
        QTRY_VERIFY(!m_settings->isVisible() && !content());
        if (!drawnBySoftware)
            QTRY_VERIFY(!m_settings->isSceneGraphInitialized());
        QObject *menuBar = qvariant_cast<QObject *>(m_session->window()->property("menuBar"));
        QVERIFY(QMetaObject::invokeMethod(menuBar, "settingsRequested"));
        QTRY_VERIFY(m_settings->isVisible() && content());
        QCOMPARE(shownTabs(), first);
    }

    // A field switched on in the card appearance tab shows on the cards that have it.
    void additionalFieldReachesTheCards()
    {
        QVERIFY(!boardItem("cardField:customfield_10040"));
        showTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(item("field:customfield_10040"), 10000);
        activate(item("field:customfield_10040"));
        QCOMPARE(m_session->app().appState()->settings()->cardExtraFieldIds(),
                 QStringList {"customfield_10040"});
        QTRY_VERIFY(boardItem("cardField:customfield_10040"));
    }

    // A status switched off in the filters tab takes its column off the board.
    void hiddenStatusLeavesTheBoard()
    {
        BoardViewModel *board = m_session->board();
        const QStringList before = columnNames(*board);
        showTab(2);
        const QVariantMap status = board->discoveredStatusList().first().toMap();
        QTRY_VERIFY(item("status:" + status.value("id").toString()));
        activate(item("status:" + status.value("id").toString()));
        QTRY_COMPARE(columnNames(*board).size(), before.size() - 1);
        QVERIFY(!columnNames(*board).contains(status.value("name").toString()));
    }

    // A column moved in the board tab moves on the board.
    void columnOrderReachesTheBoard()
    {
        BoardViewModel *board = m_session->board();
        const QStringList before = columnNames(*board);
        showTab(3);
        QTRY_VERIFY(item("column:" + before.at(1)));
        activate(findItemByName(item("column:" + before.at(1)), "moveUp"));
        QTRY_COMPARE(columnNames(*board).first(), before.at(1));
        QCOMPARE(columnNames(*board).at(1), before.first());
    }

    // The site's fields cannot load, with Jira's longest reason: the card appearance tab says so
    // and offers Retry. Scrolled until Retry lies at the window's bottom edge, a click on its
    // lower part loads the fields again.
    void retryAtTheBottomEdgeTakesAClickOnItsLowerPart()
    {
        startWithSettingsOpen(FakeJiraServer::Fault {.status = 400, .errorMessage = manyLinedJiraError()});
        if (QTest::currentTestFailed())
            return;
        showTab(1);
        QQuickItem *retry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((retry = item("retryButton")) && retry->isVisible(), testBound(10000));
        auto *page = qvariant_cast<QQuickItem *>(item("cardAppearanceTab")->property("contentItem"));
        QVERIFY(page);
        QVERIFY(QQuickTest::qWaitForPolish(m_settings));
        const qreal retryBottom =
            retry->mapToItem(page->property("contentItem").value<QQuickItem *>(), QPointF(0, retry->height()))
                .y();
        const qreal scrolled = retryBottom - page->height();
        QVERIFY2(scrolled >= 0 && scrolled <= page->property("contentHeight").toReal() - page->height(),
                 qPrintable(QStringLiteral("Retry cannot lie at the bottom edge: %1 px").arg(scrolled)));
        page->setProperty("contentY", scrolled);
        QVERIFY(QQuickTest::qWaitForPolish(m_settings));
        const QPointF lower = retry->mapToScene(QPointF(retry->width() / 2, retry->height() - 4));
        QCOMPARE(qRound(retry->mapToScene(QPointF(0, retry->height())).y()),
                 qRound(page->mapToScene(QPointF(0, page->height())).y()));

        const QString fields = m_session->site.platformPattern(QStringLiteral("field"));
        const qsizetype asked = m_session->server.receivedRequests("GET", fields).size();
        QTest::mouseClick(m_settings, Qt::LeftButton, {}, lower.toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(m_session->server.receivedRequests("GET", fields).size() > asked,
                                 testBound(5000));
    }
};

QTEST_MAIN(SettingsDemoTest)

#include "tst_settingsdemo.moc"
