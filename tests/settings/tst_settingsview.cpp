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
#include <QtQuickTest/quicktest.h>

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
        // A property of the named item; invalid when the view has no such item, so that the
        // check fails instead of the test program.
        QVariant value(const QString &objectName, const char *property) const
        {
            QQuickItem *found = item(objectName);
            return found ? found->property(property) : QVariant();
        }
        // Whether the switch of the named toggle row is on; false when there is none.
        bool isSwitchedOn(const QString &objectName) const
        {
            QQuickItem *toggle = findItem(item(objectName), QStringLiteral("toggle"));
            return toggle && toggle->property("checked").toBool();
        }

        void showTab(int index)
        {
            QQuickItem *tabs = item("settingsTabs");
            QVERIFY(tabs);
            tabs->setProperty("currentIndex", index);
        }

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

    // The stored site as Jira gave it shows on one line, in its own order.
    void accountTabShowsTheSiteAsText()
    {
        AppStateFixture fixture;
        fixture.storeRefreshableTokens(3600);
        fixture.store.saveSite(QStringLiteral("cloud\n1"),
                               QString::fromUtf8("https://a.example.test/\u202Eari\r\nj"));
        fixture.createManager();
        fixture.createState();
        View view(fixture.state.get(), nullptr);
        QTRY_VERIFY(view.value("connectedSiteRow", "visible").toBool());
        QCOMPARE(view.value("connectedSite", "text").toString(),
                 QStringLiteral("https://a.example.test/ari j"));
        QCOMPARE(view.value("cloudId", "text").toString(), QStringLiteral("cloud 1"));
    }

    // The stored site shows; Sign Out signs out (the tokens go, "signed_out" is recorded) and
    // the rows go with the sign-in.
    void accountTabSignsOut()
    {
        AppStateFixture fixture;
        fixture.startSignedIn(3600);
        View view(fixture.state.get(), nullptr);
        QTRY_VERIFY(view.value("connectedSiteRow", "visible").toBool());
        QCOMPARE(view.value("connectedSite", "text").toString(), QStringLiteral("https://a.example.test"));
        QCOMPARE(view.value("cloudId", "text").toString(), QStringLiteral("cloud-1"));

        view.click("signOutButton");
        QTRY_COMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
        QVERIFY(!fixture.store.loadAuthData().accessToken);
        QVERIFY(fixture.usage.events.contains("signed_out"));
        QTRY_COMPARE(view.value("connectedSiteRow", "visible"), QVariant(false));
        QCOMPARE(view.value("cloudIdRow", "visible"), QVariant(false));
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
        QVERIFY(view.isSwitchedOn("shareUsageData"));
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
        QTRY_VERIFY(view.value("intervalRow", "visible").toBool());
        QCOMPARE(view.value("intervalPicker", "currentIndex").toInt(), -1);

        view.click("autoRefreshEnabled");
        QTRY_COMPARE(view.value("intervalRow", "visible"), QVariant(false));
        QVERIFY(!fixture.settings->autoRefreshEnabled());
        fixture.settings->setAutoRefreshEnabled(true);
        QTRY_VERIFY(view.value("intervalRow", "visible").toBool());
        QCOMPARE(fixture.settings->autoRefreshInterval(), 7);
        fixture.settings->setAutoRefreshInterval(15);
        QTRY_COMPARE(view.value("intervalPicker", "currentIndex").toInt(), 4);
    }

    // Without a loaded board the column list says so; presets follow the scale.
    void boardTab()
    {
        AppStateFixture fixture;
        fixture.createState();
        View view(fixture.state.get(), nullptr);
        view.showTab(3);
        QTRY_VERIFY(view.value("noBoard", "visible").toBool());
        QCOMPARE(view.value("resetColumnOrder", "visible"), QVariant(false));
        QVERIFY(view.value("preset:Default", "highlighted").toBool());
        // The expiry counts from the resolution date, else the last update; the footer says so.
        QVERIFY(findText(view.item("boardTab"), "resolved"));
        QVERIFY(findText(view.item("boardTab"), "last update"));

        view.click("preset:Large");
        QCOMPARE(fixture.settings->fontSizeScale(), 1.2);
        QTRY_VERIFY(view.value("preset:Large", "highlighted").toBool());
        QVERIFY(!view.value("preset:Default", "highlighted").toBool());
        QVERIFY(view.value("fontPreview", "font").value<QFont>().pixelSize() > 13);

        fixture.settings->setAvailableColumnNames({"To Do", "Done"});
        QTRY_COMPARE(view.value("noBoard", "visible"), QVariant(false));
        QTRY_VERIFY(view.item("moveDown") && view.item("moveDown")->isVisible()
                    && view.item("moveDown")->width() > 0);
        QVERIFY(QQuickTest::qWaitForPolish(&view.window)); // the list lays its rows out
        view.click("moveDown");
        QCOMPARE(fixture.settings->columnOrder(), (QStringList {"Done", "To Do"}));
        QTRY_VERIFY(view.value("resetColumnOrder", "visible").toBool());
    }

    // The standard switches write their settings.
    void cardAppearanceSwitches()
    {
        AppStateFixture fixture;
        fixture.createState();
        View view(fixture.state.get(), nullptr);
        view.showTab(1);
        QTRY_VERIFY(view.value("showLabels", "visible").toBool());
        view.click("showLabels");
        QVERIFY(fixture.settings->cardShowLabels());
        view.click("showAssignee");
        QVERIFY(!fixture.settings->cardShowAssignee());
        fixture.settings->setCardShowAssignee(true);
        QTRY_VERIFY(view.isSwitchedOn("showAssignee"));
        // Signed out, the field list cannot load: the tab says why and offers Retry.
        QTRY_VERIFY(view.value("loadFailure", "visible").toBool());
        QVERIFY(!view.value("loadError", "text").toString().isEmpty());
    }
};

QTEST_MAIN(SettingsViewTest)

#include "tst_settingsview.moc"
