#include "TakeoverMomentsTestCase.h"

using namespace quillmere;

// The user acts while the page takes the held keys, and once it has them all.
class TestTakeoverUnderWay : public TakeoverMomentsTestCase
{
    Q_OBJECT

private slots:
    void whatIsTypedReachesJiraOnce_data() { addRows({u"taking"_s, u"after"_s}); }

    void whatIsTypedReachesJiraOnce() { typedKeysReachJiraOnce(); }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestTakeoverUnderWay>(argc, argv);
}
#include "tst_takeoverunderway.moc"
