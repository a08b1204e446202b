#pragma once

#include "WindowSystemEvents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeySequence>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <array>

namespace quillmere {

namespace readingKeys {

inline void queue(QWindow *window, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, type, key, modifiers, text, false, 1);
}

inline void commit(const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QVERIFY(QGuiApplication::focusObject());
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
}

// A key press as the X11 platform reads it, through the application's native event filters.
inline void readKeyPress()
{
    std::array<quint8, 32> keyPress {2};
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", keyPress.data(), &result);
}

inline bool focusTakesInputMethods()
{
    QObject *focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

} // namespace readingKeys

// Keys read by the windowing system in one go, as a busy machine reads them, before it delivers
// any. The keys an input method passes on are queued for the event loop; what it commits ("{é}")
// goes to the focus at once, as an input method that answers on its own (IBus) sends it. A dead
// key and its letter ("{´e}", "{^o}") are read as X11 reads them: each through the application's
// native event filters, then by the compose input method, which takes the dead key only while the
// focus takes input methods, and then commits the letter to the focus at once; else both are
// queued as keys. "<Name>" is the key of that name, as key sequences spell it ("<Tab>"); any
// other step types its characters.
inline void readInOneGo(QWindow *window, const QStringList &steps)
{
    using namespace readingKeys;
    for (const QString &step : steps) {
        const bool braced = step.size() > 2 && step.startsWith(u'{') && step.endsWith(u'}');
        if (braced && step.size() == 4) {
            const QChar dead = step.at(1);
            const QChar letter = step.at(2);
            const int deadKey = dead == u'^' ? Qt::Key_Dead_Circumflex
                : dead == u'`'               ? Qt::Key_Dead_Grave
                                             : Qt::Key_Dead_Acute;
            const QChar mark = dead == u'^' ? u'\u0302' : dead == u'`' ? u'\u0300' : u'\u0301';
            readKeyPress();
            const bool composing = focusTakesInputMethods();
            if (!composing)
                queue(window, deadKey, Qt::NoModifier, QString());
            readKeyPress();
            if (composing)
                commit((QString(letter) + mark).normalized(QString::NormalizationForm_C));
            else
                queue(window, letter.toUpper().unicode(), Qt::NoModifier, QString(letter));
        } else if (braced) {
            commit(step.mid(1, step.size() - 2));
        } else if (step.size() > 2 && step.startsWith(u'<') && step.endsWith(u'>')) {
            const QKeyCombination key = QKeySequence::fromString(step.mid(1, step.size() - 2))[0];
            queue(window, key.key(), key.keyboardModifiers(), QString());
        } else {
            for (const QChar character : step) {
                const int key = character == u' ' ? int(Qt::Key_Space) : int(character.toUpper().unicode());
                queue(window, key, character.isUpper() ? Qt::ShiftModifier : Qt::NoModifier,
                      QString(character));
            }
        }
    }
}

// Whether the windowing system has delivered every key read.
inline bool keysDelivered()
{
    return QWindowSystemInterface::windowSystemEventsQueued() == 0;
}

} // namespace quillmere
