#include "AnalyticsClient.h"
#include "AppStateFixture.h"
#include "ApplicationQml.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillmere_SettingsPlugin)

using namespace quillmere;

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem *findText(QQuickItem *root, const QString &part)
{
    if (!root)
        return nullptr;
    if (root->property("text").toString().contains(part))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findText(child, part))
            return found;
    }
    return nullptr;
}

} // namespace

class SettingsViewTest : public QObject
{
    Q_OBJECT

    // The settings window's content over an application state, in a window of its own.
    struct View
    {
        QQmlEngine engine;
        QQuickWindow window;
        std::unique_ptr<QQuickItem> root;

        View(AppState *state, AnalyticsClient *analytics)
        {
            loadQmlAsTheApplication(engine);
            QQmlComponent component(&engine, QUrl("qrc:/qt/qml/Quillmere/Settings/SettingsView.qml"));
            root.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
                {{"appState", QVariant::fromValue(state)}, {"analytics", QVariant::fromValue(analytics)}})));
            if (!root)
                qWarning() << component.errors();
            root->setParentItem(window.contentItem());
            window.resize(int(root->implicitWidth()), int(root->implicitHeight()));
            root->setSize(QSizeF(root->implicitWidth(), root->implicitHeight()));
            window.show();
        }

        QQuickItem *item(const QString &objectName) const { return findItem(root.get(), objectName); }

        void showTab(int index) { item("settingsTabs")->setProperty("currentIndex", index); }

        // Clicks the middle of the named item, or of its switch when it is a toggle row.
        void click(const QString &objectName)
        {
            QQuickItem *target = item(objectName);
            QVERIFY2(target, qPrintable(objectName));
            if (QQuickItem *toggle = findItem(target, "toggle"))
                target = toggle;
            QVERIFY(target->isVisible());
            const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
            QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
        }
    };

private slots:
    // Five tabs in their order, at 450 × 550 whichever tab shows.
    void tabsInOrderAtAFixedSize()
    {
        AppStateFixture fixture;
        fixture.createState();
        View view(fixture.state.get(), nullptr);
        QCOMPARE(view.root->implicitWidth(), 450.0);
        QCOMPARE(view.root->implicitHeight(), 550.0);
        for (const char *title : {"Account", "Card Appearance", "Filters", "Board", "Refresh"})
            QVERIFY2(view.item(QStringLiteral("tab:") + title), title);
        const QQuickItem *bar = view.item("settingsTabs");
        QCOMPARE(bar->property("count").toInt(), 5);
        for (int index = 0; index < 5; ++index) {
            view.showTab(index);
            QCOMPARE(view.root->implicitHeight(), 550.0);
        }
    }

    // The stored site shows; Sign Out signs out (the tokens go, "signed_out" is recorded) and
    // the rows go with the sign-in.
    void accountTabSignsOut()
    {
        AppStateFixture fixture;
        fixture.startSignedIn(3600);
        View view(fixture.state.get(), nullptr);
        QTRY_VERIFY(view.item("connectedSiteRow")->isVisible());
        QCOMPARE(view.item("connectedSite")->property("text").toString(),
                 QStringLiteral("https://a.example.test"));
        QCOMPARE(view.item("cloudId")->property("text").toString(), QStringLiteral("cloud-1"));

        view.click("signOutButton");
        QTRY_COMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
        QVERIFY(!fixture.store.loadAuthData().accessToken);
        QVERIFY(fixture.usage.events.contains("signed_out"));
        QTRY_VERIFY(!view.item("connectedSiteRow")->isVisible());
        QVERIFY(!view.item("cloudIdRow")->isVisible());
    }

    // Showing the tab neither opts in nor out; each switch does, and is stored.
    void usageSharingChangesOnlyWhenSwitched()
    {
        AppStateFixture fixture;
        fixture.createState();
        AnalyticsClient analytics(&fixture.preferences);
        analytics.setup({QStringLiteral("token"), QUrl("http://127.0.0.1:9")});
        QSignalSpy optedOut(&analytics, &AnalyticsClient::optedOutChanged);
        View view(fixture.state.get(), &analytics);
        QVERIFY(findItem(view.item("shareUsageData"), "toggle")->property("checked").toBool());
        QVERIFY(!fixture.preferences.contains("analytics.enabled"));
        QCOMPARE(optedOut.size(), 0);

        view.click("shareUsageData");
        QTRY_VERIFY(analytics.isOptedOut());
        QCOMPARE(fixture.preferences.value("analytics.enabled"), QVariant(false));
        view.click("shareUsageData");
        QTRY_VERIFY(!analytics.isOptedOut());
        QCOMPARE(fixture.preferences.value("analytics.enabled"), QVariant(true));
        QCOMPARE(optedOut.size(), 2);
    }

    // The interval picker is there only while auto refresh is on; an interval that is none of
    // the choices shows none and stays stored.
    void refreshTab()
    {
        AppStateFixture fixture;
        fixture.preferences.setValue("autoRefreshInterval", 7);
        fixture.settings = std::make_unique<AppSettings>(&fixture.preferences);
        fixture.createState();
        View view(fixture.state.get(), nullptr);
        view.showTab(4);
        QTRY_VERIFY(view.item("intervalRow")->isVisible());
        QCOMPARE(view.item("intervalPicker")->property("currentIndex").toInt(), -1);

        view.click("autoRefreshEnabled");
        QTRY_VERIFY(!view.item("intervalRow")->isVisible());
        QVERIFY(!fixture.settings->autoRefreshEnabled());
        fixture.settings->setAutoRefreshEnabled(true);
        QTRY_VERIFY(view.item("intervalRow")->isVisible());
        QCOMPARE(fixture.settings->autoRefreshInterval(), 7);
        fixture.settings->setAutoRefreshInterval(15);
        QTRY_COMPARE(view.item("intervalPicker")->property("currentIndex").toInt(), 4);
    }

    // Without a loaded board the column list says so; presets follow the scale.
    void boardTab()
    {
        AppStateFixture fixture;
        fixture.createState();
        View view(fixture.state.get(), nullptr);
        view.showTab(3);
        QTRY_VERIFY(view.item("noBoard")->isVisible());
        QVERIFY(!view.item("resetColumnOrder")->isVisible());
        QVERIFY(view.item("preset:Default")->property("highlighted").toBool());
        // The expiry counts from the resolution date, else the last update; the footer says so.
        QVERIFY(findText(view.item("boardTab"), "resolved"));
        QVERIFY(findText(view.item("boardTab"), "last update"));

        view.click("preset:Large");
        QCOMPARE(fixture.settings->fontSizeScale(), 1.2);
        QTRY_VERIFY(view.item("preset:Large")->property("highlighted").toBool());
        QVERIFY(!view.item("preset:Default")->property("highlighted").toBool());
        QVERIFY(view.item("fontPreview")->property("font").value<QFont>().pixelSize() > 13);

        fixture.settings->setAvailableColumnNames({"To Do", "Done"});
        QTRY_VERIFY(!view.item("noBoard")->isVisible());
        QTRY_VERIFY(view.item("moveDown") && view.item("moveDown")->isVisible()
                    && view.item("moveDown")->width() > 0);
        QTest::qWait(50); // the list lays its rows out
        view.click("moveDown");
        QCOMPARE(fixture.settings->columnOrder(), (QStringList {"Done", "To Do"}));
        QTRY_VERIFY(view.item("resetColumnOrder")->isVisible());
    }

    // The standard switches write their settings.
    void cardAppearanceSwitches()
    {
        AppStateFixture fixture;
        fixture.createState();
        View view(fixture.state.get(), nullptr);
        view.showTab(1);
        QTRY_VERIFY(view.item("showLabels")->isVisible());
        view.click("showLabels");
        QVERIFY(fixture.settings->cardShowLabels());
        view.click("showAssignee");
        QVERIFY(!fixture.settings->cardShowAssignee());
        fixture.settings->setCardShowAssignee(true);
        QTRY_VERIFY(findItem(view.item("showAssignee"), "toggle")->property("checked").toBool());
        // Signed out, the field list cannot load: the tab says why and offers Retry.
        QTRY_VERIFY(view.item("loadFailure")->isVisible());
        QVERIFY(!view.item("loadError")->property("text").toString().isEmpty());
    }
};

QTEST_MAIN(SettingsViewTest)

#include "tst_settingsview.moc"
