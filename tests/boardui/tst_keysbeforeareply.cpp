#include "KeysBeforeASendTestCase.h"

using namespace quillmere;
using namespace Qt::StringLiterals;

// Keys that change no text pressed just before a send in a reply.
class TestKeysBeforeAReply : public KeysBeforeASendTestCase
{
    Q_OBJECT

private slots:
    void reply_data() { addKeyRows(); }
    void reply() { sendAfterKeysIsMade(u"Reply"_s); }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestKeysBeforeAReply>(argc, argv);
}
#include "tst_keysbeforeareply.moc"
