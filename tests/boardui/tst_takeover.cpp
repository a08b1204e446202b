#include "TakeoverMomentsTestCase.h"

using namespace quillmere;

// The user acts before the page is ready, and as it is.
class TestTakeover : public TakeoverMomentsTestCase
{
    Q_OBJECT

private slots:
    void whatIsTypedReachesJiraOnce_data() { addRows({u"before"_s, u"ready"_s}); }

    void whatIsTypedReachesJiraOnce() { typedKeysReachJiraOnce(); }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestTakeover>(argc, argv);
}
#include "tst_takeover.moc"
