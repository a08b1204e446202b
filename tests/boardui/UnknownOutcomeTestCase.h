#pragma once

// A change whose outcome Jira's answer left unknown, in the whole application worked with the
// mouse and the keyboard: ORB-14 opened in the detail panel, its changes saved, and the board read
// again as the auto-refresh reads it.
#include "BoardViewModel.h"
#include "DemoSession.h"
#include "IssueDetailViewModel.h"
#include "MainViewModel.h"
#include "PanelDriving.h"

#include <QObject>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>

namespace quillmere {

class UnknownOutcomeTestCase : public QObject
{
    Q_OBJECT

protected:
    static inline const QString key = QStringLiteral("ORB-14");

    static QVariantMap chosenBoard()
    {
        return {{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                {QStringLiteral("selectedBoardId"), 1}};
    }

    // The board shown wide, with the issue opened in the panel by a click on its card.
    static void openIssue(const DemoSession &session)
    {
        openOnTheBoard(session, key);
        if (!QTest::currentTestFailed())
            QTRY_VERIFY(detail(session)->issue());
    }

    static IssueDetailViewModel *detail(const DemoSession &session)
    {
        auto *main = qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
        return main ? main->issueDetailViewModel() : nullptr;
    }

    // The board read again, as the auto-refresh does.
    static void refreshBoard(const DemoSession &session)
    {
        QSignalSpy refreshed(session.board(), &BoardViewModel::didRefresh);
        session.board()->startRefresh();
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, 15000);
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }
};

} // namespace quillmere
