/*
 * Checks how issue type, priority and board type names become symbol names and colours, and how
 * those symbols become pictures. The first three tests run on tables: Qt Test feeds the rows of
 * each _data slot, one at a time, to the slot it is named after. The other two start from a symbol
 * name, and go first to the path of its icon and then to the pixels that SymbolIcon paints.
 * Nothing is kept from one test to the next, except what the icon code itself may share between
 * icons, which the last test exercises on purpose.
 */
#include "IconSymbols.h"
#include "SymbolCatalog.h"
#include "SymbolIcon.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

using namespace quillmere;

// Qt Test finds the tests by their private slots and pairs a table with its test by name alone, so
// renaming issueTypes means renaming issueTypes_data with it.
class TestIconSymbols : public QObject
{
    Q_OBJECT

private slots:
    // Several rows pin down names that are not plain matches: two spellings of the same type, a
    // longer name ending in a known word, and a name that holds two known words at once.
    void issueTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("color");
        QTest::newRow("Bug") << "Bug"
                             << "ladybug"
                             << "red";
        QTest::newRow("Story") << "Story"
                               << "book"
                               << "green";
        QTest::newRow("Task") << "Task"
                              << "checkmark.square"
                              << "blue";
        // With and without the hyphen the result must be the same, so both spellings have a row.
        QTest::newRow("Sub-task") << "Sub-task"
                                  << "square.split.2x1"
                                  << "cyan";
        QTest::newRow("Subtask") << "Subtask"
                                 << "square.split.2x1"
                                 << "cyan";
        QTest::newRow("Epic") << "Epic"
                              << "bolt"
                              << "purple";
        QTest::newRow("Improvement") << "Improvement"
                                     << "arrow.up.circle"
                                     << "secondary";
        QTest::newRow("New Feature") << "New Feature"
                                     << "star"
                                     << "secondary";
        // Gives the same pair as the empty name in the last row.
        QTest::newRow("Spike") << "Spike"
                               << "doc.text"
                               << "secondary";
        // Not equal to "Task", yet it must get the symbol and colour of "Task".
        QTest::newRow("Technical task") << "Technical task"
                                        << "checkmark.square"
                                        << "blue";
        // Both "bug" and "sub-task" occur in this name and the bug must win: ladybug in red, not
        // square.split.2x1 in cyan. The order in which the words are tried therefore matters.
        QTest::newRow("Bug sub-task") << "Bug sub-task"
                                      << "ladybug"
                                      << "red";
        // An issue without a type still needs something to draw, so the empty name yields a full
        // pair and not an empty one.
        QTest::newRow("no type") << ""
                                 << "doc.text"
                                 << "secondary";
    }

    void issueTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QFETCH(QString, color);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // without them the comma in {symbol, color} would split the macro's arguments.
        QCOMPARE(issueTypeSymbol(name), (SymbolChoice {symbol, color}));
    }

    // Two sets of five names share the same five results, pair by pair, from Highest and Blocker
    // down to Lowest and Trivial. A change to one set has to be made to the other.
    void priorities_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("color");
        QTest::newRow("Highest") << "Highest"
                                 << "chevron.up.2"
                                 << "red";
        QTest::newRow("High") << "High"
                              << "chevron.up"
                              << "orange";
        QTest::newRow("Medium") << "Medium"
                                << "minus"
                                << "yellow";
        QTest::newRow("Low") << "Low"
                             << "chevron.down"
                             << "blue";
        QTest::newRow("Lowest") << "Lowest"
                                << "chevron.down.2"
                                << "gray";
        QTest::newRow("Blocker") << "Blocker"
                                 << "chevron.up.2"
                                 << "red";
        QTest::newRow("Critical") << "Critical"
                                  << "chevron.up"
                                  << "orange";
        QTest::newRow("Normal") << "Normal"
                                << "minus"
                                << "yellow";
        QTest::newRow("Minor") << "Minor"
                               << "chevron.down"
                               << "blue";
        QTest::newRow("Trivial") << "Trivial"
                                 << "chevron.down.2"
                                 << "gray";
        // Shares the minus with Medium but not its yellow: the colour is what tells this result
        // from that of a medium priority.
        QTest::newRow("P1") << "P1"
                            << "minus"
                            << "secondary";
        QTest::newRow("HIGH ignores case") << "HIGH"
                                           << "chevron.up"
                                           << "orange";
    }

    void priorities()
    {
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QFETCH(QString, color);
        QCOMPARE(prioritySymbol(name), (SymbolChoice {symbol, color}));
    }

    // A board type yields a symbol without a colour, so these tables have one column fewer and the
    // test compares plain strings.
    void boardTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("kanban") << "kanban"
                                << "rectangle.3.group";
        QTest::newRow("Scrum in capitals") << "SCRUM"
                                           << "chart.bar.xaxis";
        // "simple" and an empty type must give the same symbol, so a board without a type still
        // gets an icon.
        QTest::newRow("simple") << "simple"
                                << "list.bullet.rectangle";
        QTest::newRow("empty") << ""
                               << "list.bullet.rectangle";
    }

    void boardTypes()
    {
        QFETCH(QString, type);
        QFETCH(QString, symbol);
        QCOMPARE(boardTypeSymbol(type), symbol);
    }

    // Every symbol the board names has a bundled icon.
    void everySymbolHasAnIcon()
    {
        // Kept by hand. It holds each symbol the tables above expect, and others besides; a new
        // symbol has its icon checked only once it is added here.
        const QStringList symbols = {"ladybug",
                                     "book",
                                     "square.split.2x1",
                                     "checkmark.square",
                                     "bolt",
                                     "bolt.fill",
                                     "arrow.up.circle",
                                     "star",
                                     "doc.text",
                                     "chevron.up.2",
                                     "chevron.up",
                                     "minus",
                                     "chevron.down.2",
                                     "chevron.down",
                                     "chevron.right",
                                     "person.fill",
                                     "person.2",
                                     "person.slash",
                                     "folder",
                                     "rectangle.3.group",
                                     "chart.bar.xaxis",
                                     "list.bullet.rectangle",
                                     "exclamationmark.triangle",
                                     "magnifyingglass",
                                     "checkmark",
                                     "gearshape",
                                     "arrow.clockwise",
                                     "xmark",
                                     "xmark.circle.fill",
                                     "tray",
                                     "tag",
                                     "checkmark.circle.fill",
                                     "circle",
                                     "rectangle.portrait.and.arrow.right",
                                     "sidebar.left",
                                     "link",
                                     "ellipsis",
                                     "safari",
                                     "archivebox",
                                     "trash",
                                     "pencil",
                                     "exclamationmark.triangle.fill"};
        for (const QString &symbol : symbols) {
            const QString path = symbolIconPath(symbol);
            // The symbol is the failure message because the whole list runs as one test, without
            // row names to tell which entry failed.
            QVERIFY2(QFile::exists(path), qPrintable(symbol));
        }
        // An unknown name has to give an empty path, not a path to an icon that does not exist, so
        // a caller can tell the two apart.
        QVERIFY(symbolIconPath(QStringLiteral("no.such.symbol")).isEmpty());
    }

    // Icons share their drawings, yet each draws its own symbol, size and colour, also when
    // another icon drew the same symbol just before.
    void iconsDrawTheirOwnSymbolSizeAndColour()
    {
        struct Drawn
        {
            QString name;
            int size;
            QColor color;
        };
        // The order is the point. Compared with the first entry, the second changes only the
        // colour, the third only the size and the fourth only the name; the last repeats the first
        // after the others were drawn. If shared drawings were looked up without one of the three,
        // a later entry would come out as an earlier one.
        const QList<Drawn> icons {
            {"tag", 16, Qt::red},    {"tag", 16, Qt::blue}, {"tag", 32, Qt::red},
            {"circle", 16, Qt::red}, {"tag", 16, Qt::red},
        };
        const auto draw = [](const Drawn &drawn) {
            // The item is painted straight onto an image, without a window or a scene, so its size
            // has to be set by hand.
            SymbolIcon icon;
            icon.setName(drawn.name);
            icon.setColor(drawn.color);
            icon.setSize(QSizeF(drawn.size, drawn.size));
            QImage image(drawn.size, drawn.size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels; without the fill the comparison below would
            // depend on leftover memory.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            icon.paint(&painter);
            return image;
        };
        // The same icon drawn alone, by a renderer of its own.
        const auto expected = [](const Drawn &drawn) {
            QImage image(drawn.size, drawn.size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter shape(&image);
            QSvgRenderer(symbolIconPath(drawn.name)).render(&shape);
            // SourceIn keeps the alpha already drawn and replaces the colour: where the shape is
            // opaque the fill is opaque, at half alpha it is half transparent, and outside the
            // shape nothing appears. The colours in the drawing itself thus play no part.
            shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
            shape.fillRect(image.rect(), drawn.color);
            return image;
        };
        for (const Drawn &drawn : icons) {
            const QImage image = draw(drawn);
            // The images must match pixel for pixel. On failure the message names the entry, such
            // as "tag 16 #ff0000".
            QVERIFY2(image == expected(drawn),
                     qPrintable(
                         QStringLiteral("%1 %2 %3").arg(drawn.name).arg(drawn.size).arg(drawn.color.name())));
        }
    }
};

QTEST_MAIN(TestIconSymbols)
#include "tst_iconsymbols.moc"
