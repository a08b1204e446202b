#include "BoardViewModel.h"
#include "MainWindowTestCase.h"

#include <QtQuickTest/quicktest.h>

#include <chrono>

using namespace quillmere;

// The assignee filter opened for the first time after a start: it asks Jira once for each page
// of the project's assignable users, and a row clicked as soon as it is drawn is ticked.
class TestUserFilterOpening : public MainWindowTestCase
{
    Q_OBJECT

    // Dev Raghunathan and Ines Calloway, the first and the third of the sample site's people.
    static QString dev() { return QStringLiteral("9eaa3ca931b5131329be5d21"); }
    static QString ines() { return QStringLiteral("d0e67b869d8ad616fd35cf2c"); }

    // Clicks the row at once when it is drawn; fails when it is not drawn within the bound.
    static void clickRowOnceDrawn(const DemoSession &session, const QString &name)
    {
        QQuickItem *row = nullptr;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         row = shown(session, name);
                         return row && isReachable(session, row);
                     },
                     10000),
                 qPrintable(name));
        QTest::mouseClick(session.window(), Qt::LeftButton, {},
                          row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    }

    static bool ticked(const DemoSession &session, const QString &row)
    {
        return shown(session, row + QStringLiteral("/checkmark")) != nullptr;
    }

private slots:
    void rowsTickOnTheFirstOpening_data()
    {
        // How long the fake Jira Cloud holds each page of the users back.
        QTest::addColumn<int>("lateBy");
        QTest::newRow("answer at once") << 0;
        QTest::newRow("answer late") << 1500;
    }

    // The first opening asks for each page once; the rows clicked as soon as they are drawn, and
    // "Unassigned" after them, are ticked in the window and in the board's filter.
    void rowsTickOnTheFirstOpening()
    {
        QFETCH(int, lateBy);
        DemoSession session(chosenBoard());
        resize(session, 1400, 900);
        QVERIFY(session.waitForBoard());
        QVERIFY(QTest::qWaitForWindowActive(session.window()));
        waitUntilSettled(session);
        const QString users = session.site.platformPattern(QStringLiteral("user/assignable/search"));
        if (lateBy > 0)
            session.server.injectFault("GET", users, {.delay = std::chrono::milliseconds(lateBy)}, 2);

        clickShown(session, QStringLiteral("userFilterButton"));
        clickRowOnceDrawn(session, QStringLiteral("userRow:") + dev());
        QTRY_VERIFY(ticked(session, QStringLiteral("userRow:") + dev()));
        clickRowOnceDrawn(session, QStringLiteral("unassignedRow"));
        clickRowOnceDrawn(session, QStringLiteral("userRow:") + ines());
        QTRY_VERIFY(ticked(session, QStringLiteral("userRow:") + ines()));
        QVERIFY(ticked(session, QStringLiteral("unassignedRow")));
        QVERIFY(ticked(session, QStringLiteral("userRow:") + dev()));
        QCOMPARE(session.board()->property("filterUserAccountIds").toStringList(),
                 (QStringList {dev(), ines()}));
        QVERIFY(session.board()->property("filterIncludeUnassigned").toBool());

        QStringList asked;
        for (const auto &request : session.server.receivedRequests("GET", users))
            asked.append(request.queryValue(QStringLiteral("startAt")));
        QCOMPARE(asked, (QStringList {QStringLiteral("0"), QStringLiteral("7")}));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowTestCase::exec<TestUserFilterOpening>(argc, argv);
}
#include "tst_userfilteropening.moc"
