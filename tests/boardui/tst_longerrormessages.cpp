#include "LongErrorMessagesTestCase.h"
#include "WebEngineTestMain.h"

using namespace quillmere;

// Jira's longest reasons in the board window's detail panel, over its board and in its sidebar.
class TestLongErrorMessages : public LongErrorMessagesTestCase
{
    Q_OBJECT

private slots:
    void answeringControlStaysInReach_data()
    {
        addPlaceRows({"save banner", "refresh notice", "board load failure", "project list failure"});
    }

    void answeringControlStaysInReach() { answerInReach(); }
};

int main(int argc, char *argv[])
{
    return execWithWebEngine<TestLongErrorMessages>(argc, argv);
}
#include "tst_longerrormessages.moc"
