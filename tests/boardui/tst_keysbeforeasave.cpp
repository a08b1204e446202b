#include "KeysBeforeASendTestCase.h"

using namespace quillmere;
using namespace Qt::StringLiterals;

// Keys that change no text pressed just before a send in a description and the create sheet.
class TestKeysBeforeASave : public KeysBeforeASendTestCase
{
    Q_OBJECT

private slots:
    void save_data() { addKeyRows(); }
    void save() { sendAfterKeysIsMade(u"Save"_s); }
    void create_data() { addKeyRows(); }
    void create() { sendAfterKeysIsMade(u"Create"_s); }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestKeysBeforeASave>(argc, argv);
}
#include "tst_keysbeforeasave.moc"
