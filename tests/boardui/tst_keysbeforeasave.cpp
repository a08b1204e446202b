#include "KeysBeforeASendTestCase.h"

using namespace quillmere;
using namespace Qt::StringLiterals;

// Keys that change no text pressed just before a send in a description and the create sheet.
class TestKeysBeforeASave : public KeysBeforeASendTestCase
{
    Q_OBJECT

private slots:
    void aSendAfterAKeyThatChangesNothingIsMade_data() { addKeyRows({u"Save"_s, u"Create"_s}); }
    void aSendAfterAKeyThatChangesNothingIsMade() { sendAfterKeysIsMade(); }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestKeysBeforeASave>(argc, argv);
}
#include "tst_keysbeforeasave.moc"
