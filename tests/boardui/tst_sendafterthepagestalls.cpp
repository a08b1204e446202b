#include "SendAfterThePageTestCase.h"

using namespace quillmere;
using namespace Qt::StringLiterals;

// A send from an editor whose page was ready, then stalls or ends.
class TestSendAfterThePageStalls : public SendAfterThePageTestCase
{
    Q_OBJECT

private slots:
    void sendGetsWhatThePageMakes_data() { addSendRows({u"stalled"_s, u"closed"_s}); }

    void sendGetsWhatThePageMakes() { sendAndSeeWhatJiraGets(); }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestSendAfterThePageStalls>(argc, argv);
}
#include "tst_sendafterthepagestalls.moc"
