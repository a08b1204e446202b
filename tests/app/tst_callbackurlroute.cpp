/*
 * Checks which URLs isCallbackURL() accepts as the sign-in callback. The text must start with the
 * scheme and host exactly as written in lower case, and after the host a port, path, query or
 * fragment may follow.
 */
#include "CallbackUrlRoute.h"

#include <QTest>

using namespace quillmere;

class TestCallbackUrlRoute : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheCallbackIsRouted_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("routed");
        QTest::newRow("callback with code") << "quillmere://callback?code=abc&state=xyz" << true;
        QTest::newRow("callback bare") << "quillmere://callback" << true;
        QTest::newRow("callback with path") << "quillmere://callback/done#top" << true;
        QTest::newRow("callback with port") << "quillmere://callback:8080?code=a" << true;
        // Refused although URL schemes and hosts ignore case by standard: the comparison is made
        // on the text as given.
        QTest::newRow("scheme in capitals") << "QUILLMERE://callback?code=abc" << false;
        QTest::newRow("scheme mixed case") << "Quillmere://callback?code=abc" << false;
        QTest::newRow("host in capitals") << "quillmere://CALLBACK?code=abc" << false;
        QTest::newRow("other host") << "quillmere://settings?code=abc" << false;
        QTest::newRow("host with a suffix") << "quillmere://callbacks" << false;
        QTest::newRow("other scheme") << "https://callback?code=abc" << false;
        // Without the two slashes "callback" is a path and there is no host; with three, as in the
        // next row, the host is empty.
        QTest::newRow("no host") << "quillmere:callback?code=abc" << false;
        QTest::newRow("empty host") << "quillmere:///callback" << false;
        QTest::newRow("empty") << "" << false;
        // Text before an @ is user info, so the host here is evil.example and not callback.
        QTest::newRow("user info hides the host") << "quillmere://callback@evil.example?code=a" << false;
    }

    void onlyTheCallbackIsRouted()
    {
        QFETCH(QString, url);
        QFETCH(bool, routed);
        QCOMPARE(isCallbackURL(url), routed);
    }
};

QTEST_GUILESS_MAIN(TestCallbackUrlRoute)
#include "tst_callbackurlroute.moc"
