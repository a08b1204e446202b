/*
 * Checks how preferences travel between AppSettings, QSettings and a JSON file on disk. The format
 * tests call JsonSettingsFormat directly on a QBuffer, while the rest open a QSettings over
 * jsonSettingsFormat() and put an AppSettings on top of it. Some tests write through the setters
 * and inspect the stored keys; others plant JSON first and look at what the getters make of it. A
 * stored value of the wrong type is expected to read as the setting's default, and change signals
 * are expected when the effective value changes, not on every write.
 */
#include "AppSettings.h"
#include "JsonSettingsFormat.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

// The temporary directory belongs to the test object, so the files made by earlier tests stay on
// disk until the whole run ends.
class TestAppSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the files: the first call of freshPath() gives prefs-0.json, the next prefs-1.json.
    // QSettings objects open on the same file in one process share their data, so a reused name
    // could let one test see another's values.
    int m_fileCount = 0;

    // Each test gets a preferences file of its own that this process has never opened.
    QString freshPath() { return m_dir.filePath(QStringLiteral("prefs-%1.json").arg(m_fileCount++)); }

    // Plants a preferences file as an earlier run might have left it. The QFile is closed and
    // flushed when it goes out of scope on return, so the bytes are on disk before the caller
    // opens a QSettings on the path.
    QString writeFile(const QByteArray &json)
    {
        const QString path = freshPath();
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(json);
        return path;
    }

private slots:
    // The expected column differs from the stored one where JSON has fewer types than QVariant: an
    // int comes back as qlonglong, and a QStringList as a QVariantList with the same entries.
    void formatKeepsJsonTypes_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bool") << QVariant(true) << QVariant(true);
        QTest::newRow("int") << QVariant(5) << QVariant(qlonglong(5));
        QTest::newRow("double") << QVariant(1.25) << QVariant(1.25);
        QTest::newRow("string") << QVariant("NOVA") << QVariant("NOVA");
        // Text that looks like a number has to keep its quotes in the file; otherwise a project
        // key or field id made of digits would come back as a number.
        QTest::newRow("numeric string stays a string") << QVariant("42") << QVariant("42");
        // A list with one entry must not shrink to a bare string, and the empty list in the next
        // row must stay a list instead of turning into an invalid value.
        QTest::newRow("list of one") << QVariant(QStringList {"a"}) << QVariant(QVariantList {"a"});
        QTest::newRow("empty list") << QVariant(QStringList {}) << QVariant(QVariantList {});
        QTest::newRow("map") << QVariant(QVariantMap {{"x", 1.5}}) << QVariant(QVariantMap {{"x", 1.5}});
    }

    void formatKeepsJsonTypes()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        // The map holds one entry. Its dots are part of a flat key, so the same text has to find
        // the value again after reading, with no nesting into objects.
        QVERIFY(JsonSettingsFormat::write(buffer, {{"key.with.dots", stored}}));
        // Writing leaves the buffer positioned at its end, so without the rewind the read would
        // find no data.
        buffer.seek(0);
        QSettings::SettingsMap read;
        QVERIFY(JsonSettingsFormat::read(buffer, read));
        QCOMPARE(read.value("key.with.dots"), expected);
        // QVariant treats numbers of different types as equal when their values match, so int 5
        // would pass the comparison above; only the type id shows that qlonglong came back.
        QCOMPARE(read.value("key.with.dots").typeId(), expected.typeId());
    }

    void formatRejectsAFileThatIsNotAnObject()
    {
        QBuffer buffer;
        // An array that is also cut short, so it neither parses nor has an object at the top.
        buffer.setData("[1, 2");
        buffer.open(QIODevice::ReadOnly);
        QSettings::SettingsMap read;
        // Must come before the read that logs the warning. It also makes the warning mandatory,
        // because QTest fails a test whose announced message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Preferences file is not a JSON object"));
        QVERIFY(!JsonSettingsFormat::read(buffer, read));
        QVERIFY(read.isEmpty());
    }

    // Goes through the real file instead of the QSettings cache: values are set in an inner scope,
    // then the JSON is parsed independently and compared by type as well as value, so "15" would
    // not pass for 15.
    void qsettingsWritesTypedJson()
    {
        const QString path = freshPath();
        {
            // Leaving this scope destroys app first and then settings, whose destructor writes
            // pending changes to disk. Without the scope the file might not exist yet when it is
            // opened below.
            QSettings settings(path, jsonSettingsFormat());
            AppSettings app(&settings);
            app.setAutoRefreshEnabled(false);
            app.setAutoRefreshInterval(15);
            app.setFontSizeScale(1.2);
            app.setColumnOrder({"Done"});
            // An empty list is still a stored value: the file is expected to hold [] under
            // cardConfig.customFieldIds, not to lack the key.
            app.setCardExtraFieldIds({});
            app.setSelectedProjectKey(QString("NOVA"));
            app.setSelectedBoardId(2);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(json.value("autoRefreshEnabled"), QJsonValue(false));
        QCOMPARE(json.value("autoRefreshInterval"), QJsonValue(15));
        QCOMPARE(json.value("board.fontSizeScale"), QJsonValue(1.2));
        QCOMPARE(json.value("board.columnOrder"), QJsonValue(QJsonArray {"Done"}));
        QCOMPARE(json.value("cardConfig.customFieldIds"), QJsonValue(QJsonArray {}));
        QCOMPARE(json.value("selectedProjectKey"), QJsonValue("NOVA"));
        QCOMPARE(json.value("selectedBoardId"), QJsonValue(2));
    }

    // Pins the default of each setting listed here. The two selections have no default and read as
    // nullopt.
    void freshPreferencesGiveDefaultsAndStayEmpty()
    {
        const QString path = freshPath();
        QSettings settings(path, jsonSettingsFormat());
        AppSettings app(&settings);
        QCOMPARE(app.selectedProjectKey(), std::nullopt);
        QCOMPARE(app.selectedBoardId(), std::nullopt);
        QCOMPARE(app.autoRefreshInterval(), 5);
        QCOMPARE(app.autoRefreshEnabled(), true);
        QCOMPARE(app.cardShowAssignee(), true);
        QCOMPARE(app.cardShowPriority(), true);
        QCOMPARE(app.cardShowIssueType(), true);
        QCOMPARE(app.cardShowLabels(), false);
        QCOMPARE(app.cardShowFixVersion(), false);
        QCOMPARE(app.cardShowEpic(), false);
        QCOMPARE(app.cardShowStoryPoints(), false);
        QCOMPARE(app.cardShowDueDate(), false);
        QCOMPARE(app.cardExtraFieldIds(), QStringList());
        QCOMPARE(app.columnOrder(), QStringList());
        QCOMPARE(app.fontSizeScale(), 1.0);
        QCOMPARE(app.doneColumnExpirationDays(), 0);
        QCOMPARE(app.sidebarVisible(), true);
        QCOMPARE(app.detailPanelWidth(), 520.0);
        QVERIFY(app.hiddenIssueTypeIds().isEmpty());
        QVERIFY(app.hiddenStatusIds().isEmpty());
        // Reading defaults must not store them. No key may appear, and the file itself must not be
        // created.
        QVERIFY(settings.allKeys().isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // What a value stored by an earlier run reads as.
    void storedValuesReadByType_data()
    {
        // Each row stores a single key. Rows marked wrong hold a type the setting does not accept
        // and expect its default, for instance false for cardShowLabels although the string says
        // "true".
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bool") << QByteArray(R"({"ui.sidebarVisible": false})") << "sidebarVisible"
                              << QVariant(false);
        QTest::newRow("bool from 0") << QByteArray(R"({"autoRefreshEnabled": 0})") << "autoRefreshEnabled"
                                     << QVariant(false);
        QTest::newRow("bool from 2 is wrong")
            << QByteArray(R"({"autoRefreshEnabled": 2})") << "autoRefreshEnabled" << QVariant(true);
        QTest::newRow("bool from string is wrong")
            << QByteArray(R"({"cardConfig.showLabels": "true"})") << "cardShowLabels" << QVariant(false);
        QTest::newRow("int") << QByteArray(R"({"autoRefreshInterval": 10})") << "autoRefreshInterval"
                             << QVariant(10);
        QTest::newRow("int from 5.0")
            << QByteArray(R"({"autoRefreshInterval": 5.0})") << "autoRefreshInterval" << QVariant(5);
        // A fractional number is not rounded or cut to 7 or 8; the setting falls back to its
        // default of 0.
        QTest::newRow("int from 7.5 is wrong") << QByteArray(R"({"board.doneColumnExpirationDays": 7.5})")
                                               << "doneColumnExpirationDays" << QVariant(0);
        QTest::newRow("int from string is wrong")
            << QByteArray(R"({"autoRefreshInterval": "10"})") << "autoRefreshInterval" << QVariant(5);
        QTest::newRow("int from bool is wrong")
            << QByteArray(R"({"autoRefreshInterval": true})") << "autoRefreshInterval" << QVariant(5);
        // A whole number is fine for a double setting, so 600 reads as 600.0, whereas the string
        // "600" in the next row gives the default 520.0.
        QTest::newRow("double from integer")
            << QByteArray(R"({"ui.detailPanelWidth": 600})") << "detailPanelWidth" << QVariant(600.0);
        QTest::newRow("double from string is wrong")
            << QByteArray(R"({"ui.detailPanelWidth": "600"})") << "detailPanelWidth" << QVariant(520.0);
        QTest::newRow("list of one") << QByteArray(R"({"board.columnOrder": ["Done"]})") << "columnOrder"
                                     << QVariant(QStringList {"Done"});
        // One entry of the wrong type spoils the whole list: ["a", 1] reads as empty, not as
        // ["a"].
        QTest::newRow("list with a number is wrong")
            << QByteArray(R"({"cardConfig.customFieldIds": ["a", 1]})") << "cardExtraFieldIds"
            << QVariant(QStringList {});
        QTest::newRow("list from a string is wrong")
            << QByteArray(R"({"board.columnOrder": "Done"})") << "columnOrder" << QVariant(QStringList {});
        // Hidden ids form a set, so "3", "1", "3" comes out as "1", "3", without the repeat and in
        // sorted order.
        QTest::newRow("set collapses repeats")
            << QByteArray(R"({"filter.hiddenIssueTypeIds": ["3", "1", "3"]})") << "hiddenIssueTypeIds"
            << QVariant(QStringList {"1", "3"});
        QTest::newRow("project key") << QByteArray(R"({"selectedProjectKey": "ORB"})") << "selectedProjectKey"
                                     << QVariant("ORB");
        // An empty string counts as a selection and differs from an absent key, which the property
        // reports as a null variant, as the next row expects for the number 7.
        QTest::newRow("empty project key is present")
            << QByteArray(R"({"selectedProjectKey": ""})") << "selectedProjectKey" << QVariant("");
        QTest::newRow("project key from number is wrong")
            << QByteArray(R"({"selectedProjectKey": 7})") << "selectedProjectKey"
            << QVariant::fromValue(nullptr);
        QTest::newRow("board id") << QByteArray(R"({"selectedBoardId": 3})") << "selectedBoardId"
                                  << QVariant(qlonglong(3));
        QTest::newRow("board id from string is wrong")
            << QByteArray(R"({"selectedBoardId": "3"})") << "selectedBoardId" << QVariant::fromValue(nullptr);
    }

    void storedValuesReadByType()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        QSettings settings(writeFile(json), jsonSettingsFormat());
        AppSettings app(&settings);
        // Reads by property name through the meta-object, the way QML does, so the row also covers
        // the conversion of optionals and sets to QVariant.
        QCOMPARE(app.property(property.toLatin1()), expected);
        // Reading never rewrites the store: a bad value stays until its setting is set.
        QCOMPARE(settings.allKeys().size(), 1);
    }

    // Setting true on an empty store changes nothing visible, as true is the default, yet the key
    // must be written so that the choice is recorded. Switching to false then gives the first
    // signal.
    void settingAlwaysWritesButNotifiesOnlyChanges()
    {
        QSettings settings(freshPath(), jsonSettingsFormat());
        AppSettings app(&settings);
        QSignalSpy spy(&app, &AppSettings::autoRefreshEnabledChanged);
        app.setAutoRefreshEnabled(true);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(settings.value("autoRefreshEnabled"), QVariant(true));
        app.setAutoRefreshEnabled(false);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(settings.value("autoRefreshEnabled"), QVariant(false));
    }

    // Clears one selection with nullopt and the other with a null variant. Both must remove the
    // key instead of storing an empty value, and setting the board to the 2 it already has must
    // stay silent.
    void absentSelectionRemovesItsKey()
    {
        QSettings settings(writeFile(R"({"selectedProjectKey": "NOVA", "selectedBoardId": 2})"),
                           jsonSettingsFormat());
        AppSettings app(&settings);
        QSignalSpy projectSpy(&app, &AppSettings::selectedProjectKeyChanged);
        QSignalSpy boardSpy(&app, &AppSettings::selectedBoardIdChanged);
        app.setSelectedBoardId(2);
        QCOMPARE(boardSpy.count(), 0);
        app.setSelectedProjectKey(std::nullopt);
        app.setSelectedBoardIdValue(QVariant::fromValue(nullptr));
        QCOMPARE(projectSpy.count(), 1);
        QCOMPARE(boardSpy.count(), 1);
        QVERIFY(!settings.contains("selectedProjectKey"));
        QVERIFY(!settings.contains("selectedBoardId"));
    }

    // The stored ["b", "a"] and the new a, b, a are the same set, so no signal is due, but the
    // store is still rewritten in its tidy form a, b. The set {"c"} does differ and notifies once.
    void equalSetInAnotherOrderDoesNotNotify()
    {
        QSettings settings(writeFile(R"({"filter.hiddenStatusIds": ["b", "a"]})"), jsonSettingsFormat());
        AppSettings app(&settings);
        QSignalSpy spy(&app, &AppSettings::hiddenStatusIdsChanged);
        app.setHiddenStatusIdList({"a", "b", "a"});
        QCOMPARE(spy.count(), 0);
        QCOMPARE(settings.value("filter.hiddenStatusIds").toStringList(), QStringList({"a", "b"}));
        app.setHiddenStatusIds({"c"});
        QCOMPARE(spy.count(), 1);
    }

    // Column names are held in memory only: the repeated call with equal names adds no second
    // signal, and the store stays without keys.
    void availableColumnNamesAreNotPersisted()
    {
        QSettings settings(freshPath(), jsonSettingsFormat());
        AppSettings app(&settings);
        QSignalSpy spy(&app, &AppSettings::availableColumnNamesChanged);
        app.setAvailableColumnNames({"To Do", "Done"});
        app.setAvailableColumnNames({"To Do", "Done"});
        QCOMPARE(spy.count(), 1);
        QVERIFY(settings.allKeys().isEmpty());
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
