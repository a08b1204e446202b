#include "KeysBeforeASendTestCase.h"

using namespace quillmere;
using namespace Qt::StringLiterals;

// Keys that change no text pressed just before a send in the comment box.
class TestKeysBeforeAComment : public KeysBeforeASendTestCase
{
    Q_OBJECT

private slots:
    void aSendAfterAKeyThatChangesNothingIsMade_data() { addKeyRows({u"Ctrl+Enter"_s, u"Add Comment"_s}); }
    void aSendAfterAKeyThatChangesNothingIsMade() { sendAfterKeysIsMade(); }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestKeysBeforeAComment>(argc, argv);
}
#include "tst_keysbeforeacomment.moc"
