/*
 * Tests how a TokenStore keeps tokens, site and scope hash in one JSON file, auth.dat. A case
 * usually takes a StoreFixture, puts content in the file or saves through the store, then checks
 * the getters, the file, or both. The fixture supplies the directory and the time, so expiry is
 * exact and no case sees another's file. Two cases build a second store over the same directory,
 * to tell what is on disk from what a store holds in memory.
 */
#include "TokenStore.h"
#include "TokenStoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

// A store over a fresh directory with a clock the test moves by hand.
struct StoreFixture
{
    QTemporaryDir dir;
    // Seconds, the unit saveTokens() adds to it: 3600 gives an expiresAt of 1800003600.
    double now = 1800000000.0;

    // The clock lambda holds this fixture's address, so the fixture must outlive the store and
    // stay where it is; a change to now reaches stores already made.
    TokenStore make()
    {
        return TokenStore(dir.path(), [this] { return now; });
    }
    QString path() const { return dir.filePath(QStringLiteral("auth.dat")); }
    void writeFile(const QByteArray &content) const
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Gives an empty object when the file is missing, and also when it holds no JSON object, so an
    // empty result alone does not prove that the file is absent.
    QJsonObject readFile() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

class TestTokenStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reading must not create the file, which the last check proves. With no expiry known the
    // token counts as expired, and validateScopes() returns false because there is no token to
    // clear.
    void firstStartWithoutFile()
    {
        StoreFixture fixture;
        TokenStore store = fixture.make();
        QVERIFY(!store.accessToken());
        QVERIFY(!store.refreshToken());
        QVERIFY(!store.cloudId());
        QVERIFY(!store.siteUrl());
        QVERIFY(!store.hasTokens());
        QVERIFY(store.isTokenExpired(300));
        QVERIFY(!store.validateScopes(QStringLiteral("a b")));
        QVERIFY(!QFile::exists(fixture.path()));
    }

    void unreadableFilesReadAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        // One field of the wrong type spoils the whole record: the good accessToken, refreshToken
        // and cloudId must read as absent too.
        QTest::newRow("expiresAt as a string")
            << QByteArray(R"({"accessToken":"a","refreshToken":"r","expiresAt":"soon","cloudId":"c"})");
        QTest::newRow("not JSON") << QByteArray("accessToken=a");
        QTest::newRow("an array") << QByteArray(R"([{"accessToken":"a"}])");
    }

    void unreadableFilesReadAsEmpty()
    {
        QFETCH(QByteArray, content);
        StoreFixture fixture;
        fixture.writeFile(content);
        TokenStore store = fixture.make();
        const TokenStore::AuthData data = store.loadAuthData();
        QVERIFY(!data.accessToken && !data.refreshToken && !data.expiresAt);
        QVERIFY(!data.cloudId && !data.siteUrl && !data.scopeHash);
    }

    void siteOnlyFileServesTheSite()
    {
        StoreFixture fixture;
        // (No raw string: moc reads the "//" of a URL in one as a comment.)
        fixture.writeFile("{\"cloudId\":\"cloud-1\",\"siteUrl\":\"https://a.example.test\",\"unknown\":1}");
        TokenStore store = fixture.make();
        QCOMPARE(store.cloudId(), QStringLiteral("cloud-1"));
        QCOMPARE(store.siteUrl(), QStringLiteral("https://a.example.test"));
        QVERIFY(!store.hasTokens());
        QVERIFY(!store.validateScopes(QStringLiteral("scopes")));
        QCOMPARE(store.cloudId(), QStringLiteral("cloud-1"));
    }

    void scopeCheck_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("cleared");
        // Taken from the store's own function, so the matching row stays right if the hash format
        // changes.
        const QString hash = TokenStore::scopeHash(QStringLiteral("read write"));
        QTest::newRow("no hash") << QByteArray(R"({"accessToken":"a","refreshToken":"r","cloudId":"c"})")
                                 << true;
        QTest::newRow("another hash")
            << QByteArray(R"({"accessToken":"a","cloudId":"c","scopeHash":"0000000000000000"})") << true;
        QTest::newRow("same hash")
            << QStringLiteral(R"({"accessToken":"a","cloudId":"c","scopeHash":"%1"})").arg(hash).toUtf8()
            << false;
        // A missing hash clears the record only when there is an access token; a refresh token
        // alone is left as it is.
        QTest::newRow("no access token") << QByteArray(R"({"refreshToken":"r","cloudId":"c"})") << false;
    }

    void scopeCheck()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, cleared);
        StoreFixture fixture;
        fixture.writeFile(content);
        TokenStore store = fixture.make();
        QCOMPARE(store.validateScopes(QStringLiteral("read write")), cleared);
        // The site goes with the tokens.
        QCOMPARE(store.cloudId().has_value(), !cleared);
        QCOMPARE(QFile::exists(fixture.path()), !cleared);
    }

    void savesKeepTheOtherFields()
    {
        StoreFixture fixture;
        TokenStore store = fixture.make();
        store.saveSite(QStringLiteral("cloud-1"), QStringLiteral("https://a.example.test"));
        // The whole object is compared, so fields that were never set must be missing from the
        // file, not written as null.
        QCOMPARE(fixture.readFile(),
                 QJsonObject({{"cloudId", "cloud-1"}, {"siteUrl", "https://a.example.test"}}));

        store.saveScopeHash(QStringLiteral("abc"));
        store.saveTokens(QStringLiteral("access"), QStringLiteral("refresh"), 3600);
        const QJsonObject file = fixture.readFile();
        QCOMPARE(file.value("cloudId").toString(), QStringLiteral("cloud-1"));
        QCOMPARE(file.value("siteUrl").toString(), QStringLiteral("https://a.example.test"));
        // saveScopeHash() takes the scope text and stores its hash, so the file holds what
        // scopeHash("abc") returns and not "abc".
        QCOMPARE(file.value("scopeHash").toString(), QStringLiteral("ba7816bf8f01cfea"));
        QCOMPARE(file.value("accessToken").toString(), QStringLiteral("access"));
        QCOMPARE(file.value("refreshToken").toString(), QStringLiteral("refresh"));
        QCOMPARE(file.value("expiresAt").toDouble(), fixture.now + 3600);
        QCOMPARE(file.size(), 6);

        // A later run reads back what this one wrote.
        TokenStore next = fixture.make();
        QVERIFY(next.hasTokens());
        QCOMPARE(next.loadAuthData().expiresAt, fixture.now + 3600);
    }

    void fileAndDirectoryArePrivate()
    {
        StoreFixture fixture;
        // This subdirectory does not exist yet, so the store has to create it, and its permissions
        // come from the store and not from QTemporaryDir.
        const QString directory = fixture.dir.filePath(QStringLiteral("com.quillmere"));
        TokenStore store(directory);
        store.saveTokens(QStringLiteral("access"), QStringLiteral("refresh"), 60);
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // Owner, group and others; Qt's "user" flags repeat the owner's for the current user.
        const auto all = QFileDevice::Permissions(0x7077);
        QCOMPARE(QFileInfo(directory + QStringLiteral("/auth.dat")).permissions() & all, owner);
        QCOMPARE(QFileInfo(directory).permissions() & all, owner | QFileDevice::ExeOwner);
    }

    void expiry_data()
    {
        QTest::addColumn<qint64>("expiresIn");
        QTest::addColumn<bool>("expired");
        // The margin is 300 seconds and its edge counts as expired: 300 ahead is expired, 301 is
        // not.
        QTest::newRow("exactly the margin ahead") << qint64(300) << true;
        QTest::newRow("one second more") << qint64(301) << false;
        QTest::newRow("expires at once") << qint64(0) << true;
    }

    void expiry()
    {
        QFETCH(qint64, expiresIn);
        QFETCH(bool, expired);
        StoreFixture fixture;
        TokenStore store = fixture.make();
        store.saveTokens(QStringLiteral("a"), QStringLiteral("r"), expiresIn);
        QCOMPARE(store.isTokenExpired(300), expired);
        // Without a margin only a token that expires right now is expired; the 300 and 301 rows
        // are still valid.
        QCOMPARE(store.isTokenExpired(0), expiresIn == 0);
    }

    void clearAllServesEmptyForTheRestOfTheRun()
    {
        StoreFixture fixture;
        TokenStore store = fixture.make();
        store.saveTokens(QStringLiteral("a"), QStringLiteral("r"), 60);
        store.clearAll();
        QVERIFY(!QFile::exists(fixture.path()));
        // Even a file that reappears is not read again during this run.
        fixture.writeFile(R"({"accessToken":"other","refreshToken":"r"})");
        QVERIFY(!store.accessToken());
        store.clearAll(); // a missing file is no failure
        QVERIFY(!store.hasTokens());
    }

    void storesDoNotSeeEachOthersSaves()
    {
        StoreFixture fixture;
        TokenStore first = fixture.make();
        TokenStore second = fixture.make();
        // Both stores read before the save, so each holds its empty record by then, whether it
        // loads at construction or at first use.
        QVERIFY(!first.accessToken());
        QVERIFY(!second.accessToken());
        first.saveTokens(QStringLiteral("a"), QStringLiteral("r"), 60);
        QVERIFY(!second.accessToken());
    }

    void failedWriteThrowsButKeepsTheRecordInMemory()
    {
        StoreFixture fixture;
        // A directory where the file should be makes every write fail.
        QVERIFY(QDir(fixture.dir.path()).mkdir(QStringLiteral("auth.dat")));
        TokenStore store = fixture.make();
        // The caller hears of the failure, yet the new tokens must serve the rest of the run.
        QVERIFY_THROWS_EXCEPTION(TokenStoreError,
                                 store.saveTokens(QStringLiteral("a"), QStringLiteral("r"), 60));
        QCOMPARE(store.accessToken(), QStringLiteral("a"));
        store.saveScopeHash(QStringLiteral("abc")); // ignored failure
        QCOMPARE(store.loadAuthData().scopeHash, QStringLiteral("ba7816bf8f01cfea"));
    }

    void scopeHash()
    {
        QCOMPARE(TokenStore::scopeHash(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea"));
        QCOMPARE(TokenStore::scopeHash(QString()).size(), 16);
    }
};

// Starts a QCoreApplication only, so no display is needed. The moc include after it is required
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTokenStore)
#include "tst_tokenstore.moc"
