#include "KeysBeforeASendTestCase.h"

using namespace quillmere;
using namespace Qt::StringLiterals;

// Keys that change no text pressed just before a send in the comment box.
class TestKeysBeforeAComment : public KeysBeforeASendTestCase
{
    Q_OBJECT

private slots:
    void ctrlEnter_data() { addKeyRows(); }
    void ctrlEnter() { sendAfterKeysIsMade(u"Ctrl+Enter"_s); }
    void addComment_data() { addKeyRows(); }
    void addComment() { sendAfterKeysIsMade(u"Add Comment"_s); }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestKeysBeforeAComment>(argc, argv);
}
#include "tst_keysbeforeacomment.moc"
