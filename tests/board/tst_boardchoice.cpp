#include "BoardTestSupport.h"
#include "MainViewModel.h"

#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;

// What the board shows while the user's choice of project and board changes: never a spinner
// that nothing will stop, never the previous board's cards or time under another choice.
class BoardChoiceTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<JiraFixture> m_jira;
    std::unique_ptr<MainViewModel> m_model;

    MainViewModel &makeModel()
    {
        m_model = std::make_unique<MainViewModel>(m_jira->mainServices());
        attachModelTesters(m_model->boardViewModel()->columnModel());
        return *m_model;
    }

private slots:
    void init() { m_jira = std::make_unique<JiraFixture>(); }

    void cleanup()
    {
        m_model.reset();
        m_jira.reset();
    }

    // Nothing loads a stored board without its project, so nothing may look as if it did.
    void storedBoardWithoutProjectStartsIdle()
    {
        m_jira->settings->setSelectedBoardId(1);
        MainViewModel &model = makeModel();
        QVERIFY(!model.boardViewModel()->isLoading());
        run(model.loadInitialData());
        QVERIFY(!model.boardViewModel()->isLoading());
        QVERIFY(!model.boardViewModel()->hasColumns());
    }

    void failedLoadOfAnotherBoardShowsThatBoardsError()
    {
        MainViewModel &model = makeModel();
        run(model.selectProject("NOVA"));
        run(model.selectBoard(2));
        BoardViewModel &board = *model.boardViewModel();
        QVERIFY(board.hasColumns());

        // Board 3 cannot be read, neither through the agile API nor through its project.
        const FakeJiraServer::Fault missing {.status = 404};
        m_jira->server.injectFault("GET", m_jira->agile("board/3/.*"), missing, 10);
        m_jira->server.injectFault("GET", m_jira->platform("project/NOVA/statuses"), missing, 10);
        run(model.selectBoard(3));

        QCOMPARE(model.selectedBoardId(), 3);
        QVERIFY(board.error());
        QVERIFY(!board.hasColumns());
        QCOMPARE(board.columnModel()->rowCount(), 0);
    }

    void projectWithoutAChosenBoardShowsNoRefreshTime()
    {
        MainViewModel &model = makeModel();
        run(model.selectProject("ORB"));
        QVERIFY(model.boardViewModel()->lastRefreshTime());

        run(model.selectProject("NOVA"));
        QVERIFY(!model.selectedBoardId());
        QVERIFY(!model.boardViewModel()->lastRefreshTime());
        QVERIFY(!model.boardViewModel()->lastRefreshTimeValue().isValid());
    }
};

QTEST_GUILESS_MAIN(BoardChoiceTest)
#include "tst_boardchoice.moc"
