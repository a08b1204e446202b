/*
 * Follows a sign-in from the authorization URL through the callback, the code exchange and the
 * sites lookup to its final state, and checks what is kept at the end. A typical test reads the
 * opened URL from the fixture, obtains the matching callback with consent() and decides when, and
 * in what form, the manager gets it. Delayed answers let tests cancel, sign out or close while a
 * request is open. A second store on the same directory stands for the next start of the program
 * and shows what reached the file.
 */
#include "AuthTestSupport.h"
#include "HeldAnswers.h"
#include "OAuthError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace quillmere;

namespace {

// avatarUrl is left out, as a site may lack it; the name also becomes the first label of the host.
QJsonObject siteJson(const QString &id, const QString &name)
{
    return {{"id", id},
            {"url", QStringLiteral("https://%1.example.test").arg(name)},
            {"name", name},
            {"scopes", QJsonArray {"read:jira-work"}}};
}

// Numbering starts at 1 while the array starts at 0: with a count of 3, the element at index 1 is
// cloud-2. A count of 0 gives an empty array, the account without sites.
QJsonArray sitesJson(int count)
{
    QJsonArray sites;
    for (int i = 1; i <= count; ++i)
        sites.append(siteJson(QStringLiteral("cloud-%1").arg(i), QStringLiteral("site-%1").arg(i)));
    return sites;
}

// The genuine callback with its query replaced; "%1" in the query stands for the genuine code,
// "%2" for the genuine state.
QUrl withQuery(QUrl genuine, QString query)
{
    // The code and state are taken out before setQuery() overwrites them. With a genuine code of
    // abc, the query code=%1&state=forged becomes code=abc&state=forged.
    const QUrlQuery items(genuine);
    query.replace(QStringLiteral("%1"), items.queryItemValue(QStringLiteral("code")));
    query.replace(QStringLiteral("%2"), items.queryItemValue(QStringLiteral("state")));
    genuine.setQuery(query);
    return genuine;
}

// Drops the site lists and messages the states carry, so that a sequence can be compared by kind
// alone.
QList<AuthState::Kind> kinds(const QList<AuthState> &states)
{
    QList<AuthState::Kind> result;
    for (const AuthState &state : states)
        result.append(state.kind());
    return result;
}

// Every state the manager passes through.
struct StateRecorder
{
    QList<AuthState> states;
    // The state the manager already has is not recorded, so a list begins with the first change
    // after this point. The connection holds this recorder's address and lasts as long as the
    // manager: the recorder must not be moved, and no state may change after it is gone.
    explicit StateRecorder(OAuthManager &manager)
    {
        QObject::connect(&manager, &OAuthManager::authStateChanged, &manager,
                         [this, &manager] { states.append(manager.authState()); });
    }
};

} // namespace

class TestSignIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pkceFollowsRfc7636()
    {
        // RFC 7636, appendix B.
        QCOMPARE(OAuthManager::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
                 QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        const QString verifier = OAuthManager::generateCodeVerifier();
        // 43 characters is the shortest verifier the RFC allows and what 32 bytes give in
        // base64url without padding.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(verifier).hasMatch());
        QVERIFY(verifier != OAuthManager::generateCodeVerifier());
    }

    void authorizationUrlCarriesItsNineItemsInOrder()
    {
        AuthFixture fixture;
        fixture.manager->startLogin();
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticating);
        QCOMPARE(fixture.openedUrls.size(), 1);
        const QUrl url = fixture.openedUrls.first();
        QCOMPARE(url.path(), QStringLiteral("/authorize"));

        // Decoding undoes %20 and %3A, so the values compare as plain text; the encoded form is
        // checked at the end.
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        QStringList names;
        for (const auto &item : items)
            names.append(item.first);
        QCOMPARE(names,
                 QStringList({"audience", "client_id", "scope", "redirect_uri", "state", "response_type",
                              "prompt", "code_challenge", "code_challenge_method"}));
        QCOMPARE(items[0].second, QStringLiteral("127.0.0.1"));
        QCOMPARE(items[1].second, FakeIdentityService::kClientId);
        const QStringList scopes = items[2].second.split(u' ');
        QCOMPARE(scopes.size(), 12);
        QCOMPARE(scopes.first(), QStringLiteral("read:jira-work"));
        QCOMPARE(scopes.last(), QStringLiteral("offline_access"));
        QCOMPARE(items[3].second, QStringLiteral("quillmere://callback"));
        QVERIFY(!QUuid::fromString(items[4].second).isNull());
        // fromString() also takes a UUID in braces, which has 38 characters; 36 means the bare
        // form.
        QCOMPARE(items[4].second.size(), 36);
        QCOMPARE(items[5].second, QStringLiteral("code"));
        QCOMPARE(items[6].second, QStringLiteral("consent"));
        // A SHA-256 digest has 32 bytes, that is 256 bits; at 6 bits a character this takes 43
        // characters without padding.
        QCOMPARE(items[7].second.size(), 43);
        QCOMPARE(items[8].second, QStringLiteral("S256"));
        // Spaces travel as %20, never as "+".
        QVERIFY(url.toEncoded().contains("scope=read%3Ajira-work%20write%3Ajira-work%20"));
    }

    void placeholderClientIdOpensNothing()
    {
        // The placeholder counts as not configured, so the attempt ends in an error state before a
        // URL is opened.
        AuthFixture fixture({QStringLiteral("YOUR_CLIENT_ID"), QString()});
        fixture.manager->startLogin();
        QCOMPARE(fixture.manager->authState(),
                 AuthState::error(QStringLiteral("OAuth credentials not configured")));
        QVERIFY(fixture.openedUrls.isEmpty());
    }

    void signInEndsBySiteCount_data()
    {
        QTest::addColumn<int>("siteCount");
        QTest::addColumn<QList<AuthState::Kind>>("expectedStates");
        using K = AuthState::Kind;
        // A single site needs no choice and is taken at once, three need the user, and none is an
        // error although the exchange itself succeeded.
        QTest::newRow("one site") << 1 << QList<K> {K::Authenticating, K::Authenticated};
        QTest::newRow("three sites") << 3 << QList<K> {K::Authenticating, K::SelectingSite};
        QTest::newRow("no site") << 0 << QList<K> {K::Authenticating, K::Error};
    }

    void signInEndsBySiteCount()
    {
        QFETCH(int, siteCount);
        QFETCH(QList<AuthState::Kind>, expectedStates);
        AuthFixture fixture;
        fixture.identity.setSites(sitesJson(siteCount));
        StateRecorder recorder(*fixture.manager);

        fixture.signIn();
        // The sequence is compared as a whole, so an extra state in between fails the test as well
        // as a wrong last one.
        QTRY_COMPARE(kinds(recorder.states), expectedStates);
        // Tokens for a site are kept with the hash of the scopes they were granted for.
        if (siteCount > 0) {
            QCOMPARE(fixture.store.accessToken(), fixture.identity.lastAccessToken());
            QCOMPARE(fixture.store.loadAuthData().scopeHash,
                     TokenStore::scopeHash(OAuthManager::scopeString()));
        }

        switch (siteCount) {
        case 1:
            QCOMPARE(fixture.store.cloudId(), QStringLiteral("cloud-1"));
            QCOMPARE(fixture.store.siteUrl(), QStringLiteral("https://site-1.example.test"));
            QCOMPARE(fixture.usage.events, QStringList {"signed_in"});
            break;
        case 3: {
            const QList<CloudSite> offered = fixture.manager->authState().sites();
            QCOMPARE(offered.size(), 3);
            QCOMPARE(offered[2].name, QStringLiteral("site-3"));
            // The tokens are stored by now but the site is not: it is written when selectSite() is
            // called.
            QVERIFY(!fixture.store.cloudId());
            // Picks the second site, so taking the first by default would show as cloud-1 below.
            fixture.manager->selectSite(offered[1]);
            QCOMPARE(fixture.kind(), AuthState::Kind::Authenticated);
            QCOMPARE(fixture.store.cloudId(), QStringLiteral("cloud-2"));
            QCOMPARE(fixture.usage.events, QStringList {"signed_in"});
            break;
        }
        case 0: {
            QCOMPARE(fixture.manager->authState().message(),
                     QStringLiteral("No Jira Cloud sites available for this account."));
            QVERIFY(!fixture.store.cloudId());
            // Tokens that reach no site are not kept, neither in memory nor in the file.
            QVERIFY(!fixture.store.accessToken());
            QVERIFY(!QFile::exists(fixture.store.storagePath()));
            // A new store on the same directory reads the file, not the memory of the first one.
            TokenStore nextRun(fixture.directory.path());
            QVERIFY(!nextRun.accessToken());
            QVERIFY(!nextRun.refreshToken());
            CloudSiteManager sites(fixture.endpoints.accessibleResourcesUrl());
            OAuthManager next(&nextRun, &sites, {}, fixture.endpoints);
            QCOMPARE(next.authState().kind(), AuthState::Kind::LoggedOut);
            QVERIFY(fixture.usage.events.isEmpty());
            break;
        }
        }
    }

    void foreignCallbacksChangeNothing_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("scheme");
        // The code is genuine in these rows. The first two spoil the state, the third leaves code
        // and state right and changes the scheme, so the state and the scheme are tested apart
        // from each other.
        QTest::newRow("another state") << "code=%1&state=forged"
                                       << "quillmere";
        QTest::newRow("no state") << "code=%1"
                                  << "quillmere";
        QTest::newRow("another scheme") << "code=%1&state=%2"
                                        << "https";
    }

    void foreignCallbacksChangeNothing()
    {
        QFETCH(QString, query);
        QFETCH(QString, scheme);
        AuthFixture fixture;
        fixture.manager->startLogin();
        // The genuine callback is kept back and used at the end, where its success proves that the
        // forged one neither ended the sign-in nor used up its code.
        const QUrl genuine = fixture.consent(fixture.openedUrls.last());

        QUrl forged = withQuery(genuine, query);
        forged.setScheme(scheme);
        fixture.manager->handleCallbackURL(forged);
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticating);
        QCOMPARE(fixture.tokenRequests(), 0);

        // The sign-in still waits for its own callback.
        fixture.manager->handleCallbackURL(genuine);
        QTRY_COMPARE(fixture.kind(), AuthState::Kind::Authenticated);
    }

    void callbackWithoutPendingSignInIsIgnored()
    {
        AuthFixture fixture;
        fixture.manager->handleCallbackURL(QUrl(QStringLiteral("quillmere://callback?code=abc&state=xyz")));
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
        QCOMPARE(fixture.tokenRequests(), 0);
    }

    void secondSignInSupersedesTheFirst()
    {
        AuthFixture fixture;
        fixture.manager->startLogin();
        const QUrl first = fixture.consent(fixture.openedUrls.last());
        fixture.manager->startLogin();
        const QUrl second = fixture.consent(fixture.openedUrls.last());

        // Starting again replaces the pending state, so the callback of the first sign-in no
        // longer matches and its code is not exchanged.
        fixture.manager->handleCallbackURL(first);
        QCOMPARE(fixture.tokenRequests(), 0);
        fixture.manager->handleCallbackURL(second);
        QTRY_COMPARE(fixture.kind(), AuthState::Kind::Authenticated);
        QCOMPARE(fixture.tokenRequests(), 1);
    }

    void cancelEndsTheSignIn()
    {
        AuthFixture fixture;
        fixture.manager->startLogin();
        // Obtained before the cancel, so it is a genuine callback that merely comes too late.
        const QUrl callback = fixture.consent(fixture.openedUrls.last());
        fixture.manager->cancelLogin();
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);

        fixture.manager->handleCallbackURL(callback);
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
        QCOMPARE(fixture.tokenRequests(), 0);
    }

    void cancelDuringTheExchangeDropsItsResult()
    {
        AuthFixture fixture;
        fixture.server.injectFault("POST", FakeIdentityService::kTokenPath,
                                   {.delay = std::chrono::milliseconds(50)});
        fixture.signIn();
        // Waiting for the request puts the cancel between the code's arrival at the service and
        // the answer.
        QTRY_COMPARE(fixture.tokenRequests(), 1);
        fixture.manager->cancelLogin();
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);

        // Once the delayed answer has arrived and been dropped.
        QVERIFY(waitForHeldAnswers(fixture.server, std::chrono::milliseconds(50)));
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
        QVERIFY(!fixture.store.hasTokens());
        // A result that was not dropped would have led on to the sites lookup.
        QVERIFY(fixture.server.receivedRequests("GET", "/oauth/token/accessible-resources").isEmpty());
    }

    void endingTheSignInDuringTheSitesLookupKeepsNothing_data()
    {
        QTest::addColumn<bool>("cancel"); // else sign out
        QTest::newRow("cancel") << true;
        QTest::newRow("sign out") << false;
    }

    void endingTheSignInDuringTheSitesLookupKeepsNothing()
    {
        QFETCH(bool, cancel);
        AuthFixture fixture;
        fixture.server.injectFault("GET", "/oauth/token/accessible-resources",
                                   {.delay = std::chrono::milliseconds(100)});
        fixture.signIn();
        // The lookup needs an access token, so the code has been exchanged by now and ending the
        // sign-in has to discard real tokens.
        QTRY_COMPARE(fixture.server.receivedRequests("GET", "/oauth/token/accessible-resources").size(), 1);
        if (cancel)
            fixture.manager->cancelLogin();
        else
            fixture.manager->logout();
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);

        // Once the sites have arrived and been dropped.
        QVERIFY(waitForHeldAnswers(fixture.server, std::chrono::milliseconds(100)));
        QCOMPARE(fixture.kind(), AuthState::Kind::LoggedOut);
        QVERIFY(!QFile::exists(fixture.store.storagePath()));
        TokenStore reopened(fixture.directory.path());
        QVERIFY(!reopened.hasTokens());
        QVERIFY(!fixture.store.hasTokens());
    }

    void closingDuringTheSignInEndsItsRequests_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("heldPath");
        // The held answer's status; 0: the service's own.
        QTest::addColumn<int>("status");
        const QString sites = QStringLiteral("/oauth/token/accessible-resources");
        QTest::newRow("code exchange") << QByteArray("POST") << FakeIdentityService::kTokenPath << 0;
        QTest::newRow("sites lookup") << QByteArray("GET") << sites << 0;
        QTest::newRow("sites lookup that fails") << QByteArray("GET") << sites << 500;
    }

    // Quitting while the identity service has yet to answer: the sign-in stops where it is and
    // nothing reads the manager once it is gone, not even the late answer. The next manager,
    // with a sign-in of its own under way, is most likely made in the memory the closed one
    // gave back: a late answer read through the closed one would finish or fail that sign-in.
    // A code exchange left waiting rather than ended shows only under `make sanitize`, as the
    // leak of its waiter.
    void closingDuringTheSignInEndsItsRequests()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, heldPath);
        QFETCH(int, status);
        AuthFixture fixture;
        // Without a status the service answers by itself after the delay; with one, the fake
        // server's failure arrives instead.
        FakeJiraServer::Fault held {.delay = std::chrono::milliseconds(300)};
        if (status != 0)
            held.status = status;
        fixture.server.injectFault(method, heldPath, held);
        fixture.signIn();
        QTRY_COMPARE(fixture.server.receivedRequests(method, heldPath).size(), 1);
        // The old manager goes before the new one is made, so that its memory is free for reuse,
        // and after the request has arrived, so that its answer is still due.
        fixture.manager.reset();
        fixture.createManager();
        fixture.manager->startLogin();

        QVERIFY(waitForHeldAnswers(fixture.server, std::chrono::milliseconds(300)));
        // Still waiting for its own callback: the late answer neither completed the new sign-in
        // nor put it into the error state.
        QCOMPARE(fixture.kind(), AuthState::Kind::Authenticating);
        QCOMPARE(fixture.store.cloudId(), std::nullopt);
    }

    void failedStepsEndInTheErrorState_data()
    {
        QTest::addColumn<FakeJiraServer::Response>("tokenAnswer");
        QTest::addColumn<int>("sitesStatus");
        QTest::addColumn<QString>("message");
        // False in each row: a sign-in that fails at the code exchange or at the sites lookup
        // keeps no tokens.
        QTest::addColumn<bool>("tokensKept");
        // Status 0 is a marker, not an answer: failedStepsEndInTheErrorState() then leaves the
        // service to answer by itself.
        const auto ok = FakeJiraServer::Response::empty(0);
        QTest::newRow("token 400 with a text body")
            << FakeJiraServer::Response::raw("bad request", "text/plain", 400) << 0
            << "Token exchange failed (HTTP 400): bad request" << false;
        // The body ends up in the message, so it is tidied first: the right-to-left override is
        // dropped, the carriage return and line feed become one line feed, and the tab becomes a
        // space.
        QTest::newRow("token 400 with controls in its body")
            << FakeJiraServer::Response::raw("bad\xE2\x80\xAE tseuqer\r\n\tagain", "text/plain", 400) << 0
            << "Token exchange failed (HTTP 400): bad tseuqer\n again" << false;
        // Being 2xx is not enough for the exchange. The body is empty, so the message stops after
        // the colon and space.
        QTest::newRow("token 201") << FakeJiraServer::Response::raw("", "text/plain", 201) << 0
                                   << "Token exchange failed (HTTP 201): " << false;
        QTest::newRow("token answer without scope")
            << FakeJiraServer::Response::json(QJsonObject {{"access_token", "a"},
                                                           {"refresh_token", "r"},
                                                           {"expires_in", 60},
                                                           {"token_type", "Bearer"}})
            << 0 << "Key not found at the top level: No value associated with key \"scope\"" << false;
        QTest::newRow("sites 500") << ok << 500 << "Failed to fetch Jira sites (HTTP 500)." << false;
    }

    void failedStepsEndInTheErrorState()
    {
        QFETCH(FakeJiraServer::Response, tokenAnswer);
        QFETCH(int, sitesStatus);
        QFETCH(QString, message);
        QFETCH(bool, tokensKept);
        AuthFixture fixture;
        if (tokenAnswer.status != 0)
            fixture.identity.answerTokenRequestsWith(tokenAnswer);
        if (sitesStatus != 0)
            fixture.server.injectFault("GET", "/oauth/token/accessible-resources", {.status = sitesStatus});

        fixture.signIn();
        QTRY_COMPARE(fixture.kind(), AuthState::Kind::Error);
        QCOMPARE(fixture.manager->authState().message(), message);
        QCOMPARE(fixture.store.hasTokens(), tokensKept);
        QVERIFY(!fixture.store.cloudId());
        // Nothing of the failed sign-in is left for the next start either.
        TokenStore reopened(fixture.directory.path());
        QCOMPARE(reopened.hasTokens(), tokensKept);
        QVERIFY(!reopened.loadAuthData().scopeHash);
    }

    void callbackQueryItems_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<AuthState>("expected");
        QTest::newRow("code twice: the first counts")
            << "code=%1&code=other&state=%2" << AuthState::authenticated();
        // The state matches, so this counts as the sign-in's own callback and ends it, unlike a
        // foreign one. The error item itself does not show in the message.
        QTest::newRow("only an error item")
            << "error=access_denied&state=%2"
            << AuthState::error(QStringLiteral("No authorization code received from Jira."));
        // The key is there but has no value, which is treated like a missing code.
        QTest::newRow("code without a value")
            << "code&state=%2"
            << AuthState::error(QStringLiteral("No authorization code received from Jira."));
    }

    void callbackQueryItems()
    {
        QFETCH(QString, query);
        QFETCH(AuthState, expected);
        AuthFixture fixture;
        fixture.manager->startLogin();
        fixture.manager->handleCallbackURL(withQuery(fixture.consent(fixture.openedUrls.last()), query));
        QTRY_COMPARE(fixture.manager->authState(), expected);
    }

    void browserThatCannotOpenEndsInError()
    {
        AuthFixture fixture;
        // Returning false stands for a system that could not open the URL; if the manager ignored
        // it, the sign-in would wait for a callback that cannot come.
        fixture.manager->setUrlOpener([](const QUrl &) { return false; });
        fixture.manager->startLogin();
        QCOMPARE(fixture.manager->authState(),
                 AuthState::error(QStringLiteral("The sign-in page could not be opened in a web browser.")));
    }

    void creationReadsTheStoredRecord_data()
    {
        QTest::addColumn<bool>("withSite");
        QTest::addColumn<bool>("withScopeHash");
        QTest::addColumn<AuthState::Kind>("expected");
        QTest::newRow("tokens, site and hash") << true << true << AuthState::Kind::Authenticated;
        QTest::newRow("tokens without a site") << false << true << AuthState::Kind::LoggedOut;
        QTest::newRow("tokens under other scopes") << true << false << AuthState::Kind::LoggedOut;
    }

    void creationReadsTheStoredRecord()
    {
        QFETCH(bool, withSite);
        QFETCH(bool, withScopeHash);
        QFETCH(AuthState::Kind, expected);
        QTemporaryDir directory;
        {
            // The block closes this store before the next one opens the same directory, so the
            // manager below depends on what was written to the file.
            TokenStore earlierRun(directory.path());
            earlierRun.saveTokens(QStringLiteral("a"), QStringLiteral("r"), 3600);
            if (withSite)
                earlierRun.saveSite(QStringLiteral("cloud-1"), QStringLiteral("https://a.example.test"));
            // Tokens without a scope hash count as granted for other scopes.
            if (withScopeHash)
                earlierRun.saveScopeHash(OAuthManager::scopeString());
        }
        TokenStore store(directory.path());
        CloudSiteManager sites(
            QUrl(QStringLiteral("https://api.example.test/oauth/token/accessible-resources")));
        OAuthManager manager(&store, &sites, {}, {});
        QCOMPARE(manager.authState().kind(), expected);
        // A missing hash makes the manager delete the tokens; a missing site leaves them in the
        // store even though the state is LoggedOut. So the second row ends signed out with its
        // tokens kept.
        QCOMPARE(store.hasTokens(), withScopeHash);
    }
};

QTEST_GUILESS_MAIN(TestSignIn)
#include "tst_signin.moc"
