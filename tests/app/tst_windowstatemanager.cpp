/*
 * Tests how a window frame travels between a QWindow and the windowFrame entry of a settings file:
 * which stored values are accepted, how a frame is written, how moves and resizes of an observed
 * window are saved, and how a frame is applied. The storage tests share m_settings, which init
 * replaces before each test and each row. Real windows are shown, so the platform has the last
 * word on positions and decorations.
 */
#include "JsonSettingsFormat.h"
#include "WindowStateManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace quillmere;

class TestWindowStateManager : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;

    QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void init()
    {
        // The file is named after the test function, without the data tag, so the rows of one
        // function share a file; the clear() below stops one row from seeing what another stored.
        m_settings = std::make_unique<QSettings>(
            m_dir.filePath(QTest::currentTestFunction() + QString(".json")), jsonSettingsFormat());
        m_settings->clear();
    }

    void savedFrameRules_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("restored");
        // The rows are built from the actual screen, so they hold for whatever size the test
        // machine has.
        const QRect s = QGuiApplication::primaryScreen()->availableGeometry();
        const auto frame = [](double x, double y, double w, double h) {
            return QVariant(QVariantMap {{"x", x}, {"y", y}, {"width", w}, {"height", h}});
        };
        // An invalid QVariant is the sign to write nothing, so this row reads a key that does not
        // exist.
        QTest::newRow("never saved") << QVariant() << false;
        QTest::newRow("not a dictionary") << QVariant("10,10,400,300") << false;
        QTest::newRow("missing height")
            << QVariant(QVariantMap {{"x", 10}, {"y", 10}, {"width", 400}}) << false;
        // The text "400" would convert to a number, but a frame with a value of the wrong type is
        // refused as a whole.
        QTest::newRow("non-numeric width")
            << QVariant(QVariantMap {{"x", 10}, {"y", 10}, {"width", "400"}, {"height", 300}}) << false;
        QTest::newRow("on screen") << frame(10, 20, 400, 300) << true;
        // A small overlap is enough. QRect::right() is the last column inside the screen: with a
        // screen from 0 to 1919 the frame starts at 1909 and shares 11 columns with it.
        QTest::newRow("overlapping by a strip") << frame(s.right() - 10, s.top() + 10, 400, 300) << true;
        QTest::newRow("on a screen that is gone") << frame(s.right() + 5000, 0, 400, 300) << false;
    }

    void savedFrameRules()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, restored);
        if (stored.isValid())
            m_settings->setValue("windowFrame", stored);
        const QString name = QTest::currentDataTag();
        // An expected message has to be announced before the code that logs it, and the test fails
        // if it never comes, so it is announced for this row alone.
        if (name == QLatin1String("on a screen that is gone"))
            QTest::ignoreMessage(QtInfoMsg, "Saved frame not visible on current screens, ignoring");
        WindowStateManager manager(m_settings.get());
        const auto frame = manager.savedFrame();
        QCOMPARE(frame.has_value(), restored);
        if (restored) {
            // Returned exactly as stored, not moved onto the screen.
            const QVariantMap map = stored.toMap();
            QCOMPARE(*frame,
                     QRectF(map["x"].toDouble(), map["y"].toDouble(), map["width"].toDouble(),
                            map["height"].toDouble()));
        }
    }

    void saveFrameWritesAllFourKeys()
    {
        WindowStateManager manager(m_settings.get());
        manager.saveFrame(QRectF(12.5, 40, 900, 650));
        // Reading the settings directly pins the stored key names and number values; the
        // comparison through savedFrame() alone would also pass if writer and reader changed
        // together.
        const QVariantMap stored = m_settings->value("windowFrame").toMap();
        QCOMPARE(stored, (QVariantMap {{"x", 12.5}, {"y", 40.0}, {"width", 900.0}, {"height", 650.0}}));
        QCOMPARE(manager.savedFrame(), QRectF(12.5, 40, 900, 650));
    }

    void observedWindowIsSavedOnMoveAndResize()
    {
        WindowStateManager manager(m_settings.get());
        QWindow window;
        window.setGeometry(50, 60, 400, 300);
        window.show();
        // The window has to be on screen first, so that the frame reported from here on is the one
        // the platform gave it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Observing the same window twice is allowed; moves and resizes must still be saved
        // afterwards.
        manager.observe(&window);
        manager.observe(&window);
        // The frame is stored as the platform reports it, decorations included.
        const auto stored = [this] { return m_settings->value("windowFrame").toMap(); };
        window.setFramePosition(QPoint(70, 80));
        // Only x is waited for. The frame is stored as one map, so when the new x is there, y
        // comes from the same write.
        QTRY_COMPARE(stored().value("x").toDouble(), 70.0);
        QCOMPARE(stored().value("y").toDouble(), 80.0);
        window.resize(500, 350);
        // The expected width comes from the frame and not from the 500 requested, because
        // decorations can make the frame wider than its content.
        QTRY_COMPARE(stored().value("width").toDouble(), double(window.frameGeometry().width()));
        QCOMPARE(stored().value("height").toDouble(), double(window.frameGeometry().height()));
        QCOMPARE(stored().value("x").toDouble(), 70.0);
    }

    void applyFramePlacesOnlyWhereThePlatformAllows_data()
    {
        // The ability is passed in as an argument, so both rows run on any platform, whatever it
        // can really do.
        QTest::addColumn<bool>("canPlaceWindows");
        QTest::newRow("X11") << true;
        QTest::newRow("Wayland") << false;
    }

    void applyFramePlacesOnlyWhereThePlatformAllows()
    {
        QFETCH(bool, canPlaceWindows);
        QWindow window;
        window.setGeometry(10, 10, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The platform may have put the window somewhere other than 10,10, so the position to be
        // kept is measured instead of assumed.
        const QPoint untouched = window.framePosition();
        WindowStateManager::applyFrame(&window, QRectF(120, 90, 640, 480), canPlaceWindows);
        // The size is applied in both rows; only the position depends on canPlaceWindows.
        QCOMPARE(window.frameGeometry().size(), QSize(640, 480));
        QCOMPARE(window.framePosition(), canPlaceWindows ? QPoint(120, 90) : untouched);
    }
};

// Screens and windows need a QGuiApplication, which the GUILESS variant of this macro does not
// create.
QTEST_MAIN(TestWindowStateManager)
#include "tst_windowstatemanager.moc"
