/*
 * Drives the login and site selection screens as a user would: a Screen loads one QML file into
 * its own window, the test finds items by object name, clicks them and then reads the state of the
 * real OAuthManager behind them. AuthFixture supplies that manager together with fake servers and
 * a recorded browser. Manager state is mostly read right after a click, while item visibility is
 * waited for, since the screen follows the manager.
 */
#include "ApplicationQml.h"
#include "AuthTestSupport.h"
#include "QmlWarnings.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

using namespace quillmere;

namespace {

// Items by object name, delegates included (findChild does not reach them).
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    // The walk follows the visual tree and puts a parent before its children and siblings in child
    // order.
    QList<QQuickItem *> found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(itemsNamed(child, name));
    return found;
}

// Gives an item only when exactly one matches. None and several both yield nullptr, so click()
// fails on an ambiguous name, while isShown() treats it as not shown.
QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    const QList<QQuickItem *> found = itemsNamed(root, name);
    return found.size() == 1 ? found.first() : nullptr;
}

// The visible text items showing exactly `text`, each with its text format.
QList<int> formatsOfText(QQuickItem *root, const QString &text)
{
    QList<int> formats;
    // An item counts as text if its type has a textFormat property, which works without Qt's
    // private text classes. isVisible() is also false when a parent is hidden, so text in a hidden
    // row is not counted.
    const bool isText = root->metaObject()->indexOfProperty("textFormat") >= 0;
    if (isText && root->isVisible() && root->property("text").toString() == text)
        formats.append(root->property("textFormat").toInt());
    for (QQuickItem *child : root->childItems())
        formats.append(formatsOfText(child, text));
    return formats;
}

// Qt Quick's default text format guesses whether a string is markup, so tests on text from a
// service ask for this value explicitly.
constexpr int kPlainText = 0; // Text.PlainText

bool isShown(QQuickItem *item)
{
    return item && item->isVisible();
}

void click(QQuickView &view, QQuickItem *item)
{
    // A failing QVERIFY returns from this helper only: the calling test is marked as failed but
    // carries on with its next line.
    QVERIFY(item);
    QVERIFY(item->isVisible());
    // Scene coordinates are those of the window, which is what mouseClick expects. An 80 by 30
    // item at 100,200 is clicked at 140,215.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
}

// One of the module's screens in a window of its own.
struct Screen
{
    QQuickView view;

    Screen(const QString &file, const QVariantMap &properties)
    {
        // The engine is prepared before setSource, because loading the file already runs bindings
        // that could warn.
        failOnQmlWarnings(*view.engine());
        loadQmlAsTheApplication(*view.engine());
        // Initial properties take effect only while the root object is being created, so they also
        // have to precede setSource.
        view.setInitialProperties(properties);
        view.setResizeMode(QQuickView::SizeViewToRootObject);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillmere/Auth/") + file));
    }

    QQuickItem *root() const { return view.rootObject(); }
    bool show()
    {
        // The root is null when the file did not load. The reasons are printed here because the
        // caller sees nothing but false.
        if (!root()) {
            qWarning() << view.errors();
            return false;
        }
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }
};

CloudSite site(const QString &id, const QString &name, const QString &url)
{
    CloudSite result;
    result.id = id;
    result.name = name;
    result.url = url;
    return result;
}

} // namespace

class TestAuthScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginConnectsAndCancels()
    {
        AuthFixture fixture;
        // The fixture is declared before the screen and so destroyed after it; the QML items never
        // outlive the manager they are bound to.
        Screen screen(QStringLiteral("LoginView.qml"),
                      {{"authManager", QVariant::fromValue(fixture.manager.get())}});
        QVERIFY(screen.show());
        QVERIFY(!isShown(itemNamed(screen.root(), "startupNotice")));
        QVERIFY(!isShown(itemNamed(screen.root(), "cancelButton")));

        click(screen.view, itemNamed(screen.root(), "connectButton"));
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticating);
        // The fixture's URL opener only records the address, so no browser starts and the sign-in
        // stays pending until it is cancelled.
        QCOMPARE(fixture.openedUrls.size(), 1);
        QTRY_VERIFY(!isShown(itemNamed(screen.root(), "connectButton")));

        click(screen.view, itemNamed(screen.root(), "cancelButton"));
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
        QTRY_VERIFY(isShown(itemNamed(screen.root(), "connectButton")));
    }

    void loginShowsTheErrorBelowTheNoticeAndTriesAgain()
    {
        // This client id counts as not configured, so startLogin() fails at once without any
        // server taking part.
        AuthFixture fixture({QStringLiteral("YOUR_CLIENT_ID"), QString()});
        fixture.manager->startLogin(); // ends in the error state
        const QString notice = QStringLiteral("Session expired. Please log in again.");
        Screen screen(
            QStringLiteral("LoginView.qml"),
            {{"authManager", QVariant::fromValue(fixture.manager.get())}, {"startupError", notice}});
        QVERIFY(screen.show());

        QQuickItem *noticeRow = itemNamed(screen.root(), "startupNotice");
        QQuickItem *errorRow = itemNamed(screen.root(), "errorRow");
        QVERIFY(isShown(noticeRow) && isShown(errorRow));
        // Positions are compared in scene coordinates, since the two rows need not share a parent.
        QVERIFY(noticeRow->mapToScene({}).y() < errorRow->mapToScene({}).y());
        QVERIFY(!isShown(itemNamed(screen.root(), "connectButton")));

        // The placeholder client id makes "Try Again" end in the same error: nothing changes.
        click(screen.view, itemNamed(screen.root(), "tryAgainButton"));
        QCOMPARE(fixture.manager->authState(),
                 AuthState::error(QStringLiteral("OAuth credentials not configured")));
    }

    void loginTryAgainStartsASignIn()
    {
        AuthFixture fixture;
        // The token endpoint answers with HTML, and the error message quotes that body. The screen
        // must show the img tag as letters and not load it as an image.
        fixture.identity.answerTokenRequestsWith(
            FakeJiraServer::Response::raw("<img src=x>", "text/html", 400));
        fixture.signIn();
        // The token exchange goes over HTTP, so the error state arrives only after the event loop
        // has run.
        QTRY_COMPARE(fixture.kind(), AuthState::Kind::Error);
        Screen screen(QStringLiteral("LoginView.qml"),
                      {{"authManager", QVariant::fromValue(fixture.manager.get())}});
        QVERIFY(screen.show());
        QCOMPARE(
            formatsOfText(screen.root(), QStringLiteral("Token exchange failed (HTTP 400): <img src=x>")),
            QList<int> {kPlainText});

        click(screen.view, itemNamed(screen.root(), "tryAgainButton"));
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticating);
        // One address comes from signIn() and one from the click: trying again opens a new
        // authorization page and does not repeat the failed token exchange.
        QCOMPARE(fixture.openedUrls.size(), 2);
        QTRY_VERIFY(!isShown(itemNamed(screen.root(), "errorRow")));
    }

    void siteListSelectsTheClickedSite()
    {
        AuthFixture fixture;
        // This also stores cloud-1 as the chosen site, so finding c2 in the store later proves
        // that the click replaced it.
        fixture.storeRefreshableTokens(3600);
        // Each site carries a case: an address with a trailing slash, a name that looks like
        // markup, and a name with a right-to-left override together with an http address.
        const QList<CloudSite> sites {site("c1", "zeta", "https://zeta.example.test/"),
                                      site("c2", "<b>alpha</b>", "https://alpha.example.test"),
                                      site("c3", "be\u202Eta", "http://beta.example.test")};
        Screen screen(QStringLiteral("SiteSelectionView.qml"),
                      {{"authManager", QVariant::fromValue(fixture.manager.get())},
                       {"sites", QVariant::fromValue(sites)}});
        QVERIFY(screen.show());

        // In the service's order, not sorted.
        const QList<QQuickItem *> rows = itemsNamed(screen.root(), "siteRow");
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows[0]->mapToScene({}).y() < rows[1]->mapToScene({}).y());
        QVERIFY(rows[1]->mapToScene({}).y() < rows[2]->mapToScene({}).y());
        QCOMPARE(rows[0]->property("site").value<CloudSite>().id, QStringLiteral("c1"));
        // Service text is never read as markup; only https addresses are shown.
        QCOMPARE(formatsOfText(screen.root(), QStringLiteral("<b>alpha</b>")), QList<int> {kPlainText});
        // Only the scheme is dropped from the address; the trailing slash stays.
        QCOMPARE(formatsOfText(screen.root(), QStringLiteral("zeta.example.test/")), QList<int> {kPlainText});
        QVERIFY(formatsOfText(screen.root(), QStringLiteral("beta.example.test")).isEmpty());
        // A name shows its letters in their own order: the control that would reorder them is
        // not shown.
        QCOMPARE(formatsOfText(screen.root(), QStringLiteral("beta")), QList<int> {kPlainText});

        click(screen.view, rows[1]);
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticated);
        QCOMPARE(fixture.store.cloudId(), QStringLiteral("c2"));
        // Choosing a site completes the sign-in, and the usage event for it is sent exactly once.
        QCOMPARE(fixture.usage.events, QStringList {"signed_in"});
    }

    void siteListCancelSignsOut()
    {
        AuthFixture fixture;
        // A fresh store is empty, so tokens are put in first; otherwise the check that cancelling
        // removes them would prove nothing.
        fixture.storeRefreshableTokens(3600);
        Screen screen(QStringLiteral("SiteSelectionView.qml"),
                      {{"authManager", QVariant::fromValue(fixture.manager.get())},
                       {"sites", QVariant::fromValue(QList<CloudSite> {})}});
        QVERIFY(screen.show());
        // An empty list gives no rows, but the screen still has to offer a way out.
        QVERIFY(itemsNamed(screen.root(), "siteRow").isEmpty());

        click(screen.view, itemNamed(screen.root(), "cancelButton"));
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
        QVERIFY(!fixture.store.hasTokens());
    }
};

QTEST_MAIN(TestAuthScreens)
#include "tst_authscreens.moc"
