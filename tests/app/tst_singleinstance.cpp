/*
 * Checks that one process owns the local socket of a profile and that a later launch passes its
 * URLs to it and exits. initTestCase points the runtime directory at a temporary one before a
 * socket name is computed, which keeps the tests away from a running desktop session. The tests
 * share that one name, so each instance is a local variable that is gone before the next test
 * listens.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        // The socket lives in the user's runtime directory; each profile has its own.
        QFile::setPermissions(m_runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Child processes inherit this variable, so the executable started by the last test
        // computes the same socket path as the instance living in this process.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        QCOMPARE(SingleInstance::defaultServerName(), m_runtime.filePath("com.quillmere.Quillmere.instance"));
    }

    void firstLaunchFindsNoInstance()
    {
        SingleInstance first(SingleInstance::defaultServerName());
        // Nobody listens yet, so forwarding has to report failure; that answer is what tells a
        // launch to become the running instance itself.
        QVERIFY(!first.forwardToRunningInstance({"quillmere://callback?code=a"}));
        QVERIFY(first.listen());
        // The first object is still alive and holds the name, so listening again has to fail even
        // within the same process.
        SingleInstance second(SingleInstance::defaultServerName());
        QVERIFY(!second.listen());
    }

    void socketLeftByACrashIsTakenOver()
    {
        // An ordinary empty file stands in for the dead socket: the path is occupied but nothing
        // answers there, so listen() must replace it instead of giving up.
        QFile stale(SingleInstance::defaultServerName());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance instance(SingleInstance::defaultServerName());
        QVERIFY(instance.listen());
    }

    void secondLaunchHandsOverItsUrlsAndExits_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("callback") << QStringList {"quillmere://callback?code=abc&state=x%20y"};
        QTest::newRow("two urls") << QStringList {"QUILLMERE://callback?code=1",
                                                  "quillmere://callback?code=2"};
        // A launch without a URL still has to raise the running instance: one activation request,
        // and an empty URL list.
        QTest::newRow("no url") << QStringList {};
    }

    void secondLaunchHandsOverItsUrlsAndExits()
    {
        QFETCH(QStringList, arguments);
        SingleInstance running(SingleInstance::defaultServerName());
        QVERIFY(running.listen());
        QSignalSpy urls(&running, &SingleInstance::urlReceived);
        QSignalSpy activation(&running, &SingleInstance::activationRequested);

        QProcess second;
        second.start(QStringLiteral(QUILLMERE_EXECUTABLE), arguments);
        QVERIFY(second.waitForStarted());
        // Waiting this way keeps the event loop of this thread turning, so the instance created
        // above can serve the second process.
        QTRY_COMPARE_WITH_TIMEOUT(activation.count(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
        // What the launch wrote says why it did not end well (a sanitizer's report, say).
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0,
                 second.readAllStandardError().right(4000).constData());
        QStringList received;
        for (const auto &signal : urls)
            received.append(signal.at(0).toString());
        // Forwarded exactly as given; the running instance decides what to act on.
        QCOMPARE(received, arguments);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
