#pragma once

// Opening an issue in the whole application's detail panel and working it as a user does: real
// clicks and keys into the shown window, and what the window draws.
#include "DemoSession.h"
#include "QuickItemSearch.h"

#include <QImage>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace quillmere {

inline QQuickItem *shown(const DemoSession &session, const QString &name)
{
    return findItem(session.window()->contentItem(),
                    [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
}

inline QString shownText(const DemoSession &session, const QString &name)
{
    return propertyOf(shown(session, name), "text").toString();
}

inline void clickItem(QQuickWindow *window, QQuickItem *target)
{
    QVERIFY(QQuickTest::qWaitForPolish(window));
    QTest::mouseClick(window, Qt::LeftButton, {},
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
}

inline void click(const DemoSession &session, const QString &name)
{
    QQuickItem *target = nullptr;
    QTRY_VERIFY((target = shown(session, name)) && target->width() > 0);
    clickItem(session.window(), target);
}

// Opens the named picker (a project's, a board's) with a click and clicks its option that reads
// `option`.
inline void choose(const DemoSession &session, const QString &picker, const QString &option)
{
    click(session, picker);
    QTRY_VERIFY(openPopups(session.window()) > 0);
    QVERIFY(QQuickTest::qWaitForPolish(session.window()));
    QQuickItem *row = findItem(session.window()->contentItem(), [&](QQuickItem *item) {
        return item->isVisible() && item->property("text").toString() == option
            && item->parentItem()->parentItem()->inherits("QQuickItemDelegate");
    });
    QVERIFY2(row, qPrintable(option));
    QTest::mouseClick(session.window(), Qt::LeftButton, {},
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    QTRY_COMPARE(openPopups(session.window()), 0);
}

// The board shown wide, with `key` opened in the panel by a click on its card.
inline void openOnTheBoard(const DemoSession &session, const QString &key)
{
    session.window()->resize(2000, 900);
    QVERIFY(QTest::qWaitForWindowExposed(session.window()));
    QVERIFY(session.waitForBoard());
    QVERIFY(QTest::qWaitForWindowActive(session.window()));
    QTRY_VERIFY(boardColumnsBuilt(session.window()->contentItem()));
    click(session, QStringLiteral("card:") + key);
    QTRY_COMPARE(shownText(session, QStringLiteral("issueKey")), key);
}

// A double click on the panel's summary, and `typed` typed over it.
inline void typeOverSummary(const DemoSession &session, const QString &typed)
{
    QQuickItem *summaryText = nullptr;
    QTRY_VERIFY((summaryText = shown(session, QStringLiteral("summaryText"))));
    QVERIFY(QQuickTest::qWaitForPolish(session.window()));
    QTest::mouseDClick(session.window(), Qt::LeftButton, {},
                       summaryText->mapToScene(QPointF(10, summaryText->height() / 2)).toPoint());
    QQuickItem *field = nullptr;
    QTRY_VERIFY((field = shown(session, QStringLiteral("summaryField"))) && field->hasActiveFocus());
    QTest::keySequence(session.window(), QKeySequence::SelectAll);
    for (const QChar c : typed)
        QTest::keyClick(session.window(), c.toLatin1());
}

// Whether the window draws the item with the warning's red in it (its text and sign), not only
// holds it.
inline bool drawnInRed(const DemoSession &session, QQuickItem *item)
{
    if (!item || !QQuickTest::qWaitForPolish(session.window()))
        return false;
    const QImage drawn = session.window()->grabWindow();
    const QRect area =
        item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect().intersected(drawn.rect());
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            red += pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110;
        }
    }
    return red > 50;
}

} // namespace quillmere
