/*
 * Checks the small value types and rules of the sign-in code without a window or a server: state
 * equality, error texts, JSON decoding, what a site may show, where endpoints and credentials come
 * from, and when a browser session accepts a callback. Most tests are tables, with a _data
 * function listing inputs and expected results and its namesake running once per row. Settings and
 * environments are built by hand, so the configuration of the machine does not affect the outcome.
 */
#include "AuthConfigurationError.h"
#include "AuthEndpoints.h"
#include "AuthState.h"
#include "OAuthError.h"
#include "OAuthManager.h"
#include "TokenResponse.h"
#include "WebAuthenticationSession.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

// Fields not given here keep the defaults of CloudSite, so a test names only what it depends on.
CloudSite site(const QString &id, const QString &name = {}, const QString &url = {})
{
    CloudSite result;
    result.id = id;
    result.name = name;
    result.url = url;
    return result;
}

} // namespace

class TestAuthValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void authStateEquality_data()
    {
        QTest::addColumn<AuthState>("a");
        QTest::addColumn<AuthState>("b");
        QTest::addColumn<bool>("equal");
        // The first two share an id but differ in name and address, which separates equality by id
        // from equality by content.
        const CloudSite a = site("a", "A"), a2 = site("a", "Another name", "https://x"), b = site("b");
        QTest::newRow("same ids, other names")
            << AuthState::selectingSite({a, b}) << AuthState::selectingSite({a2, b}) << true;
        // The lists are compared position by position, not as sets, so a changed order counts as a
        // changed state.
        QTest::newRow("same ids, other order")
            << AuthState::selectingSite({a, b}) << AuthState::selectingSite({b, a}) << false;
        QTest::newRow("one more site")
            << AuthState::selectingSite({a}) << AuthState::selectingSite({a, b}) << false;
        QTest::newRow("two empty lists")
            << AuthState::selectingSite({}) << AuthState::selectingSite({}) << true;
        QTest::newRow("same message") << AuthState::error("x") << AuthState::error("x") << true;
        QTest::newRow("other message") << AuthState::error("x") << AuthState::error("y") << false;
        QTest::newRow("other kinds") << AuthState::loggedOut() << AuthState::authenticating() << false;
        // An error with an empty message is still an error; the kind is compared as well as the
        // text.
        QTest::newRow("empty error and logged out")
            << AuthState::error("") << AuthState::loggedOut() << false;
        QTest::newRow("authenticated") << AuthState::authenticated() << AuthState::authenticated() << true;
    }

    void authStateEquality()
    {
        QFETCH(AuthState, a);
        QFETCH(AuthState, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        // Both directions are checked, because an equality that walked only the left list could
        // accept a longer right one.
        QCOMPARE(b == a, equal);
    }

    void oauthErrorMessages_data()
    {
        QTest::addColumn<OAuthError>("error");
        QTest::addColumn<QString>("message");
        // No body and an empty body are different cases: std::nullopt is worded as Unknown error,
        // while an empty string leaves nothing after the colon.
        QTest::newRow("exchange without body") << OAuthError::tokenExchangeFailed(400, std::nullopt)
                                               << "Token exchange failed (HTTP 400): Unknown error";
        QTest::newRow("exchange with empty body")
            << OAuthError::tokenExchangeFailed(400, QString("")) << "Token exchange failed (HTTP 400): ";
        // The body contains a QString placeholder. If the text were filled in by chained arg()
        // calls, a later argument could land inside the body; it has to come out unchanged.
        QTest::newRow("exchange body with %1") << OAuthError::tokenExchangeFailed(500, QString("50%1 off"))
                                               << "Token exchange failed (HTTP 500): 50%1 off";
        // The status is printed as it is given, even when it is negative and so not an HTTP
        // status.
        QTest::newRow("refresh") << OAuthError::tokenRefreshFailed(-1, QString("x"))
                                 << "Token refresh failed (HTTP -1): x";
        QTest::newRow("sites") << OAuthError::sitesFetchFailed(403)
                               << "Failed to fetch Jira sites (HTTP 403).";
        QTest::newRow("missing credentials")
            << OAuthError(OAuthError::Kind::MissingCredentials) << "OAuth credentials not configured.";
        QTest::newRow("cancelled") << OAuthError(OAuthError::Kind::AuthenticationCancelled)
                                   << "Authentication was cancelled.";
        QTest::newRow("invalid response") << OAuthError(OAuthError::Kind::InvalidResponse)
                                          << "Invalid response from authentication server.";
    }

    void oauthErrorMessages()
    {
        QFETCH(OAuthError, error);
        QFETCH(QString, message);
        QCOMPARE(error.userMessage(), message);
        // The same text must be available through what(), as UTF-8, for code that knows only
        // std::exception.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }

    void tokenResponseNeedsEveryMember_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        // The extra member x is ignored, so a service may add fields without breaking the sign-in.
        QTest::newRow("complete") << QByteArray(
            R"({"access_token":"a","refresh_token":"r","expires_in":3600,"token_type":"Bearer","scope":"s","x":1})")
                                  << true;
        // The token would be usable without a scope, but the decoder takes no partial answer: a
        // missing member fails the whole response.
        QTest::newRow("no scope") << QByteArray(
            R"({"access_token":"a","refresh_token":"r","expires_in":3600,"token_type":"Bearer"})")
                                  << false;
        // Numbers in quotes are not converted; the JSON type has to match the type of the member.
        QTest::newRow("expires_in as text") << QByteArray(
            R"({"access_token":"a","refresh_token":"r","expires_in":"3600","token_type":"Bearer","scope":"s"})")
                                            << false;
        // A null is treated like a missing value and does not become an empty string.
        QTest::newRow("null refresh token") << QByteArray(
            R"({"access_token":"a","refresh_token":null,"expires_in":1,"token_type":"Bearer","scope":"s"})")
                                            << false;
    }

    void tokenResponseNeedsEveryMember()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        // The value is fixed at 3600 for the rows that decode, so a new accepted row has to use
        // that lifetime too.
        if (decodes)
            QCOMPARE(decodeJson<TokenResponse>(json).expiresIn, 3600);
        else
            QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<TokenResponse>(json));
    }

    void siteHostText_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("hostText");
        QTest::newRow("https") << "https://acme.atlassian.net"
                               << "acme.atlassian.net";
        // Despite the name of the tested method, the path is kept: only the scheme is taken off
        // the front.
        QTest::newRow("path and slash stay") << "https://acme.atlassian.net/jira/"
                                             << "acme.atlassian.net/jira/";
        QTest::newRow("every occurrence goes") << "https://a.example.test/?next=http://b"
                                               << "a.example.test/?next=b";
        // Only https addresses are shown.
        QTest::newRow("http") << "http://acme.atlassian.net"
                              << "";
        // An address without a scheme is not assumed to be https; it yields empty text like any
        // other scheme.
        QTest::newRow("no scheme") << "acme.atlassian.net"
                                   << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        // U+202E makes the text after it display from right to left. It is dropped, and the
        // letters arij stay in their stored order.
        QTest::newRow("in its own order")
            << QString::fromUtf8("https://acme.atlassian.net/\u202Earij") << "acme.atlassian.net/arij";
    }

    void siteHostText()
    {
        QFETCH(QString, url);
        QFETCH(QString, hostText);
        QCOMPARE(site("c", "n", url).hostText(), hostText);
    }

    void siteAvatarIsLoadedOnlyOverHttps()
    {
        // Decoding accepts a file address as plain text. The limit applies when the picture is
        // asked for: avatarSource() gives an empty URL, so nothing is loaded.
        CloudSite s = decodeJson<CloudSite>(
            "{\"id\":\"c\",\"url\":\"u\",\"name\":\"n\",\"scopes\":[],\"avatarUrl\":\"file:///etc/passwd\"}");
        QVERIFY(s.avatarSource().isEmpty());
        s.avatarUrl = QStringLiteral("https://a.example.test/a.png");
        QCOMPARE(s.avatarSource(), QUrl(QStringLiteral("https://a.example.test/a.png")));
        s.avatarUrl.reset();
        QVERIFY(s.avatarSource().isEmpty());
        // An absent avatar is left out of the JSON altogether and not written as null.
        QVERIFY(!s.toJson().toObject().contains("avatarUrl"));
    }

    void endpointOverrides_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tokenUrl"); // empty: refused
        // An empty value means that the variable is not set at all, which selects the public
        // Atlassian address.
        QTest::newRow("default") << ""
                                 << "https://auth.atlassian.com/oauth/token";
        // The base path is kept and its trailing slash does not double: /base/ and the token path
        // join to /base/oauth/token.
        QTest::newRow("https elsewhere") << "https://auth.example.test/base/"
                                         << "https://auth.example.test/base/oauth/token";
        QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:8080"
                                           << "http://127.0.0.1:8080/oauth/token";
        // An IPv6 address keeps its brackets in the URL, which separate it from the port.
        QTest::newRow("http on ::1") << "http://[::1]:8080"
                                     << "http://[::1]:8080/oauth/token";
        QTest::newRow("http on localhost") << "http://localhost:9"
                                           << "http://localhost:9/oauth/token";
        QTest::newRow("http elsewhere") << "http://auth.example.test"
                                        << "";
        QTest::newRow("http on a loopback-looking name") << "http://127.0.0.1.example.test"
                                                         << "";
        // Without a scheme the text is refused, not completed with https.
        QTest::newRow("not a URL") << "auth.example.test"
                                   << "";
    }

    void endpointOverrides()
    {
        QFETCH(QString, value);
        QFETCH(QString, tokenUrl);
        // A default-constructed QProcessEnvironment is empty and does not copy the variables of
        // this process, so an override set on the machine cannot leak in.
        QProcessEnvironment environment;
        if (!value.isEmpty())
            environment.insert(QStringLiteral("QUILLMERE_AUTH_URL"), value);
        if (tokenUrl.isEmpty()) {
            // A refused override throws and does not fall back to the default address, so a
            // mistyped variable cannot silently send a sign-in elsewhere.
            QVERIFY_THROWS_EXCEPTION(AuthConfigurationError, AuthEndpoints::fromEnvironment(environment));
            return;
        }
        const AuthEndpoints endpoints = AuthEndpoints::fromEnvironment(environment);
        QCOMPARE(endpoints.tokenUrl().toString(), tokenUrl);
        // The audience stays the same whichever address the tokens are requested from.
        QCOMPARE(endpoints.audience(), QStringLiteral("api.atlassian.com"));
    }

    void insecureOverrideNamesTheVariable()
    {
        QProcessEnvironment environment;
        // The same rule holds for the API address. The message has to name the variable and repeat
        // its value, so that the user can tell which setting to change.
        environment.insert(QStringLiteral("QUILLMERE_API_URL"), QStringLiteral("http://api.example.test"));
        try {
            AuthEndpoints::fromEnvironment(environment);
            // Reaching this line means that nothing was thrown; the failure raised here is not an
            // AuthConfigurationError, so the handler below does not take it.
            QFAIL("an http gateway was accepted");
        } catch (const AuthConfigurationError &error) {
            QCOMPARE(error.userMessage(),
                     QStringLiteral("QUILLMERE_API_URL must be an https URL (plain http is accepted only for "
                                    "127.0.0.1, ::1 or localhost): http://api.example.test"));
        }
    }

    void credentials_data()
    {
        QTest::addColumn<QString>("environmentId");
        QTest::addColumn<QString>("settingsId");
        QTest::addColumn<QString>("clientId");
        // With neither source set, the id falls back to a placeholder, the one that the login
        // screen reports as not configured.
        QTest::newRow("nothing configured") << ""
                                            << ""
                                            << "YOUR_CLIENT_ID";
        QTest::newRow("settings") << ""
                                  << "from-settings"
                                  << "from-settings";
        // The environment wins for the value it provides and leaves the others alone.
        QTest::newRow("environment first") << "from-environment"
                                           << "from-settings"
                                           << "from-environment";
    }

    void credentials()
    {
        QFETCH(QString, environmentId);
        QFETCH(QString, settingsId);
        QFETCH(QString, clientId);
        // Declared before the settings, the directory is removed only after they have been closed
        // and their file written.
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        if (!settingsId.isEmpty()) {
            // QSettings separates groups with a slash, so the dot is simply part of the key name.
            settings.setValue(QStringLiteral("oauth.clientId"), settingsId);
            settings.setValue(QStringLiteral("oauth.clientSecret"), QStringLiteral("secret"));
        }
        QProcessEnvironment environment;
        if (!environmentId.isEmpty())
            environment.insert(QStringLiteral("QUILLMERE_CLIENT_ID"), environmentId);
        const auto credentials = OAuthManager::Credentials::fromSettings(settings, environment);
        QCOMPARE(credentials.clientId, clientId);
        // Id and secret are looked up separately: in the row with both sources the id comes from
        // the environment while the secret is still the one from the settings.
        QCOMPARE(credentials.clientSecret, settingsId.isEmpty() ? QString() : QStringLiteral("secret"));
        QCOMPARE(credentials.callbackURL, QStringLiteral("quillmere://callback"));
    }

    void sessionAcceptsOnlyItsOwnCallbackOnce()
    {
        QList<QUrl> opened;
        // The state in this address, s1, is what a callback must bring back to be accepted.
        WebAuthenticationSession session(
            QUrl(QStringLiteral("https://auth.example.test/authorize?state=s1&x=1")),
            QStringLiteral("quillmere"), [&](const QUrl &url) {
                opened.append(url);
                return true;
            });
        QSignalSpy finished(&session, &WebAuthenticationSession::finished);
        // The state matches, but nobody has started the session yet, so even a well-formed
        // callback is turned down.
        QVERIFY(!session.complete(QUrl(QStringLiteral("quillmere://callback?code=c&state=s1"))));
        session.start();
        QCOMPARE(opened.size(), 1);
        QVERIFY(session.isWaiting());
        // A wrong state or a foreign scheme is refused without ending the session; it goes on
        // waiting, which is why the right callback still succeeds afterwards.
        QVERIFY(!session.complete(QUrl(QStringLiteral("quillmere://callback?code=c&state=s2"))));
        QVERIFY(!session.complete(QUrl(QStringLiteral("other://callback?code=c&state=s1"))));
        QVERIFY(session.complete(QUrl(QStringLiteral("quillmere://callback?code=c&state=s1"))));
        // The same callback again is refused, so one authorization code cannot be handed on twice.
        QVERIFY(!session.complete(QUrl(QStringLiteral("quillmere://callback?code=c&state=s1"))));
        // Cancelling a completed session does nothing: the signal count stays at one and the
        // recorded result remains None instead of turning into a cancellation.
        session.cancel();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(1).value<WebAuthenticationSession::Error>(),
                 WebAuthenticationSession::Error::None);
    }
};

QTEST_GUILESS_MAIN(TestAuthValues)
#include "tst_authvalues.moc"
