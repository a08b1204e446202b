#pragma once

// Finding and driving the create-issue sheet's window in the whole application, as a user does:
// real clicks and keys into the shown window.
#include "CreateIssueViewModel.h"
#include "DemoSession.h"
#include "JsonReader.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QKeySequence>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace quillmere {

inline QQuickWindow *visibleWindow(const QString &title)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->title() == title)
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

inline QQuickWindow *sheetWindow()
{
    return visibleWindow(QStringLiteral("Create Issue"));
}

// Ctrl+N pressed in the main window, made active first; the sheet it opened, if any.
inline QQuickWindow *sheetOpenedWithCtrlN(const DemoSession &session)
{
    session.window()->requestActivate();
    if (!QTest::qWaitForWindowActive(session.window()))
        return nullptr;
    QTest::keyClick(session.window(), Qt::Key_N, Qt::ControlModifier);
    return sheetWindow();
}

// Waits until the sheet's form has loaded and is laid out.
inline void waitUntilLoaded(QQuickWindow *sheet)
{
    const QPointer<QQuickWindow> window(sheet);
    const auto loaded = [window] {
        if (!window)
            return false;
        auto *model = window->property("viewModel").value<CreateIssueViewModel *>();
        return model && model->createMeta() && !model->isLoadingMeta();
    };
    QTRY_VERIFY_WITH_TIMEOUT(loaded(), 10000);
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    QVERIFY(QQuickTest::qWaitForPolish(window));
}

// The visible, laid-out item with this name, or of this QML type when the name starts with
// "type:". An item made but not yet laid out has no size, and a press at its corner misses it.
inline QQuickItem *shownItem(QQuickWindow *window, const QString &name)
{
    return findItem(window->contentItem(), [&](QQuickItem *item) {
        const bool named = name.startsWith(u"type:")
            ? QString::fromLatin1(item->metaObject()->className()).startsWith(name.mid(5))
            : item->objectName() == name;
        return named && item->isVisible() && !item->size().isEmpty();
    });
}

// Scrolls the form until the item is on screen, then clicks it.
inline void clickShown(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    for (QQuickItem *scroller = item->parentItem(); scroller; scroller = scroller->parentItem()) {
        if (scroller->inherits("QQuickFlickable")) {
            const qreal top =
                item->mapToItem(scroller->property("contentItem").value<QQuickItem *>(), QPointF()).y();
            scroller->setProperty("contentY", qMax(0.0, top - 100));
            break;
        }
    }
    QVERIFY(QQuickTest::qWaitForPolish(window));
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// Types `text` into the window as a user does: a press and a release for each character. Stops
// when a key closed the window.
inline void typeInto(QQuickWindow *window, const QString &text)
{
    const QPointer<QQuickWindow> shown(window);
    for (const QChar character : text) {
        const auto key = Qt::Key(character.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, shown, key, QString(character), Qt::NoModifier);
        if (!shown)
            return;
        QTest::sendKeyEvent(QTest::Release, shown, key, QString(character), Qt::NoModifier);
        if (!shown)
            return;
    }
}

// One step of the user's keys into the window: "<Name>" presses the key of that name, as key
// sequences spell it ("<Ctrl+V>", "<Left>"); "{text}" is an input method's commit of the text
// (a dead key and its letter); any other text types its characters.
inline void press(QQuickWindow *window, const QString &step)
{
    if (step.size() > 2 && step.startsWith(u'{') && step.endsWith(u'}')) {
        QInputMethodEvent commit;
        commit.setCommitString(step.mid(1, step.size() - 2));
        QCoreApplication::sendEvent(window->focusObject(), &commit);
    } else if (step.startsWith(u'<') && step.endsWith(u'>')) {
        const QKeyCombination key = QKeySequence::fromString(step.mid(1, step.size() - 2))[0];
        QTest::keyClick(window, key.key(), key.keyboardModifiers());
    } else {
        typeInto(window, step);
    }
}

// Fills what the sample site requires of the selected type besides the summary.
inline void fillRequiredFields(CreateIssueViewModel *model, const FakeJiraSite &site)
{
    if (model->isRequired(QStringLiteral("customfield_10011")))
        model->setTextValue(QStringLiteral("Checkout"), QStringLiteral("customfield_10011"));
    if (model->isRequired(QStringLiteral("parent")))
        model->setSelectedParent(JsonReader(site.issue(QStringLiteral("ORB-1"))).decode<JiraIssue>());
}

// Presses Create and returns the fields of the issue the site was asked to create; none when
// nothing was sent.
inline QJsonObject createdFields(DemoSession &session, QQuickWindow *sheet)
{
    QQuickItem *create = findItemByName(sheet->contentItem(), QStringLiteral("createButton"));
    if (!create || !QTest::qWaitFor([create] { return create->isEnabled(); }, 5000))
        return {};
    QTest::mouseClick(sheet, Qt::LeftButton, {},
                      create->mapToScene(QPointF(create->width() / 2, create->height() / 2)).toPoint());
    const QString pattern = session.site.platformPattern(QStringLiteral("issue"));
    if (!QTest::qWaitFor([&] { return !session.server.receivedRequests("POST", pattern).isEmpty(); }, 10000))
        return {};
    return session.server.receivedRequests("POST", pattern).first().json()[u"fields"].toObject();
}

} // namespace quillmere
