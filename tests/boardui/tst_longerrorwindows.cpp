#include "LongErrorMessagesTestCase.h"
#include "WebEngineTestMain.h"

using namespace quillmere;

// Jira's longest reasons in the toolbar's tip, in the alert over the board window, in the settings
// window and in the create sheet.
class TestLongErrorWindows : public LongErrorMessagesTestCase
{
    Q_OBJECT

private slots:
    void answeringControlStaysInReach_data()
    {
        addPlaceRows({"field definitions tip", "move alert", "settings field list", "create sheet"});
    }

    void answeringControlStaysInReach() { answerInReach(); }

    // The field definitions fail with a long reason; the user scrolls it in the warning's tip,
    // then clicks the warning to try again with the tip open. Jira's next reason takes the place
    // of the first in the open tip, and is read from its first line.
    void aReasonChangedWhileShownIsReadFromItsTop()
    {
        DemoSession session({{QStringLiteral("selectedProjectKey"), QStringLiteral("ORB")},
                             {QStringLiteral("selectedBoardId"), 1}});
        const QString fields = session.site.platformPattern(QStringLiteral("field"));
        session.server.injectFault("GET", fields, {.status = 400, .errorMessage = manyLinedJiraError(200)},
                                   1000);
        QQuickWindow *window = session.window();
        QVERIFY(window);
        window->resize(1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(session.waitForBoard());
        QQuickItem *warning = nullptr;
        QTRY_VERIFY((warning = shown(window->contentItem(), QStringLiteral("fieldsFailure"))));
        QVERIFY(QQuickTest::qWaitForPolish(window));
        QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
        QTest::mouseMove(window, sceneRect(warning).center().toPoint());
        auto *tip = warning->findChild<QObject *>(QStringLiteral("fieldsFailureTip"));
        QVERIFY(tip);
        QTRY_VERIFY(tip->property("opened").toBool());
        auto *message = tip->property("contentItem").value<QQuickItem *>();
        QVERIFY(message);
        QVERIFY(QQuickTest::qWaitForPolish(window));
        const QPointF over = sceneRect(message).center();
        QTest::mouseMove(window, over.toPoint());
        for (int notch = 0; notch < 20 && message->property("contentY").toReal() < 100; ++notch) {
            turnWheelDown(window, over);
            QTRY_VERIFY(!message->property("moving").toBool());
        }
        QVERIFY(message->property("contentY").toReal() >= 100);

        session.server.clearFaults();
        session.server.injectFault("GET", fields, {.status = 400, .errorMessage = manyLinedJiraError(150)},
                                   1000);
        const qsizetype asked = session.server.receivedRequests("GET", fields).size();
        press(warning, "the retrying warning");
        QTRY_VERIFY(session.server.receivedRequests("GET", fields).size() > asked
                    && message->property("text").toString().contains(QStringLiteral("Line 1 of 150")));
        QVERIFY2(tip->property("opened").toBool(), "the tip closed");
        QVERIFY(QQuickTest::qWaitForPolish(window));
        QQuickItem *text = findItem(
            message, [](QQuickItem *item) { return item->inherits("QQuickText") && item->isVisible(); });
        QVERIFY(text);
        QVERIFY2(qAbs(sceneRect(text).top() - sceneRect(message).top()) < 0.5,
                 qPrintable(QStringLiteral("the reason shows from %1 px into it")
                                .arg(sceneRect(message).top() - sceneRect(text).top())));
    }
};

int main(int argc, char *argv[])
{
    return execWithWebEngine<TestLongErrorWindows>(argc, argv);
}
#include "tst_longerrorwindows.moc"
