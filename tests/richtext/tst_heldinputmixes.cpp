/*
 * Feeds lists of typing steps to the comparison inherited from HeldInputTestCase. Each row pairs a
 * text, filled in where the steps can paste, with the steps in the order they are typed. No row
 * names an expected document, since the yardstick is what the same steps do in a ready page. The
 * written rows aim at one behaviour each, and the seeded mixes add combinations nobody would think
 * to list.
 */
#include "HeldInputTestCase.h"
#include "WebEngineTestMain.h"

#include <QRandomGenerator>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced from the executable, or the linker may drop
// it and the QML import fails at run time.
Q_IMPORT_QML_PLUGIN(Quillmere_RichTextPlugin)

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

QStringList randomMix(quint32 seed)
{
    // A seed picks positions in this list, so adding, removing or reordering entries changes the
    // steps behind every existing seed.
    static const QStringList pool {u"a"_s,
                                   u"ß"_s,
                                   u" "_s,
                                   u"Wort"_s,
                                   u"<Return>"_s,
                                   u"<Backspace>"_s,
                                   u"<Del>"_s,
                                   u"<Left>"_s,
                                   u"<Right>"_s,
                                   u"<Up>"_s,
                                   u"<Home>"_s,
                                   u"<End>"_s,
                                   u"<Shift+Left>"_s,
                                   u"<Shift+End>"_s,
                                   u"<Ctrl+Backspace>"_s,
                                   u"<Ctrl+Left>"_s,
                                   u"<Ctrl+A>"_s,
                                   u"<Ctrl+B>"_s,
                                   u"{é}"_s,
                                   u"<Ctrl+V>"_s,
                                   u"- "_s,
                                   u"<Ctrl+Home>"_s,
                                   u"<PgDown>"_s,
                                   u"<Shift+Up>"_s};
    // Seeding a local generator, not using the global one, gives the same steps on each run, so a
    // failing mix can be repeated.
    QRandomGenerator random(seed);
    QStringList steps;
    // The upper bound is exclusive: with 24 entries the index runs from 0 to 23. Entries may
    // repeat within a mix.
    for (int i = 0; i < 30; ++i)
        steps.append(pool.at(random.bounded(pool.size())));
    return steps;
}

} // namespace

// Formatting, undo, a paste and random mixes of keys given to an editor before its page takes
// keys do what they do typed into a ready page.
class HeldInputMixesTest : public HeldInputTestCase
{
    Q_OBJECT

private slots:
    void heldInputDoesWhatAReadyPageDoes_data()
    {
        // Qt Test needs the columns before the first row is added.
        addInputColumns();
        QTest::newRow("Home in a line that wraps")
            << QString()
            << QStringList {
                   u"Dies ist eine lange Zeile, die im schmalen Editor umbricht und weitergeht bis ans Ende"_s,
                   u"<Home>"_s, u"X"_s};
        QTest::newRow("Ctrl+B, Ctrl+I and Ctrl+U")
            << QString()
            << QStringList {u"<Ctrl+B>"_s, u"fett"_s,     u"<Ctrl+B>"_s, u" "_s,     u"<Ctrl+I>"_s,
                            u"schräg"_s,   u"<Ctrl+I>"_s, u"<Ctrl+U>"_s, u" unten"_s};
        QTest::newRow("undo of what was typed together")
            << QString() << QStringList {u"abc"_s, u"<Left>"_s, u"X"_s, u"<Ctrl+Z>"_s, u"neu"_s};
        // "slowly": the page takes the held keys as a busy machine gives them, each run well
        // after the one before: undo still groups them as they were typed.
        QTest::newRow("undo of what was typed together, taken slowly")
            << QString() << QStringList {u"slowly"_s, u"abc"_s, u"<Left>"_s, u"X"_s, u"<Ctrl+Z>"_s, u"neu"_s};
        // Two undos come before the single redo, so the row covers stepping back twice and forward
        // once.
        QTest::newRow("undo after a pause")
            << QString()
            << QStringList {u"abc"_s, u"pause"_s, u"X"_s, u"<Ctrl+Z>"_s, u"<Ctrl+Z>"_s, u"<Ctrl+Shift+Z>"_s};
        // Home puts the caret before "abc", so the pasted text belongs in front of it with Y
        // directly after the paste.
        QTest::newRow("a paste's place among the keys")
            << u"X"_s << QStringList {u"abc"_s, u"<Home>"_s, u"<Ctrl+V>"_s, u"Y"_s};
        // The seed becomes part of the row name, as in "random mix 66", which keeps names distinct
        // and tells which mix failed.
        for (const quint32 seed : {66u, 2026u, 7u})
            QTest::addRow("random mix %u", seed) << u"Ablage"_s << randomMix(seed);
    }

    void heldInputDoesWhatAReadyPageDoes() { compareWithAReadyPage(); }
};

int main(int argc, char *argv[])
{
    return execWithWebEngine<HeldInputMixesTest>(argc, argv);
}

#include "tst_heldinputmixes.moc"
