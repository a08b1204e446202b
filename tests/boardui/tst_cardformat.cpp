/*
 * Checks the functions that turn Jira field values into what a card shows: colours, due dates,
 * avatars, cleaned text, issue links and column limit states. The slots come in pairs: one ending
 * in _data fills a table of named rows, and Qt Test runs its partner once for each row. The two
 * halves meet only through the column names and types, so a column renamed or retyped in one must
 * change in the other. No state passes from one row to the next.
 */
#include "CardFormat.h"
#include "ColumnLimits.h"

#include <QTest>

using namespace quillmere;

class TestCardFormat : public QObject
{
    Q_OBJECT

private slots:
    void epicColours_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("colour");
        // Two spellings of a key lead to one palette: color_4 and ghx-label-4 both give teal. A
        // key outside it falls back to purple.
        QTest::newRow("color_1") << "color_1"
                                 << "brown";
        QTest::newRow("ghx-label-4") << "ghx-label-4"
                                     << "teal";
        QTest::newRow("color_4") << "color_4"
                                 << "teal";
        QTest::newRow("ghx-label-9") << "ghx-label-9"
                                     << "gray";
        // A match on the beginning alone would take color_10 for color_1 and give brown.
        QTest::newRow("color_10 is unknown") << "color_10"
                                             << "purple";
        QTest::newRow("capitals do not match") << "GHX-LABEL-1"
                                               << "purple";
        QTest::newRow("no key") << ""
                                << "purple";
    }

    void epicColours()
    {
        QFETCH(QString, key);
        QFETCH(QString, colour);
        QCOMPARE(epicColorName(key), colour);
    }

    void dueDates_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("text");
        // The tone travels as an int, so a failed comparison prints both numbers.
        QTest::addColumn<int>("tone");
        const QDate today(2026, 3, 7);
        QTest::newRow("today") << "2026-03-07"
                               << "Mar 7" << int(DueDateTone::Today);
        QTest::newRow("yesterday") << "2026-03-06"
                                   << "Mar 6" << int(DueDateTone::Overdue);
        QTest::newRow("tomorrow") << "2026-03-08"
                                  << "Mar 8" << int(DueDateTone::Later);
        // The text drops the year but the tone must not: by month and day alone, Dec 31 would come
        // after Mar 7 and count as Later.
        QTest::newRow("last year") << "2025-12-31"
                                   << "Dec 31" << int(DueDateTone::Overdue);
        // Text that is no date is shown as it came and counts as Later, so it is never marked
        // overdue.
        QTest::newRow("not a date") << "TBD"
                                    << "TBD" << int(DueDateTone::Later);
        // Read day first, this would be the reference day and give Today; Later shows that it was
        // not read as a date.
        QTest::newRow("day first with dots") << "07.03.2026"
                                             << "07.03.2026" << int(DueDateTone::Later);
        QTest::newRow("empty") << ""
                               << "" << int(DueDateTone::Later);
        QTest::newRow("impossible day") << "2026-02-30"
                                        << "2026-02-30" << int(DueDateTone::Later);
    }

    void dueDates()
    {
        QFETCH(QString, due);
        QFETCH(QString, text);
        QCOMPARE(formattedDueDate(due, QLocale(QLocale::English)), text);
        QFETCH(int, tone);
        // The rows' tones hold only against this day: moved to March 8, the "tomorrow" row would
        // be Today.
        QCOMPARE(int(dueDateTone(due, QDate(2026, 3, 7))), tone);
    }

    void avatarAddresses_data()
    {
        QTest::addColumn<QVariantMap>("urls");
        QTest::addColumn<QString>("address");
        // QVariantMap sorts its keys as text, 16x16 before 48x48, so taking the first entry would
        // give the small picture.
        QTest::newRow("largest first")
            << QVariantMap {{"16x16", "https://a/16"}, {"48x48", "https://a/48"}} << "https://a/48";
        QTest::newRow("only the smallest") << QVariantMap {{"16x16", "https://a/16"}} << "https://a/16";
        // A smaller size stands in only for a missing larger one. A larger one that is present but
        // unusable gives an empty address, even with a good 16x16 beside it.
        QTest::newRow("malformed largest gives none")
            << QVariantMap {{"48x48", "not a url"}, {"16x16", "https://a/16"}} << "";
        QTest::newRow("empty largest gives none")
            << QVariantMap {{"48x48", ""}, {"16x16", "https://a/16"}} << "";
        QTest::newRow("none") << QVariantMap {} << "";
    }

    void avatarAddresses()
    {
        QFETCH(QVariantMap, urls);
        QFETCH(QString, address);
        QCOMPARE(avatarAddress(urls), address);
    }

    void avatarInitials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("anna") << "anna"
                              << "A";
        QTest::newRow("accented") << QString::fromUtf8("élise") << QString::fromUtf8("É");
        // Upper case can be longer than its source: one letter in, two out, so an initial is not
        // always a single character.
        QTest::newRow("sharp s") << QString::fromUtf8("ßig") << "SS";
        // The name is not trimmed, so its leading blank is the initial.
        QTest::newRow("leading space") << " bo"
                                       << " ";
        // The accent is a code point of its own here; taking just the first one would lose it.
        QTest::newRow("combining mark stays with its letter")
            << QString::fromUtf8("e\u0301va") << QString::fromUtf8("E\u0301");
        QTest::newRow("empty") << ""
                               << "";
        // The control is dropped before the first letter is picked, or the initial would be
        // invisible.
        QTest::newRow("right-to-left override") << QString::fromUtf8("\u202Ebo") << "B";
    }

    void avatarInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(avatarInitial(name), initial);
    }

    // A name shows its letters in the order they were typed: no control can reorder them.
    void shownNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Anna Berg"
                               << "Anna Berg";
        // Left in place, the override would make this name read as "exe.png".
        QTest::newRow("right-to-left override") << QString::fromUtf8("\u202Egnp.exe") << "gnp.exe";
        QTest::newRow("override ended by its pop")
            << QString::fromUtf8("invoice\u202Efdp\u202C.exe") << "invoicefdp.exe";
        QTest::newRow("embeddings, isolates and marks")
            << QString::fromUtf8("\u202Aa\u202Bb\u202Dc\u2066d\u2067e\u2068f\u2069g\u200Eh\u200Fi\u061Cj")
            << "abcdefghij";
        QTest::newRow("right-to-left letters stay") << QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD.png")
                                                    << QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD.png");
        // The joiner is invisible too, but it shapes the letters around it, so removing every
        // format character would be too much.
        QTest::newRow("joiners stay")
            << QString::fromUtf8("\u0915\u094D\u200D\u0937") << QString::fromUtf8("\u0915\u094D\u200D\u0937");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("line feed") << "To\nDo"
                                   << "To Do";
        QTest::newRow("carriage return and line feed are one break") << "To\r\nDo"
                                                                     << "To Do";
        QTest::newRow("lone carriage return") << "To\rDo"
                                              << "To Do";
        QTest::newRow("tab") << "Anna\tBerg"
                             << "Anna Berg";
        QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c") << "a b c";
        QTest::newRow("next line") << QString::fromUtf8("a\u0085b") << "a b";
        // The length is passed because the text holds a null, which would otherwise end it after
        // "a". Only the escape character becomes a space; the printable "[31m" after it stays.
        QTest::newRow("null and other controls")
            << QString::fromUtf16(u"a\u0000b\u0001c\u001B[31md\u007F\u009Be", 14) << "a b c [31md e";
        // The two line feeds and the tab become one space, and the typed blank after them stays:
        // two in all.
        QTest::newRow("a run of breaks is one space") << "Anna\n\n\t Berg"
                                                      << "Anna  Berg";
        // Direction controls go before breaks are joined: the two line feeds then touch and give
        // one space, not two.
        QTest::newRow("a break hidden behind an override")
            << QString::fromUtf8("Reporter\n\u202E\ngnp.exe") << "Reporter gnp.exe";
    }

    void shownNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(shownName(name), shown);
    }

    // A message keeps the lines it was written in; each line is cleaned as a name.
    void shownMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lines stay") << "Please fill in all required fields:\n\u2022 A\n\u2022 B"
                                    << "Please fill in all required fields:\n\u2022 A\n\u2022 B";
        // The typed blank and the tab's space make two; the override between them leaves nothing,
        // and \r\n becomes \n.
        QTest::newRow("controls within a line")
            << QString::fromUtf8("Moved to \u202E\tDone\r\nnext") << "Moved to  Done\nnext";
    }

    void shownMessages()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(shownMessage(message), std::optional(shown));
        // No message stays no message; it does not turn into an empty one.
        QCOMPARE(shownMessage(std::nullopt), std::nullopt);
    }

    void browseLinks_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("link");
        QTest::newRow("plain") << "https://acme.atlassian.net"
                               << "https://acme.atlassian.net/browse/KAN-7";
        QTest::newRow("one slash dropped") << "https://acme.atlassian.net/"
                                           << "https://acme.atlassian.net/browse/KAN-7";
        // One slash goes and "/browse/" brings its own, so two remain.
        QTest::newRow("only one of two") << "https://acme.atlassian.net//"
                                         << "https://acme.atlassian.net//browse/KAN-7";
    }

    void browseLinks()
    {
        QFETCH(QString, site);
        QFETCH(QString, link);
        QCOMPARE(browseLink(site, QStringLiteral("KAN-7")), link);
    }

    void limits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("state");
        // An int column cannot be empty, so -1 marks a missing limit; limits() turns it into
        // std::nullopt.
        const int none = -1;
        QTest::newRow("no limits") << 5 << none << none << int(LimitState::Within);
        QTest::newRow("equal to max") << 3 << none << 3 << int(LimitState::Within);
        QTest::newRow("one above max") << 4 << none << 3 << int(LimitState::Over);
        QTest::newRow("equal to min") << 2 << 2 << none << int(LimitState::Within);
        QTest::newRow("empty under min") << 0 << 1 << none << int(LimitState::Under);
        // Zero is a real limit: treated as "none", it would give Within.
        QTest::newRow("max zero") << 1 << none << 0 << int(LimitState::Over);
        // 4 is above the maximum 3 and below the minimum 6 at once; Over is reported.
        QTest::newRow("over wins over under") << 4 << 6 << 3 << int(LimitState::Over);
    }

    void limits()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        const auto optional = [](int v) { return v < 0 ? std::nullopt : std::optional<int>(v); };
        QFETCH(int, count);
        QFETCH(int, state);
        QCOMPARE(int(limitState(count, optional(min), optional(max))), state);
    }
};

// Runs on a QCoreApplication, so the functions checked here must work without a GUI application or
// a display.
QTEST_GUILESS_MAIN(TestCardFormat)
#include "tst_cardformat.moc"
