#include "SendAfterThePageTestCase.h"

using namespace quillmere;
using namespace Qt::StringLiterals;

// A send from an editor whose page is not ready, slow, never ready or stopped before it takes its
// document.
class TestSendAfterThePage : public SendAfterThePageTestCase
{
    Q_OBJECT

private slots:
    void sendGetsWhatThePageMakes_data()
    {
        addSendRows({u"not ready"_s, u"slow"_s, u"never ready"_s, u"stopped before its document"_s});
    }

    void sendGetsWhatThePageMakes() { sendAndSeeWhatJiraGets(); }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestSendAfterThePage>(argc, argv);
}
#include "tst_sendafterthepage.moc"
