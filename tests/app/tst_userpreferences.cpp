/*
 * Exercises openUserPreferences in a throwaway configuration directory: where the file lands, that
 * folder and file end up accessible to their owner alone, and what becomes of a lock file found
 * beside it. init runs before each test and each data row and deletes the previous configuration,
 * so no case sees the files of another.
 */
#include "JsonSettingsFormat.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

// On a folder the execute bit is the right to enter it; without it even the owner could not reach
// the file inside.
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Permissions as the file system has them, without Qt's "user" duplicates.
QFileDevice::Permissions permissionsOf(const QString &path)
{
    return QFile::permissions(path)
        & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
           | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
           | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

} // namespace

// The user's preferences file, which may hold the OAuth client secret.
class TestUserPreferences : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    QString folder() const { return m_home.filePath("config/com.quillmere"); }
    QString file() const { return folder() + "/Quillmere.json"; }

private slots:
    void init()
    {
        // Before the first test the folder does not exist; removing a missing folder counts as
        // success, so that case needs no check.
        QDir(m_home.filePath("config")).removeRecursively();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
    }

    void savedPrivately_data()
    {
        QTest::addColumn<bool>("existedOpen"); // an earlier version left it readable by all
        QTest::newRow("first start") << false;
        QTest::newRow("file and folder left open") << true;
    }

    void savedPrivately()
    {
        QFETCH(bool, existedOpen);
        if (existedOpen) {
            QVERIFY(QDir().mkpath(folder()));
            QFile old(file());
            QVERIFY(old.open(QIODevice::WriteOnly));
            // The file gets real content so that the ORB check below shows that tightening the
            // permissions keeps the values already stored.
            old.write(R"({"selectedProjectKey": "ORB"})");
            old.close();
            // In octal terms the folder becomes 0705 and the file 0604; after saving they must be
            // 0700 and 0600.
            QFile::setPermissions(folder(), ownerOnlyFolder | QFileDevice::ReadOther | QFileDevice::ExeOther);
            QFile::setPermissions(file(), ownerOnlyFile | QFileDevice::ReadOther);
        }
        {
            // QSettings can write once more when it is destroyed, so this block ends before the
            // permissions and the contents are inspected.
            const auto preferences = openUserPreferences();
            QCOMPARE(preferences->fileName(), file());
            QCOMPARE(preferences->value("selectedProjectKey").toString(), existedOpen ? "ORB" : "");
            preferences->setValue("oauth.clientSecret", "secret");
            preferences->sync();
            // sync() returns nothing; a failed write shows up only in status().
            QCOMPARE(preferences->status(), QSettings::NoError);
        }
        QCOMPARE(permissionsOf(folder()), ownerOnlyFolder);
        QCOMPARE(permissionsOf(file()), ownerOnlyFile);
        QSettings reread(file(), jsonSettingsFormat());
        QCOMPARE(reread.value("oauth.clientSecret").toString(), QString("secret"));
    }

    void lockLeftEmptyByACrashIsCleared()
    {
        QVERIFY(QDir().mkpath(folder()));
        // A QLockFile normally records the process that holds it. An empty one names no holder, so
        // there is nobody to check for being alive.
        QFile lock(file() + ".lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();

        const auto preferences = openUserPreferences();
        // Qt would have waited 30 seconds for it at the first save.
        QVERIFY(!QFile::exists(file() + ".lock"));
        preferences->setValue("autoRefreshInterval", 3);
        preferences->sync();
        QCOMPARE(preferences->status(), QSettings::NoError);
    }

    void lockOfALiveOwnerStays()
    {
        QVERIFY(QDir().mkpath(folder()));
        QLockFile held(file() + ".lock");
        // This process is the holder and is alive, so opening the preferences must leave the lock
        // in place. A timeout of 0 makes tryLock answer at once.
        QVERIFY(held.tryLock(0));
        const auto preferences = openUserPreferences();
        QVERIFY(QFile::exists(file() + ".lock"));
        // Locals are destroyed in reverse order, so without this line the preferences would be
        // closed while the lock is still held.
        held.unlock();
    }
};

QTEST_GUILESS_MAIN(TestUserPreferences)
#include "tst_userpreferences.moc"
